// The snapshot replication on a headless main scene: the cache merge, who is
// shown, hostility, monsters and loot leaving view, the own look and
// clearing the world.
#include <gtest/gtest.h>

#include "creatures/pet_view.hpp"
#include "figures/paper_doll.hpp"
#include "net/remote_player.hpp"
#include "net_world_fixture.hpp"
#include "scene/monster.hpp"

using eng::Json;
using tol::Enemy;
using tol::RemotePlayer;

namespace {

class Snapshot : public tol::testing::NetWorldFixture {
  protected:
    void online() {
        start({"--user=ace", "--map=alpha"});
        join("u-me");
    }
    // The own hero at (0, 0) plus the given parts.
    void snap(Json parts, bool full = false) {
        Json d = std::move(parts);
        if (full) d["full"] = 1;
        if (!d.contains("p")) d["p"] = Json::object();
        if (!d["p"].contains("s-me")) d["p"]["s-me"] = {{"u", "u-me"}, {"x", 0}, {"y", 0}};
        snapshot(d);
    }
    RemotePlayer* player(const std::string& uid) {
        auto it = world->players.find(uid);
        return it == world->players.end() ? nullptr : it->second.get();
    }
};

TEST_F(Snapshot, MergeTable) {
    using Cache = std::map<std::string, Json>;
    struct Row {
        const char* what;
        Cache before, part;
        bool full;
        Cache after;
    } rows[] = {
        {"partial keeps unlisted ids and missing keys",
         {{"a", {{"x", 1}, {"hp", 5}}}, {"b", {{"x", 2}}}},
         {{"a", {{"hp", 4}}}},
         false,
         {{"a", {{"x", 1}, {"hp", 4}}}, {"b", {{"x", 2}}}}},
        {"full erases unlisted ids first, still keeps missing keys",
         {{"a", {{"x", 1}, {"hp", 5}}}, {"b", {{"x", 2}}}},
         {{"a", {{"hp", 4}}}},
         true,
         {{"a", {{"x", 1}, {"hp", 4}}}}},
        {"top-level keys only: a new look replaces the whole look",
         {{"a", {{"look", {{"race", "zyra"}, {"pt", "1.0.3"}}}}}},
         {{"a", {{"look", {{"race", "solari"}}}}}},
         false,
         {{"a", {{"look", {{"race", "solari"}}}}}}},
        {"a record that is no object counts as empty",
         {{"a", {{"x", 1}}}},
         {{"a", 7}, {"c", "junk"}},
         false,
         {{"a", {{"x", 1}}}, {"c", Json::object()}}},
    };
    for (Row& r : rows) {
        Cache c = r.before;
        NetWorld::merge_part(c, r.part, r.full);
        EXPECT_EQ(c, r.after) << r.what;
    }
}

TEST_F(Snapshot, HeroesShowOnceTheirSessionCarriedU) {
    online();
    snap({{"p", {{"s2", {{"x", 50}, {"y", 0}, {"n", "Bob"}}}}}}, true);
    EXPECT_TRUE(world->players.empty());
    snap({{"p", {{"s2", {{"u", "u-bob"}}}}}});
    ASSERT_TRUE(player("u-bob"));
    // Later entries without u are still that hero; hp alone keeps the rest.
    snap({{"p", {{"s2", {{"hp", 120}, {"look", {{"race", "zyra"}, {"cls", "gunner"}}}}}}}});
    snap({{"p", {{"s2", {{"hp", 90}}}}}});
    RemotePlayer* bob = player("u-bob");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->display_name, "Bob");
    EXPECT_DOUBLE_EQ(bob->hp, 90.0);
    EXPECT_EQ(bob->interp.latest(), glm::vec2(50, 0));
    EXPECT_EQ(bob->race, "zyra");
    EXPECT_EQ(bob->doll->race, "zyra");
    // The own entry never becomes a remote hero.
    EXPECT_EQ(world->players.count("u-me"), 0u);
    // Gone from the view: freed and forgotten.
    snap({{"gp", {"s2"}}});
    EXPECT_TRUE(world->players.empty());
    EXPECT_TRUE(bob->is_queued_for_deletion());
}

TEST_F(Snapshot, ARemoteHeroIsBuiltWithItsRace) {
    online();
    std::string race_at_entry;
    driver.tree().node_added.connect([&](eng::Node* n) {
        if (auto* d = dynamic_cast<tol::PaperDoll*>(n); d && dynamic_cast<RemotePlayer*>(d->parent()))
            race_at_entry = d->race;
    });
    snap({{"p", {{"s2", {{"u", "u-z"}, {"look", {{"race", "zyra"}}}}}}}});
    EXPECT_EQ(race_at_entry, "zyra");
}

