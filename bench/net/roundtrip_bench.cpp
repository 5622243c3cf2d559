// Round trips of match messages over loopback through the polled loop: the
// client sends 200-byte match data, the in-process test server (its own
// thread) echoes each one, and the client receives them in eng::net::poll().
// Counters: messages per second (items_per_second) and the process CPU time
// (both threads) per message.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "engine/net/net.hpp"
#include "net/game_service.hpp"
#include "tools/test_server/test_server.hpp"

namespace {

double cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Rig {
    tsrv::TestServer server;
    std::shared_ptr<tol::GameClient> client;
    std::shared_ptr<tol::GameSocket> socket;
    std::int64_t received = 0;
    bool ok = false;

    Rig() {
        tsrv::Options o;
        o.key = eng::net::sha256_hex(eng::net::random_bytes(16));
        o.hash_iterations = 1000;
        if (!server.start(o).empty()) return;
        server.set_match_echo(true);
        server.add_match("bench");
        client = tol::GameService::instance().create_client(o.key, "127.0.0.1", server.port(), "http", 5);
        auto fs = client->authenticate_email("bench@example.com", "benchmark pw", true);
        if (!eng::net::poll_until([&] { return fs.is_ready(); }, 5) || fs.value().is_error()) return;
        socket = tol::GameService::instance().create_socket(*client);
        auto fc = socket->connect(fs.value());
        if (!eng::net::poll_until([&] { return fc.is_ready(); }, 5) || fc.value().is_error()) return;
        auto fj = socket->join_match("bench");
        if (!eng::net::poll_until([&] { return fj.is_ready(); }, 5) || fj.value().is_error()) return;
        socket->match_data.connect([this](std::int64_t, const std::string&) { ++received; });
        ok = true;
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

// Polls until received reaches want; false after 10 s (a bounded loop).
bool drain(Rig& r, std::int64_t want) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (r.received < want) {
        eng::net::poll();
        if (std::chrono::steady_clock::now() > end) return false;
    }
    return true;
}

const std::string& payload() {
    // A 200-byte JSON object, like a move or a chat line.
    static const std::string p = [] {
        std::string s = "{\"x\":1234,\"y\":567,\"t\":\"";
        s += std::string(200 - s.size() - 2, 'a');
        s += "\"}";
        return s;
    }();
    return p;
}

// All N in flight at once (the socket queues them), then wait for every echo.
void BM_MatchRoundTripBurst(benchmark::State& state) {
    Rig& r = rig();
    if (!r.ok) return state.SkipWithError("test server rig failed");
    const int n = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        double c0 = cpu_seconds();
        std::int64_t want = r.received + n;
        for (int i = 0; i < n; ++i) r.socket->send_match_data("bench", 1, payload());
        if (!drain(r, want)) return state.SkipWithError("echoes missing");
        cpu += cpu_seconds() - c0;
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["cpu_us_per_msg"] = benchmark::Counter(cpu * 1e6 / (static_cast<double>(state.iterations()) * n));
}
BENCHMARK(BM_MatchRoundTripBurst)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window of 64 messages in flight, as a steady game stream would have.
void BM_MatchRoundTripWindow64(benchmark::State& state) {
    Rig& r = rig();
    if (!r.ok) return state.SkipWithError("test server rig failed");
    const int n = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        double c0 = cpu_seconds();
        std::int64_t start = r.received;
        int sent = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (r.received - start < n) {
            if (std::chrono::steady_clock::now() > end) return state.SkipWithError("echoes missing");
            while (sent < n && sent - (r.received - start) < 64) {
                r.socket->send_match_data("bench", 1, payload());
                ++sent;
            }
            eng::net::poll();
        }
        cpu += cpu_seconds() - c0;
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["cpu_us_per_msg"] = benchmark::Counter(cpu * 1e6 / (static_cast<double>(state.iterations()) * n));
}
BENCHMARK(BM_MatchRoundTripWindow64)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One message at a time: the loopback latency of a round trip.
void BM_MatchPingPong(benchmark::State& state) {
    Rig& r = rig();
    if (!r.ok) return state.SkipWithError("test server rig failed");
    for (auto _ : state) {
        std::int64_t want = r.received + 1;
        r.socket->send_match_data("bench", 1, payload());
        if (!drain(r, want)) return state.SkipWithError("echo missing");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchPingPong)->UseRealTime();

void BM_Sha256_1MiB(benchmark::State& state) {
    std::string data(1u << 20, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(eng::net::sha256_hex(data));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Sha256_1MiB);

} // namespace
