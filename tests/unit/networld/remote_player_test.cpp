// Remote heroes on a headless actor layer: every clamp of a look, the
// update rules, hostility and the two kinds of swing.
#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "figures/paper_doll_vp.hpp"
#include "net/remote_player.hpp"
#include "scene/fx_label.hpp"
#include "scene/hero.hpp"
#include "scene/slash.hpp"
#include "standin/mount_seat.hpp"

using eng::Json;
using tol::PaperDoll;
using tol::RemotePlayer;

namespace {

// Each test gets its own headless driver and an empty layer under the tree's root, which then owns
// the nodes the tests add. slashes() looks only at the layer's direct children, so it sees a
// swing's arc only when that is added beside the hero.
class RemotePlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { layer = driver.tree().root()->add<eng::Node2D>(); }
    RemotePlayer* make(const std::string& race = "") {
        // The race is set before the node joins the layer, because the figure must already carry
        // it once add_child() returns.
        auto n = std::make_unique<RemotePlayer>();
        n->uid = "u-b";
        n->race = race;
        return layer->add_child(std::move(n));
    }
    int slashes() const {
        int n = 0;
        for (eng::Node* c : layer->get_children())
            if (dynamic_cast<tol::Slash*>(c)) ++n;
        return n;
    }
    eng::HeadlessDriver driver;
    eng::Node2D* layer = nullptr;
};

// A figure that counts its rebuilds.
class CountingDoll : public PaperDoll {
  public:
    int refreshes = 0;
    // Counts first, then lets the real refresh run, so the figure still behaves as usual while the
    // test sees how often a look was applied.
    void refresh() override {
        ++refreshes;
        PaperDoll::refresh();
    }
};

TEST_F(RemotePlayerTest, ApplyLookClamps) {
    auto* d = layer->add<tol::PaperDollVP>();
    // Gear left from an earlier look: the full comparison below fails if apply_look() merges into
    // it and does not replace it.
    d->gear = {{"old", {{"set", "nova"}}}};
    // Nearly each value here tests one rule. Tiers are held to 1 to 5 (9 and 7 become 5, 0 becomes
    // 1) and 2.9 is cut to 2. The forge level is held to 0 to 12, so -3 gives 0 and 13 gives 12.
    RemotePlayer::apply_look(
        d, {{"race", "elf"},
            {"helm", false},
            {"wt", 9},
            {"fg", -3},
            {"nk", true},
            {"cls", "gunner"},
            {"gear",
             {{"chest", {{"set", "vanguard"}, {"tier", 7}, {"fg", 13}, {"o", "hp:1"}, {"w", "heavy"}}},
              {"legs", {{"set", "golden"}, {"tier", 0}}},
              {"boots", {{"tier", 2.9}, {"o", 5}}},
              {"ring", {{"set", "nova"}, {"tier", 6}, {"fg", 9}, {"o", "crit:2"}, {"w", "x"}}},
              {"implant", Json::object()},
              {"weapon", {{"tier", 3}}},
              {"back", "not an object"}}}});
    EXPECT_EQ(d->race, "terran");
    EXPECT_FALSE(d->show_helmet);
    EXPECT_EQ(d->weapon_tier, 5);
    EXPECT_EQ(d->forge, 0);
    EXPECT_TRUE(d->unarmed);
    EXPECT_EQ(d->cls, "gunner");
    EXPECT_EQ(d->anim_set, "rifle");
    const Json want = {
        {"chest", {{"set", "vanguard"}, {"tier", 5}, {"fg", 12}, {"o", "hp:1"}, {"w", "heavy"}}},
        {"legs", {{"set", "recruit"}, {"tier", 1}, {"fg", 0}}},
        {"boots", {{"set", "recruit"}, {"tier", 2}, {"fg", 0}}},
        {"ring", {{"set", "acc"}, {"tier", 5}, {"fg", 0}, {"o", "crit:2"}}},
        {"implant", {{"set", "acc"}, {"tier", 1}, {"fg", 0}, {"o", ""}}},
    };
    // Comparing the whole object also proves what is dropped: the weapon slot, the slot that is no
    // object, the numeric "o" of the boots and the "w" of the ring. The ring and the implant get
    // the set "acc" and forge 0 whatever they were sent.
    EXPECT_EQ(d->gear, want);
    // A look without a class, race or weapon keys: the defaults.
    RemotePlayer::apply_look(d, {{"race", "zyra"}, {"cls", "no_such_class"}});
    EXPECT_EQ(d->race, "zyra");
    EXPECT_TRUE(d->show_helmet);
    EXPECT_EQ(d->weapon_tier, 1);
    // The first look set this to true, so a missing key resets the field and does not keep the old
    // value.
    EXPECT_FALSE(d->unarmed);
    EXPECT_EQ(d->cls, "no_such_class");
    EXPECT_EQ(d->anim_set, "rifle"); // unknown classes leave the set
    EXPECT_TRUE(d->gear.empty());
}

TEST_F(RemotePlayerTest, BuiltWithItsRaceAndLabelled) {
    RemotePlayer* rp = make("solari");
    ASSERT_TRUE(rp->doll);
    EXPECT_EQ(rp->doll->race, "solari");
    ASSERT_TRUE(rp->_label);
    EXPECT_TRUE(rp->_label->is_in_group("zoom_text"));
    EXPECT_EQ(rp->_label->color(), RemotePlayer::LABEL_ALLY);
    EXPECT_EQ(make("dwarf")->doll->race, "terran");
}

