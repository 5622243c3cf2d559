// The online world of one headless main scene, its connection driven by
// hand: joins, losses, failures and server messages go in through the
// connection's signals, requests come out through its outbox.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../offline/offline_fixture.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/label.hpp"
#include "hud/connection_box.hpp"
#include "hud/hud.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "scene/fx_label.hpp"
#include "scene/hero.hpp"
#include "scene/loot.hpp"
#include "scene/quests.hpp"
#include "support/online_state.hpp"
#include "support/temp_dir.hpp"
#include "world/map_builder.hpp"

using tol::Game;
using tol::Launch;
using tol::NetClient;
using tol::NetWorld;
using Failure = tol::NetClient::Failure;

namespace tol::testing {

class NetWorldFixture : public ::testing::Test {
  protected:
    void start(std::vector<std::string> args) {
        maps.add("asterra", R"({"size": [600, 600]})");
        maps.add("alpha", R"({"size": [600, 600]})");
        Launch::debug_build = false;
        Launch::set_user_args(std::move(args));
        tol::ChatBox::history.clear();
        game = static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
        ASSERT_TRUE(game->net_world);
        world = game->net_world.get();
        net = world->net.get();
        ASSERT_TRUE(net);
    }
    // What the connection does once the match is joined.
    void join(const std::string& uid = "u-me") {
        net->outbox = [this](std::int64_t op, const eng::Json& d) { sent.push_back({op, d}); };
        net->user_id = uid;
        net->user_name = "Ace";
        net->match_id = "zone:alpha:1";
        net->map_id = "alpha";
        net->channel = 1;
        net->is_online = true;
        net->joined.emit();
    }
    void disconnect() {
        net->is_online = false;
        net->disconnected.emit();
    }
    // The running attempt ends with a failure of this kind.
    void fail(const std::string& text, Failure kind, bool kicked = false) {
        net->stop();
        net->kicked = kicked;
        net->failure = kind;
        net->failed.emit(text);
    }
    void seconds(double s) { driver.step(static_cast<int>(s * 60.0 + 0.5)); }
    void snapshot(const eng::Json& d) { net->received.emit(101, d); }
    std::string status() { return game->hud->net_box->text(); }
    // The connection box shows an error (with Retry and Play offline).
    bool status_error() { return game->hud->net_box->is_visible() && game->hud->net_box->is_error(); }
    std::string message() { return game->hud->msg->text(); }

    std::vector<eng::Json> sent_of(std::int64_t op) const {
        std::vector<eng::Json> out;
        for (auto& [o, d] : sent)
            if (o == op) out.push_back(d);
        return out;
    }
    void place_hero() { snapshot({{"full", 1}, {"p", {{"s1", {{"u", "u-me"}, {"x", 100}, {"y", 50}}}}}}); }

    std::vector<std::pair<std::int64_t, eng::Json>> sent;
    eng::test::TempDir user{"tol-networld-user-"};
    eng::test::OnlineState state{user.str()};
    tol::testing::MapFiles maps;
    eng::LogCapture log;
    eng::HeadlessDriver driver;
    Game* game = nullptr;
    NetWorld* world = nullptr;
    NetClient* net = nullptr;
};

} // namespace tol::testing
