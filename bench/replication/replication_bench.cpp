// The online world's replication on a headless play scene, its connection
// set by hand (nothing reaches a network): a full snapshot of 100 heroes,
// 200 monsters and 50 loot (JSON text parsed, merged into the caches, every
// node updated), a partial one with a third of them moved, and one frame of
// 100 remote heroes with their figures animated (no drawing).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"

namespace {

using eng::Json;

// Feeds hand-written snapshots to the online world and steps remote heroes, all without a server.
// Scene starts the game and marks its client as online in a match; snapshot() writes the message
// text, which the first two benchmarks parse and hand to on_received(). Both send one full
// snapshot before timing, so the timed passes update existing nodes. The third goes round that
// path: it hangs RemotePlayer nodes in a plain tree and calls net_update() on them directly.
constexpr int HEROES = 100, MONSTERS = 200, LOOT = 50;

struct Scene {
    Scene() {
        tol::Launch::reset();
        tol::Launch::set_user_args({"--user=bench", "--nosound"});
        game =
            static_cast<tol::Game*>(driver.tree().set_current_scene(std::make_unique<tol::Game>(), "main"));
        driver.step(1);
        world = game->net_world.get();
        // world then stays null, and the benchmarks that use it check for this and skip with an
        // error.
        if (!world) return;
        tol::NetClient* n = world->net.get();
        // Stopped before the fields below are set, so that nothing stop() resets can undo them.
        n->stop();
        // Takes every outgoing message and drops it.
        n->outbox = [](std::int64_t, const Json&) {};
        // The same id as in the "s-me" entry of snapshot(), which makes that entry the local
        // player's.
        n->user_id = "u-me";
        n->match_id = "zone:bench:1";
        n->is_online = true;
    }
    // The launch arguments outlive the scene, so they are cleared for whatever runs next. This
    // body runs before the driver member is destroyed.
    ~Scene() {
        tol::Launch::reset();
        tol::Launch::set_user_args({});
    }
    eng::HeadlessDriver driver;
    tol::Game* game = nullptr;
    tol::NetWorld* world = nullptr;
};

// Every entry whole, or only every third one moved by `step` px.
std::string snapshot(bool full, float step) {
    Json p = Json::object(), e = Json::object(), l = Json::object();
    p["s-me"] = {{"u", "u-me"}, {"x", 0}, {"y", 0}};
    for (int i = 0; i < HEROES; ++i) {
        // Keeps indices 0, 3, 6 and so on: 34 of the 100 heroes and, by the same test below, 67 of
        // the 200 monsters.
        if (!full && i % 3) continue;
        // Ten heroes to a row, 40 px apart. With step 0, hero 57 is in column 7 of row 5, at (80,
        // 0).
        const float x = static_cast<float>(i % 10) * 40.0f - 200.0f + step,
                    y = static_cast<float>(i / 10) * 40.0f - 200.0f;
        Json h{{"x", x}, {"y", y}, {"f", 1}, {"m", 1}};
        // Name, health and look travel only in a full snapshot. A partial entry has just position,
        // "f" and "m", so the receiver has to keep the rest from before.
        if (full)
            h.update({{"u", "u" + std::to_string(i)},
                      {"hp", 500},
                      {"mhp", 600},
                      {"n", "Hero" + std::to_string(i)},
                      {"pv", 0},
                      {"look",
                       {{"race", "zyra"},
                        {"cls", "blade"},
                        {"wt", 2},
                        {"gear", {{"chest", {{"set", "nova"}, {"tier", 3}}}}}}}});
        p["s" + std::to_string(i)] = h;
    }
    for (int i = 0; i < MONSTERS; ++i) {
        if (!full && i % 3) continue;
        // Twenty monsters to a row, 30 px apart: with step 0, monster 45 stands at (-150, -90).
        Json m{{"x", static_cast<float>(i % 20) * 30.0f - 300.0f + step},
               {"y", static_cast<float>(i / 20) * 30.0f - 150.0f}};
        if (full) m.update({{"hp", 80}, {"mhp", 90}, {"k", i % 2 ? "gloop" : "skitter"}, {"m", "skitter"}});
        e["m" + std::to_string(i)] = m;
    }
    // A partial snapshot carries an empty "l" object and "full" 0.
    if (full)
        for (int i = 0; i < LOOT; ++i)
            l["l" + std::to_string(i)] = {{"x", i * 8 - 200}, {"y", 120}, {"k", i % 2 ? "chip" : "coin"}};
    return eng::json_dump(Json{{"full", full ? 1 : 0}, {"p", p}, {"e", e}, {"l", l}});
}

void BM_FullSnapshot(benchmark::State& state) {
    Scene s;
    if (!s.world) return state.SkipWithError("no online world");
    const std::string text = snapshot(true, 0.0f);
    s.world->on_received(101, eng::json_parse(text)); // the nodes exist from here on
    // Parsing is part of the timed pass, while writing the text is not.
    for (auto _ : state)
        s.world->on_received(101, eng::json_parse(text));
    state.counters["heroes"] = static_cast<double>(s.world->players.size());
    state.counters["monsters"] = static_cast<double>(s.world->enemies.size());
}
BENCHMARK(BM_FullSnapshot)->Unit(benchmark::kMicrosecond);

void BM_PartialSnapshot(benchmark::State& state) {
    Scene s;
    if (!s.world) return state.SkipWithError("no online world");
    s.world->on_received(101, eng::json_parse(snapshot(true, 0.0f)));
    // The two texts differ by 1 px in x, so alternating them moves the listed entries on each
    // pass. Only the first pass moves nothing, since it sends b, whose positions match the full
    // snapshot.
    const std::string a = snapshot(false, 1.0f), b = snapshot(false, 0.0f);
    bool flip = false;
    for (auto _ : state) {
        s.world->on_received(101, eng::json_parse(flip ? a : b));
        flip = !flip;
    }
}
BENCHMARK(BM_PartialSnapshot)->Unit(benchmark::kMicrosecond);

void BM_RemoteHeroFrame(benchmark::State& state) {
    eng::HeadlessDriver d;
    auto* layer = d.root()->add<eng::Node2D>("World");
    std::vector<tol::RemotePlayer*> heroes;
    for (int i = 0; i < HEROES; ++i) {
        auto n = std::make_unique<tol::RemotePlayer>();
        // Set before add_child(), so the node already has its id when it enters the tree.
        n->uid = "u" + std::to_string(i);
        tol::RemotePlayer* rp = layer->add_child(std::move(n));
        rp->net_update(
            {{"x", i * 10}, {"y", 0}, {"n", "Hero"}, {"m", 1}, {"hp", 400}, {"look", {{"race", "solari"}}}});
        heroes.push_back(rp);
    }
    // Counts frames and also drives the motion. Hero 5 starts at x 50 and is sent 56 at frame 6
    // and 62 at frame 12, so each sample is 6 px further on.
    int t = 0;
    for (auto _ : state) {
        // A new sample for every hero every sixth frame, as 10 Hz snapshots at 60 Hz.
        if (++t % 6 == 0)
            for (std::size_t i = 0; i < heroes.size(); ++i)
                heroes[i]->net_update({{"x", static_cast<double>(i * 10 + t)}, {"y", 0}, {"m", 1}});
        d.step(1);
    }
}
BENCHMARK(BM_RemoteHeroFrame)->Unit(benchmark::kMicrosecond);

} // namespace