TEST_F(RemotePlayerTest, NetUpdateRules) {
    auto n = std::make_unique<RemotePlayer>();
    auto fig = std::make_unique<CountingDoll>();
    CountingDoll* doll = fig.get();
    // The figure is handed over before the hero enters the tree, so that the hero uses this
    // counting one. The raw pointer was taken earlier because the move empties fig.
    n->doll = n->add_child(std::move(fig));
    RemotePlayer* rp = layer->add_child(std::move(n));
    // Entering the tree may already have refreshed the figure, so only the difference from this
    // count matters.
    const int base = doll->refreshes;
    const Json look{{"race", "zyra"}, {"cls", "medic"}, {"wt", 2}};
    rp->net_update(
        {{"x", 10}, {"y", 20}, {"f", -1}, {"m", 1}, {"n", "Bee"}, {"hp", 300}, {"mhp", 0}, {"look", look}});
    EXPECT_EQ(rp->position(), glm::vec2(10, 20)); // the first update places at once
    EXPECT_EQ(rp->_facing, -1);
    EXPECT_TRUE(rp->_moving);
    EXPECT_EQ(rp->display_name, "Bee");
    EXPECT_EQ(rp->_label->text(), "Bee");
    EXPECT_DOUBLE_EQ(rp->hp, 300.0);
    // A maximum of 0 is raised to 1, while hp stays at 300 and is not cut to that maximum.
    EXPECT_DOUBLE_EQ(rp->max_hp, 1.0);
    EXPECT_EQ(rp->race, "zyra");
    EXPECT_EQ(rp->cls, "medic");
    EXPECT_EQ(doll->refreshes, base + 1);
    // Later updates go through the buffer; a small facing keeps the last; the
    // same look is not applied again; missing keys keep their values.
    rp->net_update({{"x", 50}, {"y", 20}, {"f", 0.05}, {"m", 0}, {"look", look}});
    // Only the buffer knows the new point so far: no frame has run since the update, so the node
    // stays where the first one placed it.
    EXPECT_EQ(rp->position(), glm::vec2(10, 20));
    EXPECT_EQ(rp->interp.latest(), glm::vec2(50, 20));
    // 0.05 is too small to turn the hero, so -1 stays; the 0.5 sent further down does turn it to
    // 1.
    EXPECT_EQ(rp->_facing, -1);
    EXPECT_FALSE(rp->_moving);
    EXPECT_EQ(rp->display_name, "Bee");
    EXPECT_DOUBLE_EQ(rp->hp, 300.0);
    EXPECT_EQ(doll->refreshes, base + 1);
    // The mount is set on every update, the same look or not.
    ASSERT_TRUE(rp->mount);
    EXPECT_EQ(rp->mount->sets, 2);
    EXPECT_EQ(rp->mount->state, tol::MountView::NONE);
    rp->net_update({{"x", 50}, {"y", 20}, {"f", 0.5}, {"look", {{"race", "zyra"}}}});
    EXPECT_EQ(rp->_facing, 1);
    EXPECT_EQ(rp->cls, "medic"); // kept for a missing key
    EXPECT_EQ(doll->refreshes, base + 2);
    // The buffer moves the node over the frames that follow.
    driver.step(30);
    EXPECT_EQ(rp->position(), glm::vec2(50, 20));
}

TEST_F(RemotePlayerTest, HostilityChangesOnlyOnAChange) {
    RemotePlayer* rp = make();
    rp->set_hostile(true);
    EXPECT_TRUE(rp->is_in_group("hostiles"));
    EXPECT_EQ(rp->net_id, "p:u-b");
    EXPECT_EQ(rp->_label->color(), RemotePlayer::LABEL_HOSTILE);
    // Green serves as a marker: if the second set_hostile(true) painted the label again, the
    // marker would be lost.
    rp->_label->set_color(eng::Color(0, 1, 0));
    rp->set_hostile(true); // no change: nothing is touched
    EXPECT_EQ(rp->_label->color(), eng::Color(0, 1, 0));
    rp->set_hostile(false);
    EXPECT_FALSE(rp->is_in_group("hostiles"));
    EXPECT_EQ(rp->net_id, "");
    EXPECT_EQ(rp->_label->color(), RemotePlayer::LABEL_ALLY);
}

TEST_F(RemotePlayerTest, SwingBoltOrSlash) {
    std::vector<std::pair<std::string, Json>> effects;
    tol::Hero::spawn_effect = [&](eng::Node*, const std::string& kind, glm::vec2 pos, const Json& props,
                                  eng::Node2D*) {
        // Keeps the position and the properties of each effect, so the test can check them after
        // the swing without a real effect node.
        effects.push_back({kind, {{"pos", {pos.x, pos.y}}, {"p", props}}});
    };
    RemotePlayer* rp = make();
    rp->set_position({100, 100});
    rp->cls = "blade";
    rp->swing(0.0, 2);
    EXPECT_EQ(slashes(), 1);
    EXPECT_TRUE(effects.empty());
    rp->cls = "gunner";
    // An angle of about pi points left. The bolt starts 14 px above the hero, at y 86, and "to" is
    // an offset from there: 230 * 0.8 = 184 px to the left, not the world x of -84.
    rp->swing(3.14159265, 1);
    EXPECT_EQ(slashes(), 1); // only the bolt
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].first, "bolt");
    EXPECT_EQ(effects[0].second["pos"], Json({100.0, 86.0}));
    const Json& to = effects[0].second["p"]["to"];
    EXPECT_NEAR(to[0].get<double>(), -230 * 0.8, 1e-3);
    EXPECT_NEAR(to[1].get<double>(), 0.0, 1e-3);
    EXPECT_EQ(rp->_facing, -1);
    // The hook is static and its lambda refers to the local effects vector, so it must not stay
    // set once this test has returned.
    tol::Hero::spawn_effect = nullptr;
}

} // namespace
