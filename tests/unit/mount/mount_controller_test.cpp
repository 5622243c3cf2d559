// The mount controller: the summon checks and their refusals, the cast, the
// state machine offline and online, and what riding changes for the hero.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/sound.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/label.hpp"
#include "figures/paper_doll.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/monster.hpp"
#include "scene/mount_controller.hpp"
#include "standin/mount_seat.hpp"
#include "unit/scene/game_fixture.hpp"
#include "world/map_builder.hpp"

using tol::MountController;
using tol::MountView;

namespace {

// One frame at 60 per second; Rider::step() turns seconds into a number of these.
constexpr double DT = 1.0 / 60.0;

// A world that reports a joined match and sends nothing.
class JoinedWorld : public tol::NetWorld {
  public:
    bool is_online() const override { return true; }
};

// A small scene with world, HUD and hero, whose mount controller the tests drive directly. Each
// test builds its own, so casts, combat locks and messages do not carry over.
class Rider {
  public:
    Rider() {
        // Launch options are global, so leftovers of an earlier test are dropped before the scene
        // is built.
        tol::Launch::reset();
        tol::Launch::set_user_args({});
        tol::Sound::create(driver.tree(), {});
        world = driver.root()->add<eng::Node2D>("World");
        hud = driver.root()->add<tol::Hud>();
        // Fx::get() can return null, and the scene then goes without effects.
        if (tol::Fx* fx = tol::Fx::get()) {
            fx->hud = hud;
            fx->world = world;
        }
        hero = world->add<tol::Hero>();
        // Pushes the hero's next automatic attack far into the future, because striking ends a
        // ride. The test that needs attacks sets it back to 0.
        hero->_atk_t = 1e9;
        // Borrowed: the hero owns the controller, and both go away with the tree.
        ctl = hero->mount_ctl.get();
        step(0.1); // the offline mounts are worked out at the end of the first frame
    }
    ~Rider() {
        // A test may have pointed the hero at a map it does not own. This runs before the driver
        // member tears down the tree, so the hero goes without that pointer.
        hero->map = nullptr;
        tol::Launch::set_user_args({});
    }
    // Adding 0.5 rounds to the nearest frame. 0.1 s is 6 frames, but a quotient of 5.999 would be
    // cut to 5.
    void step(double seconds) { driver.step(static_cast<int>(seconds / DT + 0.5), DT); }
    std::string message() const { return hud->msg ? hud->msg->text() : ""; }
    // Called after the constructor, so the offline mounts are already filled in; a test then
    // replaces them through on_mounts().
    void go_online() {
        auto* n = driver.root()->add<JoinedWorld>();
        hero->net = n;
    }

