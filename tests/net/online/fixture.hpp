// Shared fixture of the online net tests: a test server in this process on
// a free loopback port, the per-user server.json pointing at it, a scene
// tree for the connection's node and timers, and bounded waits that run
// frames and poll the network for real.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/core.hpp"
#include "engine/io/io.hpp"
#include "engine/net/net.hpp"
#include "net/account.hpp"
#include "net/game_session.hpp"
#include "net/net_client.hpp"
#include "scene/launch.hpp"
#include "support/live_rounds.hpp"
#include "support/online_state.hpp"
#include "support/temp_dir.hpp"
#include "tools/test_server/test_server.hpp"

namespace onlinenet {

inline std::string random_key() {
    return "k" + eng::net::sha256_hex(eng::net::random_bytes(16)).substr(0, 20);
}

// Login expiry on the real calendar, while the game's clock is the driver's.
inline void use_wall_clock_for_logins() {
    tol::GameSession::set_clock([] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    });
}

class OnlineNetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        opts.key = random_key();
        opts.hash_iterations = 1000;
        ASSERT_EQ(server.start(opts), "");
        port = server.port();
        std::ofstream(user.file("server.json"))
            << R"({"host": "127.0.0.1", "port": )" << port << R"(, "key": ")" << opts.key << R"("})";
    }
    void TearDown() override { server.stop(); }

    // Runs frames at the pace of the real clock (each frame's real delta is
    // what passed, times `speed`; or `fixed` seconds when above 0) until
    // done() or max_seconds of real time. The network is polled before each.
    bool run_until(const std::function<bool()>& done, double max_seconds = 5.0, double speed = 1.0,
                   double fixed = 0.0) {
        using clk = std::chrono::steady_clock;
        auto start = clk::now(), last = start;
        for (;;) {
            eng::net::poll();
            if (done()) return true;
            auto now = clk::now();
            if (std::chrono::duration<double>(now - start).count() >= max_seconds) return false;
            frame(fixed > 0.0 ? fixed : std::chrono::duration<double>(now - last).count() * speed);
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // run_until at the real clock's pace with a snapshot round every 0.1 s.
    bool live_until(const std::function<bool()>& done, double max_seconds = 6.0) {
        return run_until(eng::test::with_live_rounds(server, done), max_seconds);
    }
    // A bare connection under the tree, without a play scene, that keeps
    // every match message it gets.
    struct Peer {
        tol::NetClient* net = nullptr;
        std::vector<std::pair<std::int64_t, eng::Json>> got;
    };
    // Joins map "alpha" by device login as `name`; done once the join's
    // snapshot and hero record are in.
    void join(Peer& p, const std::string& name) {
        p.net = tree.root()->add_child(std::make_unique<tol::NetClient>());
        p.net->device_login = true;
        p.net->map_id = "alpha";
        Peer* pp = &p;
        p.net->received.connect([pp](std::int64_t op, const eng::Json& d) { pp->got.push_back({op, d}); });
        p.net->start(name);
        ASSERT_TRUE(run_until([&] { return p.net->is_online && p.got.size() >= 2; })) << name;
    }
    // One frame of the tree under test.
    virtual void frame(double dt) { tree.frame(dt); }
    void pump(double seconds, double speed = 1.0) {
        run_until([] { return false; }, seconds, speed);
    }
    template <class T> T await(const eng::Future<T>& f, double max_seconds = 5.0) {
        bool ok = run_until([&] { return f.is_ready(); }, max_seconds);
        EXPECT_TRUE(ok) << "no result within " << max_seconds << " s";
        return ok ? f.value() : T{};
    }
    // The paths of the HTTP requests the server saw, in order.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const tsrv::Request& r : server.requests())
            out.push_back(r.target);
        return out;
    }

    eng::test::TempDir user{"tol-online-net-"};
    eng::test::OnlineState state{user.str()};
    tsrv::Options opts;
    tsrv::TestServer server;
    int port = 0;
    eng::SceneTree tree;
};

} // namespace onlinenet
