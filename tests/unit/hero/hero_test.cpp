// Hero: ground movement, bounds, the lock rules, routes, auto-hunt, regeneration and class state.
#include <gtest/gtest.h>

#include <set>

#include "actor_fixture.hpp"
#include "engine/ui/label.hpp"
#include "figures/appearance.hpp"
#include "figures/paper_doll_vp.hpp"
#include "hud/joystick.hpp"
#include "rules/class_data.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

using eng::Key;
using tol::Hero;
using tol::testing::Actors;
using tol::testing::DT;

namespace {

// The canvas shows the ground's y squeezed by Hero::SY. Dividing by it gives ground lengths and
// directions, which is where speeds are meant to be equal.
glm::vec2 ground(glm::vec2 canvas) {
    return {canvas.x, canvas.y / Hero::SY};
}

TEST(HeroMove, EqualGroundSpeedInEveryKeyDirection) {
    struct Dir {
        std::vector<Key> keys;
        glm::vec2 want;
    };
    // The wanted directions are on the ground, so a diagonal is a true 45 degrees there and looks
    // flatter on the canvas.
    const std::vector<Dir> dirs = {{{Key::D}, {1, 0}},          {{Key::A}, {-1, 0}},
                                   {{Key::W}, {0, -1}},         {{Key::S}, {0, 1}},
                                   {{Key::D, Key::S}, {1, 1}},  {{Key::A, Key::W}, {-1, -1}},
                                   {{Key::D, Key::W}, {1, -1}}, {{Key::A, Key::S}, {-1, 1}}};
    // Negative means not measured yet. The first direction sets the reference and the others must
    // match it within 0.2 percent.
    double first = -1.0;
    for (const Dir& d : dirs) {
        Actors a;
        for (Key k : d.keys)
            a.driver.press_key(k);
        a.step(0.5); // past the 0.1 s acceleration
        const glm::vec2 p0 = a.hero->position();
        a.step(1.0);
        const glm::vec2 moved = a.hero->position() - p0;
        const double g = glm::length(ground(moved));
        // The direction is the key vector on the ground.
        EXPECT_NEAR(glm::dot(glm::normalize(ground(moved)), glm::normalize(d.want)), 1.0, 1e-4);
        if (first < 0) first = g;
        EXPECT_NEAR(g, first, first * 0.002) << d.want.x << "," << d.want.y;
    }
    // The class speed on the ground (blade, no gear), one second.
    EXPECT_NEAR(first, tol::ClassData::get_class_def("blade")["speed"].get<double>(), 1.0);
}

// The figure hears how fast the feet go on the ground, and runs at that pace.
TEST(HeroMove, FigureGetsTheGroundSpeedAndFacing) {
    for (Key k : {Key::D, Key::S}) {
        Actors a;
        auto* fig = dynamic_cast<tol::PaperDollVP*>(a.hero->doll.get());
        ASSERT_TRUE(fig);
        a.driver.press_key(k);
        a.step(0.5);
        EXPECT_TRUE(fig->moving_now);
        // The hero's speed is in pixels per second and the figure's in world units, with PPU
        // pixels to the unit.
        EXPECT_NEAR(fig->ground_speed_now, a.hero->speed / tol::World3DView::PPU, 0.05);
        EXPECT_EQ(fig->_state, "run");
        // The yaw is a quarter turn for walking right and zero for walking down the screen.
        EXPECT_NEAR(fig->_yaw_target, k == Key::D ? M_PI / 2 : 0.0, 1e-4);
        a.driver.release_key(k);
        a.step(0.3);
        EXPECT_FALSE(fig->moving_now);
        EXPECT_EQ(fig->_state, "idle");
    }
}

TEST(HeroMove, AcceleratesAndStopsQuickly) {
    Actors a;
    a.driver.press_key(Key::D);
    a.step(DT);
    // Speed grows in a straight line, so one frame gives DT / ACCEL_TIME of the full speed.
    EXPECT_NEAR(a.hero->_vel.x, a.hero->speed / Hero::ACCEL_TIME * DT, 1e-3);
    a.step(0.2);
    EXPECT_NEAR(a.hero->_vel.x, a.hero->speed, 1e-3);
    a.driver.release_key(Key::D);
    // Stopping takes less than 0.08 s, quicker than the 0.1 s of speeding up, and ends at exactly
    // zero with no creep left.
    a.step(0.08);
    EXPECT_EQ(a.hero->_vel, glm::vec2(0.0f));
}

TEST(HeroMove, ClampedIntoBoundsAndKeysIgnoredWhileTyping) {
    Actors a;
    a.hero->set_position({890, 0});
    a.driver.press_key(Key::D);
    a.step(1.0);
    EXPECT_FLOAT_EQ(a.hero->position().x, 900.0f);
    // The hero now stands far outside the new bounds. The next frame pulls him to their right
    // edge, -10 + 20 = 10.
    a.hero->bounds = eng::Rect2(-10, -10, 20, 20);
    a.step(DT);
    EXPECT_FLOAT_EQ(a.hero->position().x, 10.0f);
    a.driver.release_key(Key::D);
    eng::Input::set_text_focus(true);
    // The key goes down while a text field has the focus and is ignored. It is still held when the
    // focus ends and counts from then on.
    a.driver.press_key(Key::A);
    EXPECT_EQ(a.hero->move_input(), glm::vec2(0.0f));
    // The focus flag belongs to Input and not to this test's actors, so it has to be switched off
    // again.
    eng::Input::set_text_focus(false);
    EXPECT_EQ(a.hero->move_input(), glm::vec2(-1, 0));
}

TEST(HeroMove, MapBlockersStopTheHero) {
    Actors a;
    tol::MapBuilder map;
    map._add_blocker("crate", {5, 0}, 0.0, {1.0f, 1.0f}); // one circle of 0.85 m at x = 5 m
    a.hero->map = &map;
    a.hero->set_position({0, 0});
    a.driver.press_key(Key::D);
    a.step(3.0);
    // Held at the circle's edge plus the hero's body of 0.4 m.
    EXPECT_NEAR(a.hero->position().x / 24.0f, 5.0f - 1.25f, 0.05f);
    // The hero holds a plain pointer, and the map, declared later, is destroyed before him.
    a.hero->map = nullptr;
}

TEST(HeroMove, KeysOverrideTheStickAndAWeakStickStillCreeps) {
    Actors a;
    auto* stick = a.driver.root()->add<tol::Joystick>();
    a.hero->joystick = stick;
    stick->output = {0.0f, 0.2f};
    // The stick's vector is passed on at its own length, not stretched to 1, so a light push means
    // a slow walk.
    EXPECT_EQ(a.hero->move_input(), glm::vec2(0.0f, 0.2f));
    a.step(0.5);
    EXPECT_GT(a.hero->position().y, 0.0f);
    a.driver.press_key(Key::A);
    EXPECT_EQ(a.hero->move_input(), glm::vec2(-1, 0));
}

TEST(HeroLock, AttackPressLocksTheNearestWithinSeekOrSaysSo) {
    Actors a;
    // At 500 px this target is too far for the attack press, so the first press finds nothing and
    // says so.
    a.dummy({500, 0});
    a.hero->attack_press();
    EXPECT_EQ(a.hero->locked.get(), nullptr);
    EXPECT_EQ(a.hud->msg->text(), "No enemy nearby");
    auto* near = a.dummy({0, 300});
    a.dummy({350, 0});
    a.hero->attack_press();
    EXPECT_EQ(a.hero->locked.get(), near);
    EXPECT_TRUE(a.hero->chase);
    // A press with a valid lock only resumes the chase.
    a.hero->chase = false;
    // A route is set so that the press can also be seen to clear it, since a route and a chase
    // would pull the hero two ways.
    a.hero->set_route({{100, 100}});
    // Much closer than the lock, yet the press must not switch to it.
    auto* closer = a.dummy({10, 0});
    a.hero->attack_press();
    EXPECT_EQ(a.hero->locked.get(), near);
    EXPECT_TRUE(a.hero->chase);
    EXPECT_TRUE(a.hero->route.empty());
    (void)closer;
}

TEST(HeroLock, AValidLockHidesEveryOtherTarget) {
    Actors a;
    auto* far = a.dummy({500, 0});
    a.dummy({10, 0});
    a.hero->lock_target(far);
    // The answer is null although a target stands 10 px away. While a lock is valid, the search
    // looks at that target and no other.
    EXPECT_EQ(a.hero->nearest_enemy(40), nullptr);
    EXPECT_EQ(a.hero->nearest_enemy(600), far);
}

TEST(HeroLock, InvalidLocksAreDroppedOnTheNextCheck) {
    enum Fault { FAR, GONE, DEAD, UNLISTED };
    for (Fault f : {FAR, GONE, DEAD, UNLISTED}) {
        Actors a;
        auto* t = a.dummy({100, 0});
        a.hero->lock_target(t);
        ASSERT_TRUE(a.hero->locked_ok());
        switch (f) {
        case FAR:
            // A lock is lost over distance: at 901 px it is dropped, while the arena test below
            // keeps one at 880 px.
            t->set_position({901, 0});
            break;
        case GONE:
            t->queue_free();
            a.step(DT);
            break;
        case DEAD:
            // The node is still in the world and in its group here. The flag alone must end the
            // lock.
            t->set_meta("dead", true);
            break;
        case UNLISTED:
            t->remove_from_group("enemies");
            break;
        }
        // The check has an effect of its own: on a bad lock it also clears locked and chase, so no
        // later frame is needed.
        EXPECT_FALSE(a.hero->locked_ok()) << f;
        EXPECT_EQ(a.hero->locked.get(), nullptr) << f;
        EXPECT_FALSE(a.hero->chase) << f;
    }
    // Hostile heroes are targets too.
    Actors b;
    auto* rival = b.dummy({50, 0}, "hostiles");
    EXPECT_EQ(b.hero->nearest_enemy(420), rival);
}

TEST(HeroLock, ChaseWalksIntoReachAndARealInputEndsIt) {
    Actors a;
    auto* t = a.dummy({200, 100});
    a.hero->lock_target(t);
    // The chase steers straight on the ground, so the canvas offset is converted before it is
    // compared.
    const glm::vec2 want = glm::normalize(ground({200, 100}));
    EXPECT_NEAR(glm::dot(a.hero->move_input(), want), 1.0f, 1e-5f);
    a.step(3.0);
    const float d = glm::distance(a.hero->position(), t->position());
    // The hero stops at 85 percent of his attack range, which leaves room for the target to move a
    // little. The 3 px allow for the last frame's step.
    EXPECT_LE(d, a.hero->attack_range * 0.85 + 3.0);
    // Standing in reach does not end the chase, so he follows again if the target walks off.
    EXPECT_TRUE(a.hero->chase);
    a.driver.press_key(Key::A);
    a.step(DT);
    EXPECT_FALSE(a.hero->chase);
    EXPECT_EQ(a.hero->locked.get(), t); // the lock stays
}

TEST(HeroLock, LockMarkSitsOnTheLockWhileValid) {
    Actors a;
    // The mark does not exist until a lock first needs it.
    EXPECT_EQ(a.hero->lock_mark(), nullptr);
    auto* t = a.dummy({120, 40});
    a.hero->lock_target(t);
    // With the chase off the hero stays where he is and only the mark moves.
    a.hero->chase = false;
    a.step(DT);
    ASSERT_NE(a.hero->lock_mark(), nullptr);
    // The mark hangs under the world and not under the hero, so it can take the target's position
    // as it is.
    EXPECT_EQ(a.hero->lock_mark()->parent(), a.world);
    EXPECT_TRUE(a.hero->lock_mark()->is_visible());
    EXPECT_EQ(a.hero->lock_mark()->position(), t->position());
    t->queue_free();
    // The target is freed through the queue first, and the mark needs a frame after that to see
    // the lock as bad. It is then hidden, not deleted.
    a.step(2 * DT);
    EXPECT_FALSE(a.hero->lock_mark()->is_visible());
}

TEST(HeroRoute, KeyPressClearsTheRouteAndSwitchesAutoHuntOffAtFrameEnd) {
    Actors a;
    a.hero->set_auto_hunt(true);
    EXPECT_EQ(a.hud->msg->text(), "Auto hunt ON");
    // Setting a route leaves auto-hunt on, so one key press has both to clear.
    a.hero->set_route({{300, 0}, {300, 300}});
    a.driver.press_key(Key::W);
    a.step(DT);
    EXPECT_TRUE(a.hero->route.empty());
    EXPECT_FALSE(a.hero->auto_hunt);
    EXPECT_EQ(a.hud->msg->text(), "Auto hunt OFF");
}

TEST(HeroRoute, WeakStickNeitherStopsARouteNorAChase) {
    Actors a;
    auto* stick = a.driver.root()->add<tol::Joystick>();
    a.hero->joystick = stick;
    // A push of 0.2 moves an idle hero, as the stick test above shows, but it is too weak to count
    // as taking over.
    stick->output = {0.2f, 0.0f};
    a.hero->set_route({{0, 300}});
    a.step(0.2);
    EXPECT_EQ(a.hero->route.size(), 1u);
    // He walks down the route and not to the right with the stick.
    EXPECT_GT(a.hero->position().y, 0.0f);
    a.hero->set_route({});
    auto* t = a.dummy({-300, 0});
    a.hero->lock_target(t);
    a.step(0.2);
    EXPECT_TRUE(a.hero->chase);
    // The stick pushes right and the target is on the left, so a negative x means the chase did
    // the steering.
    EXPECT_LT(a.hero->position().x, 0.0f);
}

TEST(HeroRoute, FollowsWaypointsAndSaysArrived) {
    Actors a;
    a.hero->set_route({{100, 0}, {100, 60}});
    a.step(0.85);
    // The first waypoint has been reached and taken off the list, and the last one remains.
    EXPECT_EQ(a.hero->route.size(), 1u);
    a.step(1.5);
    EXPECT_TRUE(a.hero->route.empty());
    EXPECT_EQ(a.hud->msg->text(), "Arrived");
    // A waypoint counts as reached from a short way off, so the hero need not stand on it exactly.
    EXPECT_LT(glm::distance(a.hero->position(), glm::vec2(100, 60)), 20.0f);
}

TEST(HeroRoute, BlockedWaypointIsGivenUpAfterAStall) {
    Actors a;
    // The bounds end at x = 50, so the waypoint at 400 cannot be reached.
    a.hero->bounds = eng::Rect2(-50, -50, 100, 100);
    a.hero->set_route({{400, 0}});
    a.step(0.5); // walks to the edge, then makes no progress
    ASSERT_EQ(a.hero->route.size(), 1u);
    // At 1.9 s in all the route is still kept, and by 2.3 s it has been given up. The stall time
    // counts from when progress ended, not from the start of the route.
    a.step(1.4);
    EXPECT_EQ(a.hero->route.size(), 1u);
    a.step(0.4);
    EXPECT_TRUE(a.hero->route.empty());
    // Giving up ends with the same message as a real arrival.
    EXPECT_EQ(a.hud->msg->text(), "Arrived");
}

TEST(HeroRoute, ReadingTheInputHasNoSideEffects) {
    // Other readers (the online world, the mount) call move_input between frames.
    Actors a;
    a.hero->bounds = eng::Rect2(-50, -50, 100, 100);
    a.hero->set_route({{400, 0}, {0, 40}});
    a.step(0.5);
    // The stall time grows in the hero's own frame step. If reading the input added to it, 500
    // reads would end the route early.
    const double stall = a.hero->_route_stall;
    for (int i = 0; i < 500; ++i)
        a.hero->move_input();
    EXPECT_EQ(a.hero->_route_stall, stall);
    EXPECT_EQ(a.hero->route.size(), 2u);
    // A key normally clears the route and auto-hunt, but that is the work of the frame step. No
    // frame runs from here on, so both must still stand.
    a.driver.press_key(Key::D);
    a.hero->set_auto_hunt(true);
    a.hero->move_input();
    EXPECT_EQ(a.hero->route.size(), 2u);
    EXPECT_TRUE(a.hero->auto_hunt);
}

TEST(HeroHunt, PicksTheNearestWithinRadiusAndLeashThenSwitches) {
    Actors a;
    a.dummy({530, 0}); // beyond the 520 px search
    auto* second = a.dummy({0, 300});
    auto* first = a.dummy({200, 0});
    a.hero->set_auto_hunt(true);
    // The first search runs at once and picks the target at 200 px over the one at 300.
    a.step(DT);
    EXPECT_EQ(a.hero->locked.get(), first);
    EXPECT_TRUE(a.hero->chase);
    // The corpse stays in the group, so the next search must pass over it by its flag.
    first->set_meta("dead", true);
    a.step(DT); // the search waits 0.3 s after the last one
    EXPECT_EQ(a.hero->locked.get(), nullptr);
    a.step(0.3);
    EXPECT_EQ(a.hero->locked.get(), second);
}

TEST(HeroHunt, LeashKeepsToHomeAndNoTargetWalksHome) {
    Actors a;
    a.hero->set_position({800, 0});
    a.hero->set_auto_hunt(true); // home at (800, 0)
    a.hero->set_auto_hunt(true); // no change: home stays
    a.hero->set_position({0, 0});
    // It is just 150 px from the hero and inside the search radius, so what rules it out is the
    // distance from home.
    a.dummy({-150, 0}); // 950 px from home: skipped
    a.step(DT);
    EXPECT_EQ(a.hero->locked.get(), nullptr);
    // The walk home is an ordinary route with one waypoint, which is why it ends with the usual
    // message.
    ASSERT_EQ(a.hero->route.size(), 1u);
    EXPECT_EQ(a.hero->route[0], glm::vec2(800, 0));
    a.step(6.5);
    EXPECT_TRUE(a.hero->route.empty());
    EXPECT_EQ(a.hud->msg->text(), "Arrived");
    EXPECT_LT(glm::distance(a.hero->position(), glm::vec2(800, 0)), 20.0f);
}

TEST(HeroHunt, ArenaTakesHostilesAtAnyDistance) {
    Actors a;
    tol::MapBuilder arena;
    // The hero tells an arena by the map's id. The builder is otherwise empty here.
    arena.map_id = "arena_ring";
    a.hero->map = &arena;
    // At 880 px the rival is well beyond the 520 px of an ordinary hunt.
    auto* rival = a.dummy({880, 0}, "hostiles");
    a.hero->set_auto_hunt(true);
    a.step(DT);
    EXPECT_EQ(a.hero->locked.get(), rival);
    // The arena is destroyed before the hero, so his pointer to it is cleared.
    a.hero->map = nullptr;
}

TEST(HeroHunt, UnarmedCannotHuntOrAttack) {
    Actors a;
    dynamic_cast<tol::PaperDollVP*>(a.hero->doll.get())->unarmed = true;
    a.hero->set_auto_hunt(true);
    EXPECT_FALSE(a.hero->auto_hunt);
    EXPECT_EQ(a.hud->msg->text(), "Report to the Marshal for your weapon and gear first");
    // Emptied so that the same text below proves that the attack press wrote it again.
    a.hud->msg->set_text("");
    // A target in easy reach, so the refusal cannot come from a lack of enemies.
    a.dummy({20, 0});
    a.hero->attack_press();
    EXPECT_EQ(a.hero->locked.get(), nullptr);
    EXPECT_EQ(a.hud->msg->text(), "Report to the Marshal for your weapon and gear first");
}

TEST(HeroState, RegenerationAndMaxHpKeepTheFraction) {
    Actors a;
    a.hero->hp = 100;
    a.step(1.0);
    // Without a fight the hero regains 8 points in a second here.
    EXPECT_NEAR(a.hero->hp, 108.0, 0.01);
    // One point is missing and a second would bring several, so this shows that the sum stops at
    // max_hp.
    a.hero->hp = a.hero->max_hp - 1;
    a.step(1.0);
    EXPECT_DOUBLE_EQ(a.hero->hp, a.hero->max_hp);
    a.hero->hp = a.hero->max_hp / 2;
    // The gear goes straight onto the doll, so refresh_max_hp() has to be called to take it in. It
    // scales hp along with the maximum, and half stays half.
    a.hero->doll->gear["ring"] = {{"set", "acc"}, {"tier", 5}, {"fg", 0}, {"o", "hp:5"}};
    a.hero->refresh_max_hp();
    EXPECT_NEAR(a.hero->hp / a.hero->max_hp, 0.5, 1e-9);
}

TEST(HeroState, ClassSwitchResetsBarAndCooldowns) {
    Actors a;
    a.hero->set_class("gunner");
    EXPECT_EQ(a.hero->cls, "gunner");
    const auto def = tol::ClassData::get_class_def("gunner");
    EXPECT_DOUBLE_EQ(a.hero->speed, def["speed"].get<double>());
    // The hero's reach is kept 6 px below the range of the class's basic attack.
    EXPECT_DOUBLE_EQ(a.hero->attack_range, def["auto"]["range"].get<double>() - 6.0);
    // The bar, a cooldown and the page are all changed first, so each reset below has something to
    // undo.
    a.hero->bar[0] = "";
    a.hero->cd["x"] = 3.0;
    a.hero->page = 1;
    // An unknown class falls back to blade instead of leaving the hero without one.
    a.hero->set_class("nobody");
    EXPECT_EQ(a.hero->cls, "blade");
    EXPECT_EQ(a.hero->bar, tol::ClassData::default_loadout("blade"));
    EXPECT_TRUE(a.hero->cd.empty());
    EXPECT_EQ(a.hero->page, 0);
    EXPECT_EQ(a.hero->class_color(),
              def.is_object() ? tol::ClassData::get_class_def("blade").value("color", "#5ee7ff") : "#5ee7ff");
    a.hero->flip_page();
    // The page wraps around: with two pages 1 % 2 is 1, with a single page 1 % 1 is 0. The max
    // guards against a division by zero.
    EXPECT_EQ(a.hero->page, 1 % std::max(1, tol::ClassData::bar_size() / tol::ClassData::slots_per_page()));
}

TEST(HeroState, ClassSwitchShowsTheClassWeaponTheRaceHas) {
    struct Case {
        const char* race;
        const char* cls;
        const char* anims;
        const char* shown;
    };
    // Each row gets a new hero, so no weapon is left over from the row before.
    auto check = [](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            Actors a;
            a.hero->doll->race = c.race;
            a.hero->set_class(c.cls);
            EXPECT_EQ(dynamic_cast<tol::PaperDollVP*>(a.hero->doll.get())->cls, c.cls);
            EXPECT_EQ(dynamic_cast<tol::PaperDollVP*>(a.hero->doll.get())->anim_set, c.anims) << c.cls;
            EXPECT_EQ(a.hero->doll->weapon_model, c.shown) << c.race << " " << c.cls;
        }
    };
    // A fake file index stands for the packaged models.
    std::set<std::string> files;
    // The probe refers to the set itself, so filling the set later changes the answers without a
    // new probe.
    tol::Appearance::set_probe([&files](const std::string& p) { return files.contains(p); });
    // No weapon models packaged: fists for knuckles, the plasma sword for the rest.
    check({{"terran", "blade", "brawler", ""},
           {"terran", "psiblade", "greatsword", "sword_plasma"},
           {"zyra", "gunner", "rifle", "sword_plasma"}});