    eng::HeadlessDriver driver;
    eng::Node2D* world = nullptr;
    tol::Hud* hud = nullptr;
    tol::Hero* hero = nullptr;
    MountController* ctl = nullptr;
};

TEST(MountController, OfflineSummonCastsThenRidesAndTogglesOff) {
    Rider r;
    ASSERT_NE(r.ctl, nullptr);
    // Offline the hero owns every mount of its race, in table order.
    EXPECT_EQ(r.ctl->owned, (std::vector<std::string>{"terran_hoverbike", "terran_interceptor"}));
    // With nothing picked yet, the first owned mount is the active one.
    EXPECT_EQ(r.ctl->active, "terran_hoverbike");

    // On foot, toggle() just starts the cast; riding begins in a later frame, when the cast has
    // run out.
    r.ctl->toggle();
    EXPECT_TRUE(r.ctl->casting);
    EXPECT_FALSE(r.ctl->on);
    EXPECT_EQ(tol::Sound::get()->last_ui(), "mount_cast");
    EXPECT_EQ(r.hero->mount->state, MountView::CASTING);
    r.step(0.5);
    // Half a second is half the cast, so a cast takes about one second. The tolerance of 0.05
    // equals three frames.
    EXPECT_NEAR(r.ctl->cast_progress(), 0.5, 0.05);
    r.step(0.6);
    EXPECT_TRUE(r.ctl->on);
    EXPECT_FALSE(r.ctl->casting);
    EXPECT_EQ(r.ctl->cast_progress(), 0.0);
    EXPECT_EQ(tol::Sound::get()->last_ui(), "mount_up");
    EXPECT_EQ(r.hero->mount->state, MountView::RIDING);
    EXPECT_EQ(r.hero->mount->mount_id, "terran_hoverbike");

    // When riding, toggle() dismounts at once: no frame is stepped before the checks.
    r.ctl->toggle();
    EXPECT_FALSE(r.ctl->on);
    EXPECT_EQ(tol::Sound::get()->last_ui(), "mount_down");
    EXPECT_EQ(r.hero->mount->state, MountView::NONE);
}

TEST(MountController, EachRefusalSaysWhy) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture and get everything through
        // the Rider.
        void (*arrange)(Rider&);
        const char* said;
    };
    // Each entry breaks a single condition on an otherwise ready hero, so the message shows which
    // check refused.
    const Case cases[] = {
        {"no mount of the race",
         [](Rider& r) {
             r.hero->doll->race = "nobody";
             r.ctl->owned.clear();
         },
         "No mount yet: your faction hoverbike unlocks at level 10"},
        {"arena map",
         [](Rider& r) {
             // Static because the hero keeps the pointer after this lambda has returned. ~Rider()
             // clears it again.
             static tol::MapBuilder arena;
             arena.map_id = "arena_ring";
             r.hero->map = &arena;
         },
         "Mounts cannot be used here"},
        {"2.2 s of combat lock left",
         [](Rider& r) {
             // The lock lasts 5 s, so after 2.8 s there are 2.2 s left, and the message rounds
             // that up to 3.
             r.ctl->on_combat();
             r.step(2.8);
         },
         "In combat: you can mount in 3 s"},
        {"walking",
         [](Rider& r) {
             // toggle() follows with no frame in between, so the check sees exactly this velocity.
             r.hero->_vel = {20.0f, 0.0f};
         },
         "Stand still to summon your mount"},
        {"a skill movement", [](Rider& r) { r.hero->_dash_t = 0.3; }, "Stand still to summon your mount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rider r;
        c.arrange(r);
        r.ctl->toggle();
        EXPECT_FALSE(r.ctl->casting);
        EXPECT_FALSE(r.ctl->on);
        EXPECT_EQ(r.message(), c.said);
    }
}

TEST(MountController, WalkingOrAHitCutsTheCast) {
    {
        Rider r;
        r.ctl->toggle();
        r.step(0.3);
        r.driver.press_key(eng::Key::D);
        // The key goes down 0.3 s into the cast, so the cast is still well short of its one second
        // when the hero moves.
        r.step(0.1);
        r.driver.release_key(eng::Key::D);
        EXPECT_FALSE(r.ctl->casting);
        EXPECT_EQ(r.message(), "Mount cancelled: hold still to summon");
        // Runs past the time the cast would have ended, to show that it was dropped and not merely
        // paused.
        r.step(1.5);
        EXPECT_FALSE(r.ctl->on);
    }
    {
        Rider r;
        r.ctl->toggle();
        r.step(0.3);
        // The hit acts immediately, with no frame stepped. It also starts the combat lock, which
        // is why nearly the full 5 s are left below.
        r.hero->take_damage(10);
        EXPECT_FALSE(r.ctl->casting);
        EXPECT_EQ(r.message(), "Mount interrupted");
        EXPECT_GT(r.ctl->combat_wait(), 4.9);
        r.step(1.5);
        EXPECT_FALSE(r.ctl->on);
    }
}