TEST_F(Snapshot, Hostility) {
    online();
    struct Row {
        const char* what;
        Json own, other;
        bool hostile;
    } rows[] = {
        {"arena: other team", {{"tm", "a"}}, {{"tm", "b"}}, true},
        {"arena: same team", {{"tm", "a"}}, {{"tm", "a"}}, false},
        {"own team unknown", {{"tm", ""}}, {{"tm", "b"}}, false},
        {"both pvp, other race", {{"pv", 1}}, {{"pv", 1}, {"look", {{"race", "zyra"}}}}, true},
        {"both pvp, same race", {{"pv", 1}}, {{"pv", 1}, {"look", {{"race", "terran"}}}}, false},
        {"own pvp off", {{"pv", 0}}, {{"pv", 1}, {"look", {{"race", "zyra"}}}}, false},
        {"other pvp off", {{"pv", 1}}, {{"pv", 0}, {"look", {{"race", "zyra"}}}}, false},
        {"team wins over pvp",
         {{"pv", 1}, {"tm", "a"}},
         {{"pv", 1}, {"tm", "a"}, {"look", {{"race", "zyra"}}}},
         false},
    };
    int n = 0;
    for (Row& r : rows) {
        const std::string sid = "s" + std::to_string(++n);
        world->my_team.clear();
        Json own = r.own;
        own["u"] = "u-me";
        Json other = r.other;
        // Ids on both sides of the own one: the own entry counts first either way.
        other["u"] = (n % 2 ? "u-a" : "u-z") + sid;
        snapshot({{"full", 1}, {"p", {{"s-me", own}, {sid, other}}}});
        const std::string uid = other["u"];
        RemotePlayer* rp = player(uid);
        ASSERT_TRUE(rp) << r.what;
        EXPECT_EQ(rp->hostile(), r.hostile) << r.what;
        EXPECT_EQ(rp->is_in_group("hostiles"), r.hostile) << r.what;
        EXPECT_EQ(rp->net_id, r.hostile ? "p:" + uid : "") << r.what;
    }
}

TEST_F(Snapshot, OnlyAHostileHeroCanBeAttacked) {
    online();
    snap({{"p",
           {{"s-me", {{"u", "u-me"}, {"pv", 1}}},
            {"s2", {{"u", "u-z"}, {"pv", 1}, {"look", {{"race", "zyra"}}}}}}}});
    RemotePlayer* z = player("u-z");
    ASSERT_TRUE(z && z->hostile());
    sent.clear();
    world->local_attack(z);
    ASSERT_EQ(sent_of(2).size(), 1u);
    EXPECT_EQ(sent_of(2)[0], (Json{{"t", "p:u-z"}}));
    snap({{"p", {{"s2", {{"pv", 0}}}}}});
    EXPECT_FALSE(z->hostile());
    world->local_attack(z);
    EXPECT_EQ(sent_of(2).size(), 1u);
}

TEST_F(Snapshot, MonstersLeavingDieNearAndVanishFar) {
    online();
    snap({{"e",
           {{"m1", {{"x", 100}, {"y", 0}, {"k", "gloop"}, {"hp", 40}, {"mhp", 80}, {"m", "slime"}}},
            {"m2", {{"x", 851}, {"y", 0}}},
            {"m3", {{"x", 849}, {"y", 0}}}}}},
         true);
    ASSERT_EQ(world->enemies.size(), 3u);
    Enemy* m1 = world->enemies["m1"].get();
    Enemy* m2 = world->enemies["m2"].get();
    Enemy* m3 = world->enemies["m3"].get();
    EXPECT_EQ(m1->kind, "gloop");
    EXPECT_EQ(m2->kind, "skitter");
    EXPECT_TRUE(m1->puppet);
    EXPECT_EQ(m1->net_id, "m1");
    EXPECT_EQ(m1->look, "slime");
    EXPECT_DOUBLE_EQ(m1->hp, 40.0);
    EXPECT_DOUBLE_EQ(m1->max_hp, 80.0);
    EXPECT_DOUBLE_EQ(m2->max_hp, 90.0);
    EXPECT_TRUE(m1->interp.has_data());
    // A partial update keeps what it lacks and moves through the buffer.
    snap({{"e", {{"m1", {{"x", 110}}}}}});
    EXPECT_EQ(m1->interp.latest(), glm::vec2(110, 0));
    EXPECT_DOUBLE_EQ(m1->hp, 40.0);
    // A full snapshot without them.
    snap({}, true);
    EXPECT_TRUE(world->enemies.empty());
    EXPECT_TRUE(m1->dead);
    EXPECT_TRUE(m3->dead);
    EXPECT_FALSE(m2->dead);
    EXPECT_TRUE(m2->is_queued_for_deletion());
}