    // Models borrowed from the terran folder, tier art and a bundle's hand weapon.
    files = {"models/terran/weapons/katana_psi_t1.glb", "models/terran/weapons/sword_plasma.gltf",
             "models/solari/weapons/knuckles_plasma.glb"};
    // The zyra psiblade finds its katana in the terran folder through the file of the first tier.
    // The terran blade still shows nothing, as the knuckles belong to solari, and the medic falls
    // back to the plasma sword.
    check({{"zyra", "psiblade", "greatsword", "katana_psi"},
           {"terran", "guardian", "shield", "sword_shield"},
           {"solari", "blade", "brawler", "knuckles_plasma"},
           {"terran", "blade", "brawler", ""},
           {"terran", "medic", "magic", "sword_plasma"}});
    // The probe refers to a local set and has to go before the set does.
    tol::Appearance::set_probe(nullptr);
}

TEST(HeroState, BarSlotsStayOnTheShownPage) {
    Actors a;
    const int per = tol::ClassData::slots_per_page();
    // With a single page the index per would lie past the end of the bar.
    ASSERT_GT(tol::ClassData::bar_size(), per); // a second page exists
    const std::string id = tol::ClassData::default_loadout("blade")[0];
    a.hero->bar.assign(a.hero->bar.size(), "");
    a.hero->bar[static_cast<std::size_t>(per)] = id; // first slot of page 2
    // The slot is filled, but it lies on the second page while the first is showing, so asking for
    // it gives nothing.
    EXPECT_TRUE(a.hero->bar_skill(per).empty());
    a.hero->use_skill(per + 1);
    // No cooldown has started, so the skill did not fire from the hidden page.
    EXPECT_DOUBLE_EQ(a.hero->cd_left(id), 0.0);
    a.hero->flip_page();
    // On the second page index 0 means bar slot per, since slots are counted from the start of the
    // shown page.
    EXPECT_EQ(eng::jstr(a.hero->bar_skill(0), "id"), id);
}