TEST(MountController, ZSummonsUnlessTyping) {
    Rider r;
    eng::Input::set_text_focus(true);
    r.driver.tap_key(eng::Key::Z);
    // The focus flag is global input state; it must be off again for the second Z and for later
    // tests.
    eng::Input::set_text_focus(false);
    EXPECT_FALSE(r.ctl->casting);
    r.driver.tap_key(eng::Key::Z);
    EXPECT_TRUE(r.ctl->casting);
    r.driver.press_key(eng::Key::Z, true); // a key repeat
    // Holding Z must not count as another press, which would call toggle() again in the middle of
    // the cast.
    EXPECT_TRUE(r.ctl->casting);
    r.driver.release_key(eng::Key::Z);
}

TEST(MountController, CombatDismountsSilently) {
    Rider r;
    r.ctl->toggle();
    r.step(1.2);
    ASSERT_TRUE(r.ctl->on);
    // Blanks the message first, so that an empty text afterwards proves on_combat() said nothing.
    r.hud->show_message("", eng::Color(), false);
    r.ctl->on_combat();
    EXPECT_FALSE(r.ctl->on);
    EXPECT_EQ(r.message(), "");
}

TEST(MountController, OnlineSummonWaitsForTheServerAndEndsAfterThreeSeconds) {
    Rider r;
    r.go_online();
    r.ctl->on_mounts({{"owned", {"zyra_hoverbike", "rido_glider"}}, {"active", "rido_glider"}, {"lvl", 12}});
    EXPECT_EQ(r.ctl->free_level, 12);
    r.ctl->toggle();
    EXPECT_TRUE(r.ctl->casting);
    // Longer than the one second offline cast, so a local timer that started the ride would show
    // here.
    r.step(1.5);
    EXPECT_TRUE(r.ctl->casting); // riding online only by the server's word
    EXPECT_FALSE(r.ctl->on);
    r.step(1.4);
    EXPECT_TRUE(r.ctl->casting);
    // 1.5 + 1.4 = 2.9 s was still within the three second wait; this brings it to 3.1 s, and the
    // cast ends without a ride.
    r.step(0.2);
    EXPECT_FALSE(r.ctl->casting);
    EXPECT_FALSE(r.ctl->on);

    r.ctl->toggle();
    r.step(0.5);
    // The server's "on" starts the ride half a second into the cast, without waiting for any
    // timer, and its "ok" text is shown to the player.
    r.ctl->on_mounts({{"owned", {"zyra_hoverbike", "rido_glider"}},
                      {"active", "rido_glider"},
                      {"on", 1},
                      {"ok", "Mounted"}});
    EXPECT_TRUE(r.ctl->on);
    EXPECT_FALSE(r.ctl->casting);
    EXPECT_EQ(r.hero->mount->mount_id, "rido_glider");
    EXPECT_EQ(r.message(), "Mounted");
}

TEST(MountController, PickAndServerStateEdges) {
    Rider r;
    r.ctl->pick("comet_cruiser"); // not owned
    EXPECT_EQ(r.ctl->active, "terran_hoverbike");
    // "on" from the server puts the hero in the saddle directly, with no cast before it.
    r.ctl->on_mounts(
        {{"owned", {"terran_hoverbike", "comet_cruiser"}}, {"active", "terran_hoverbike"}, {"on", 1}});
    // Now that it is owned, picking it while riding swaps the mount under the hero without a
    // dismount.
    r.ctl->pick("comet_cruiser");
    EXPECT_EQ(r.ctl->active, "comet_cruiser");
    EXPECT_EQ(r.hero->mount->mount_id, "comet_cruiser");
    EXPECT_EQ(r.hero->mount->state, MountView::RIDING);

    // owned is a string here instead of a list and is read as no mounts at all. The missing "on"
    // ends the ride.
    r.ctl->on_mounts({{"owned", "terran_hoverbike"}, {"active", ""}});
    EXPECT_TRUE(r.ctl->owned.empty());
    EXPECT_FALSE(r.ctl->on);
    EXPECT_EQ(r.ctl->free_level, 10); // unchanged without "lvl"
}