TEST_F(Snapshot, ADeadMonsterStaysDeadForFiveSeconds) {
    online();
    snap({{"e", {{"m1", {{"x", 10}, {"y", 0}}}}}}, true);
    Enemy* old = world->enemies["m1"].get();
    net->received.emit(103, Json{{"e", "m1"}, {"by", "u-me"}});
    EXPECT_TRUE(old->dead);
    snap({{"e", {{"m1", {{"x", 10}, {"y", 0}}}}}}, true);
    EXPECT_TRUE(world->enemies.empty()); // no new puppet for the dying one
    seconds(4.0);
    snap({{"e", {{"m1", {{"x", 10}, {"y", 0}}}}}}, true);
    EXPECT_TRUE(world->enemies.empty());
    seconds(1.5);
    snap({{"e", {{"m1", {{"x", 10}, {"y", 0}}}}}}, true); // forgets the death: 5.5 s
    snap({{"e", {{"m1", {{"x", 10}, {"y", 0}}}}}}, true);
    ASSERT_EQ(world->enemies.size(), 1u);
    EXPECT_FALSE(world->enemies["m1"]->dead);
}

TEST_F(Snapshot, LootNearestHero) {
    online();
    snap(
        {{"p", {{"s2", {{"u", "u-a"}, {"x", 30}, {"y", 0}}}, {"s3", {{"u", "u-b"}, {"x", -30}, {"y", 0}}}}}});
    RemotePlayer* a = player("u-a");
    RemotePlayer* b = player("u-b");
    ASSERT_TRUE(a && b);
    driver.step(1);
    a->set_position({30, 0});
    b->set_position({-30, 0});
    struct Row {
        glm::vec2 at;
        eng::Node2D* want;
    } rows[] = {
        {{0, 10}, game->player.get()},  // the own hero is nearest
        {{15, 0}, game->player.get()},  // a tie with a remote hero: the own hero
        {{20, 0}, a},                   // a remote hero strictly nearer
        {{0, 40}, game->player.get()},  // a and b tie, the own hero is nearer
        {{0, 100}, game->player.get()}, // still the own hero
    };
    for (const Row& r : rows)
        EXPECT_EQ(world->nearest_hero(r.at), r.want) << r.at.x << "," << r.at.y;
    // Own hero far away: a and b tie, the first in id order wins.
    game->player->set_position({0, 500});
    EXPECT_EQ(world->nearest_hero({0, 0}), a);
}

TEST_F(Snapshot, LootArrivesOnceAndLeavesByDistance) {
    online();
    snap({{"l", {{"l1", {{"x", 20}, {"y", 0}, {"k", "chip"}}}, {"l2", {{"x", 900}, {"y", 0}}}}}}, true);
    ASSERT_EQ(world->loots.size(), 2u);
    tol::Loot* l1 = world->loots["l1"].get();
    tol::Loot* l2 = world->loots["l2"].get();
    EXPECT_EQ(l1->kind, "chip");
    EXPECT_EQ(l2->kind, "coin");
    EXPECT_TRUE(l1->puppet);
    // A loot that has a node is never moved.
    snap({{"l", {{"l1", {{"x", 40}, {"y", 0}}}}}});
    EXPECT_EQ(l1->position(), glm::vec2(20, 0));
    snap({{"gl", {"l1", "l2"}}});
    EXPECT_TRUE(world->loots.empty());
    EXPECT_TRUE(l1->done);                     // vanishing toward the hero
    EXPECT_TRUE(l2->is_queued_for_deletion()); // far: freed at once
}

TEST_F(Snapshot, OwnLookOnlyUntilTheFirstHeroRecord) {
    online();
    snap({{"p", {{"s-me", {{"u", "u-me"}, {"look", {{"race", "solari"}, {"wt", 3}}}}}}}});
    tol::PaperDoll* d = game->player->doll.get();
    EXPECT_EQ(d->race, "solari");
    EXPECT_EQ(d->weapon_tier, 3);
    world->hero = {{"race", "zyra"}};
    d->race = "zyra";
    snap({{"p", {{"s-me", {{"u", "u-me"}, {"look", {{"race", "terran"}, {"wt", 1}}}}}}}});
    EXPECT_EQ(d->race, "zyra");
    EXPECT_EQ(d->weapon_tier, 3);
}