TEST(HeroState, CooldownsAndTimersRunDown) {
    Actors a;
    a.hero->cd["x"] = 0.5;
    a.hero->buff = {{"dmg", 0.2}};
    a.hero->buff_t = 0.25;
    EXPECT_DOUBLE_EQ(a.hero->buff_value("dmg"), 0.2);
    a.step(0.3);
    // Of 0.5 s, 0.2 s are left. The buff had 0.25 s and has run out, so its value reads 0 and not
    // 0.2.
    EXPECT_NEAR(a.hero->cd_left("x"), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(a.hero->buff_value("dmg"), 0.0);
    a.step(0.3);
    // After 0.6 s in all the value rests at zero and does not turn negative. An id that was never
    // set reads as zero too.
    EXPECT_DOUBLE_EQ(a.hero->cd_left("x"), 0.0);
    EXPECT_DOUBLE_EQ(a.hero->cd_left("none"), 0.0);
}

TEST(HeroState, WalkTestStepsThroughTheEightLegs) {
    Actors a;
    a.hero->auto_pilot = true;
    // The autopilot by itself walks at half strength, and the walk test raises that to full.
    EXPECT_NEAR(glm::length(a.hero->move_input()), 0.5f, 1e-5f);
    a.hero->walk_test = true;
    const std::uint64_t ms = eng::Clock::ticks_msec();
    // The leg follows from the clock alone: 1.5 s for each of eight directions, 12 s for the full
    // round.
    const int leg = static_cast<int>((ms / 1500) % 8);
    const glm::vec2 v = a.hero->move_input();
    EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f);
    a.step(1.5);
    const int next = static_cast<int>((eng::Clock::ticks_msec() / 1500) % 8);
    // The extra + 8 handles the wrap: from leg 7 to leg 0 the difference is -7, and -7 + 8 gives
    // one leg.
    const int legs = ((next - leg) % 8 + 8) % 8;
    EXPECT_GE(legs, 1);
    const glm::vec2 w = a.hero->move_input();
    // Neighbouring legs are 45 degrees apart, so the dot product of two unit vectors is the cosine
    // of that times the legs passed, about 0.707 for one.
    EXPECT_NEAR(glm::dot(v, w), std::cos(M_PI / 4.0 * legs), 1e-4);
}

} // namespace