TEST(MountController, RidingSpeedAndNoAutoAttackOfUnlockedMonsters) {
    Rider r;
    EXPECT_DOUBLE_EQ(r.ctl->speed_factor(1.0), 1.0);
    r.ctl->toggle();
    r.step(1.2);
    ASSERT_TRUE(r.ctl->on);
    EXPECT_DOUBLE_EQ(r.ctl->speed_factor(1.0), 1.6);
    // The factor is the larger of the given one and 1.6, not their product, which would be 3.04.
    EXPECT_DOUBLE_EQ(r.ctl->speed_factor(1.9), 1.9);

    // The hero walks 1.6 times as fast.
    r.driver.press_key(eng::Key::D);
    // Half a second of run-up, so the measured second starts with the hero already moving.
    r.step(0.5);
    const float x0 = r.hero->position().x;
    r.step(1.0);
    r.driver.release_key(eng::Key::D);
    EXPECT_NEAR(r.hero->position().x - x0, r.hero->speed * 1.6, 2.0);
    r.step(0.3);

    auto e = std::make_unique<tol::Enemy>();
    e->setup("skitter", r.hero, 100.0);
    e->set_position(r.hero->position() + glm::vec2(20.0f, 0.0f));
    // A stunned monster does not strike; a hit on the hero would end the ride and spoil the check.
    e->stun_t = 1e9;
    // The tree takes ownership and e is empty afterwards; m is a borrowed pointer for the checks.
    tol::Enemy* m = r.world->add_child(std::move(e));
    // Attacks are possible again from here, so the unharmed monster is due to the ride and not to
    // the cooldown.
    r.hero->_atk_t = 0.0;
    r.step(0.5);
    EXPECT_EQ(m->hp, m->max_hp);
    EXPECT_TRUE(r.ctl->on);

    // A locked one is struck, and striking ends the ride.
    r.hero->lock_target(m);
    r.step(0.5);
    EXPECT_LT(m->hp, m->max_hp);
    EXPECT_FALSE(r.ctl->on);
}

} // namespace

namespace {

TEST(MountController, TestOptions) {
    {
        tol::testing::GameRun run({"--offline", "--mount=nope"});
        // A valid --mount is riding after 42 frames in the next block, so 45 are enough to see
        // that an unknown one is not.
        run.driver.step(45);
        bool warned = false;
        for (const std::string& w : run.log.warnings())
            warned |= w.find("--mount: unknown mount nope") != std::string::npos;
        EXPECT_TRUE(warned);
        EXPECT_FALSE(run.game->player->mount_ctl->on);
    }
    {
        tol::testing::GameRun run(
            {"--offline", "--mount=rido_glider", "--mount-face=90", "--mount-pose=Sit"});
        run.driver.step(2);
        // 90 degrees gives (cos 90, sin 90) = (0, 1); the tolerance covers the float rounding of
        // the cosine.
        EXPECT_NEAR(run.game->player->_face_vec.x, 0.0f, 1e-5f);
        EXPECT_NEAR(run.game->player->_face_vec.y, 1.0f, 1e-5f);
        EXPECT_EQ(MountView::pose_override, "Sit");
        MountController* m = run.game->player->mount_ctl.get();
        // Facing and pose are in place after two frames, while the mount itself comes later.
        EXPECT_FALSE(m->on);
        run.driver.step(40);
        EXPECT_TRUE(m->on); // at once, without a cast
        EXPECT_EQ(m->active, "rido_glider");
        // The pose override is static and would otherwise still apply to mounts in later tests.
        MountView::pose_override.clear();
    }
    {
        tol::testing::GameRun run({"--offline", "--mount-cast"});
        // The cast has not begun after 55 frames and starts within the next 10. Another 65 are
        // enough to finish it.
        run.driver.step(55);
        MountController* m = run.game->player->mount_ctl.get();
        EXPECT_FALSE(m->casting);
        run.driver.step(10);
        EXPECT_TRUE(m->casting);
        run.driver.step(65);
        EXPECT_TRUE(m->on);
    }
}

} // namespace