TEST_F(Snapshot, ClearingFreesNodesKeepsCachesAndANewMatchEmptiesThem) {
    online();
    snap({{"p", {{"s2", {{"u", "u-bob"}, {"x", 5}, {"y", 5}}}}},
          {"e", {{"m1", {{"x", 10}, {"y", 0}}}}},
          {"l", {{"l1", {{"x", 20}, {"y", 0}}}}}},
         true);
    RemotePlayer* bob = player("u-bob");
    Enemy* m1 = world->enemies["m1"].get();
    disconnect();
    EXPECT_TRUE(world->players.empty() && world->enemies.empty() && world->loots.empty());
    EXPECT_TRUE(bob->is_queued_for_deletion());
    EXPECT_TRUE(m1->is_queued_for_deletion());
    EXPECT_FALSE(m1->dead); // freed, not killed
    // The same match again: an empty partial snapshot rebuilds every node.
    snap({});
    EXPECT_TRUE(player("u-bob"));
    EXPECT_EQ(world->enemies.size(), 1u);
    EXPECT_EQ(world->loots.size(), 1u);
    // Another match: the caches go at its first snapshot.
    net->match_id = "zone:alpha:9";
    snap({});
    EXPECT_TRUE(world->players.empty());
    EXPECT_TRUE(world->enemies.empty());
    EXPECT_TRUE(world->loots.empty());
}

} // namespace

namespace {

TEST_F(Snapshot, ThirteenPetsShowTheNearestTwelve) {
    online();
    // Thirteen other heroes with pets, hero i at 10 * i px; their pets stand
    // beside them (made here, so that no model is needed).
    Json p = Json::object();
    for (int i = 1; i <= 13; ++i)
        p["s" + std::to_string(i)] = {
            {"u", "u" + std::to_string(i)}, {"x", 10 * i}, {"y", 0}, {"look", {{"pt", "0.0.1"}}}};
    snap({{"p", p}}, true);
    ASSERT_EQ(world->players.size(), 13u);
    for (int i = 1; i <= 13; ++i) {
        auto* pv = game->world->add<tol::PetView>();
        pv->key = "0.0.1";
        pv->set_position({10.0f * i, 5.0f});
        world->pets["u" + std::to_string(i)] = pv;
    }
    snap({});
    EXPECT_EQ(world->pet_pts["u13"], "0.0.1");
    EXPECT_EQ(world->pet_pts["u-me"], "");
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(world->pets["u" + std::to_string(i)]->shown) << i;
    EXPECT_FALSE(world->pets["u13"]->shown);
    // One of the twelve leaves: its pet goes, the farthest shows again.
    tol::PetView* gone = world->pets["u3"].get();
    snap({{"gp", {"s3"}}});
    EXPECT_FALSE(world->pets.contains("u3"));
    EXPECT_TRUE(gone->is_queued_for_deletion());
    EXPECT_TRUE(world->pets["u13"]->shown);
    // A changed token frees the old pet.
    tol::PetView* old = world->pets["u5"].get();
    snap({{"p", {{"s5", {{"look", {{"pt", "1.0.2"}}}}}}}});
    EXPECT_TRUE(old->is_queued_for_deletion());
    // Its successor, when the new species can be shown here, carries the new token.
    if (world->pets.contains("u5")) {
        EXPECT_EQ(world->pets["u5"]->key, "1.0.2");
    }
}

} // namespace

namespace {

TEST_F(Snapshot, OwnPetFollowsTheToken) {
    online();
    snap({{"p", {{"s-me", {{"u", "u-me"}, {"x", 0}, {"y", 0}, {"look", {{"pt", "0.0.3"}}}}}}}});
    if (!tol::PetView::can_show(eng::jstr(tol::PetView::parse_pt("0.0.3"), "id")))
        GTEST_SKIP() << "no pet model or 3D view here";
    ASSERT_TRUE(world->pets.contains("u-me"));
    tol::PetView* pv = world->pets["u-me"].get();
    EXPECT_EQ(pv->key, "0.0.3");
    EXPECT_EQ(pv->owner_node(), game->player.get());
    snap({{"p", {{"s-me", {{"look", {{"pt", ""}}}}}}}});
    EXPECT_FALSE(world->pets.contains("u-me"));
    EXPECT_TRUE(pv->is_queued_for_deletion());
}

} // namespace
