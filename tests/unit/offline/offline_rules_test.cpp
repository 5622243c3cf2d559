// The offline rules: spawning by groups, growth, drops, pickups, loadouts and the forge.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/label.hpp"
#include "hud/hud.hpp"
#include "offline_fixture.hpp"
#include "net/net_world.hpp"
#include "rules/gear_options.hpp"
#include "rules/inventory.hpp"
#include "scene/hero.hpp"
#include "scene/loot.hpp"
#include "scene/monster.hpp"
#include "figures/paper_doll.hpp"
#include "world/map_builder.hpp"

using tol::Enemy;
using tol::Game;
using tol::Loot;
using tol::testing::MapFiles;
using tol::testing::OfflineRun;

namespace {

// Zone z1 is listed twice, first with empty levels, so the search for a level must go on to the
// second entry and take its lower bound, 27. The crab has no rank and must come out as regular;
// king and brute supply the boss and elite cases.
const char* GROUND_MAP = R"({"size": [400, 400],
  "zones": [{"id": "z1", "levels": []}, {"id": "z1", "levels": [27, 30]}],
  "monster_catalog": [{"id": "crab", "attack": "ranged"}, {"id": "king", "rank": "boss"},
                      {"id": "brute", "rank": "elite"}]})";

// Gathered anew from the group on each call. Don't keep the pointers across a step in which a
// monster may have died and been freed.
std::vector<Enemy*> enemies(OfflineRun& r) {
    std::vector<Enemy*> out;
    for (eng::Node* n : r.driver.tree().get_nodes_in_group("enemies"))
        if (auto* e = dynamic_cast<Enemy*>(n)) out.push_back(e);
    return out;
}

// Loot lies directly under the world node. Pieces queued for freeing are still listed until the
// next step.
std::vector<Loot*> loot(OfflineRun& r) {
    std::vector<Loot*> out;
    for (eng::Node* n : r.game->world->get_children())
        if (auto* l = dynamic_cast<Loot*>(n)) out.push_back(l);
    return out;
}

tol::PaperDoll* doll(OfflineRun& r) {
    return r.game->player->doll.get();
}
// Refers to the label's own text, so it changes with the next message. Copy it if the old wording
// is needed later.
const std::string& hud_message(OfflineRun& r) {
    return r.game->hud->msg->text();
}

class OfflineMap : public ::testing::Test {
  protected:
    // The map file is written before a test body builds its OfflineRun, and the fixture outlives
    // that run, so the file is there for as long as the game is.
    void SetUp() override { maps.add("ground", GROUND_MAP); }
    MapFiles maps;
};

TEST_F(OfflineMap, GroupsKeepTheirCountAndGiveTheirLook) {
    OfflineRun r({"--offline", "--map=ground"});
    ASSERT_TRUE(r.game->map);
    const glm::vec2 hero = r.game->player->position();
    // Two groups in place of the map's own: one 60 px from the hero with room for three, and one
    // 3000 px away that must stay empty, though its five places are free.
    r.game->map->spawns = {{"crabs", "crab", "z1", hero + glm::vec2(60, 0), 40.0f, 3},
                           {"far", "crab", "z1", hero + glm::vec2(3000, 0), 40.0f, 5}};
    // Forty attempts compete for three places, and the limit is checked after each one, so even a
    // brief fourth crab would show.
    for (int i = 0; i < 40; ++i) {
        r.game->spawn_attempt();
        r.driver.step(1);
        EXPECT_LE(static_cast<int>(enemies(r).size()), 3);
    }
    auto all = enemies(r);
    ASSERT_EQ(all.size(), 3u);
    for (Enemy* e : all) {
        EXPECT_EQ(e->group, "crabs");
        EXPECT_EQ(e->look, "crab");
        EXPECT_EQ(e->attack_style, "ranged");
        EXPECT_EQ(e->rank, "regular");
        EXPECT_EQ(e->level, 27); // the first zone with levels
    }
}

TEST_F(OfflineMap, BossIsAGloopOfTwentyTimesHpAndBlocksItsGroupFiveMinutes) {
    OfflineRun r({"--offline", "--map=ground"});
    const glm::vec2 hero = r.game->player->position();
    r.game->map->spawns = {{"throne", "king", "z1", hero + glm::vec2(100, 0), 10.0f, 1}};
    r.game->kills = 250; // twice the base HP
    r.game->spawn_attempt();
    auto all = enemies(r);
    ASSERT_EQ(all.size(), 1u);
    Enemy* boss = all[0];
    EXPECT_EQ(boss->kind, "gloop");
    EXPECT_EQ(boss->rank, "boss");
    // 9600 HP: 240 for a gloop, doubled by the 250 kills, times 20 for a boss.
    EXPECT_DOUBLE_EQ(boss->max_hp, 240.0 * 2.0 * 20.0);
    EXPECT_EQ(boss->damage, 26 * 3);
    const double now = static_cast<double>(eng::Clock::ticks_msec()) / 1000.0;
    boss->die();
    // The kill is counted inside die(), with no frame in between, which is why the wait can be
    // read on the next line.
    EXPECT_EQ(r.game->kills, 251);
    // The wait is stored as the clock time in seconds from which the group may spawn again, not as
    // a remaining duration.
    EXPECT_NEAR(eng::jnum(r.game->_group_waits, "throne"), now + 300.0, 0.1);
    // The dead boss has to leave the tree first. After that only the wait can stop the twenty
    // attempts, since the group's single place is free again.
    r.driver.step(2);
    for (int i = 0; i < 20; ++i)
        r.game->spawn_attempt();
    EXPECT_TRUE(enemies(r).empty());
}

TEST_F(OfflineMap, EliteBlocksForNinetySeconds) {
    OfflineRun r({"--offline", "--map=ground"});
    r.game->map->spawns = {{"den", "brute", "z1", r.game->player->position(), 10.0f, 1}};
    r.game->spawn_attempt();
    ASSERT_EQ(enemies(r).size(), 1u);
    const double now = static_cast<double>(eng::Clock::ticks_msec()) / 1000.0;
    enemies(r)[0]->die();
    // The clock runs on between reading now and the death, hence the tolerance.
    EXPECT_NEAR(eng::jnum(r.game->_group_waits, "den"), now + 90.0, 0.1);
}

TEST(OfflineSpawner, WithoutAMapRegularMonstersAroundTheHero) {
    OfflineRun r({"--offline"});
    r.game->kills = 250;
    // Without a map there is no group count to hold spawning back, so each of the 200 attempts
    // must give one monster.
    for (int i = 0; i < 200; ++i)
        r.game->spawn_attempt();
    auto all = enemies(r);
    ASSERT_EQ(all.size(), 200u);
    int gloops = 0;
    for (Enemy* e : all) {
        const float d = glm::distance(e->position(), r.game->player->position());
        // Monsters appear in a ring 200 to 280 px from the hero. The extra 0.1 px is for float
        // rounding.
        EXPECT_GE(d, 199.9f);
        EXPECT_LE(d, 280.1f);
        EXPECT_EQ(e->level, 1);
        EXPECT_TRUE(e->group.empty());
        // 250 kills double the HP here as well: 480 for a gloop, 180 for the other kind.
        EXPECT_DOUBLE_EQ(e->max_hp, (e->kind == "gloop" ? 240.0 : 90.0) * 2.0);
        gloops += e->kind == "gloop";
    }
    // About 60 gloops are expected in 200; 40 to 80 pass, roughly three standard deviations each
    // way.
    EXPECT_NEAR(gloops / 200.0, 0.3, 0.1);
}

TEST(OfflineDrops, TablesOverManyKills) {
    OfflineRun r({"--offline"});
    r.game->player->set_position({5000, 5000}); // nothing is collected
    struct Row {
        const char* kind;
        const char* rank;
        double chip, acc;
    };
    for (const Row& row : {Row{"gloop", "regular", 0.18, 0.004}, Row{"skitter", "boss", 0.07, 0.5}}) {
        // Drops of the row before would spoil the counts. They are only queued here and really go
        // in the following step.
        for (Loot* l : loot(r))
            l->queue_free();
        r.driver.step(1);
        const int n = 3000;
        // This enemy never enters the tree. The death handler is called with it directly, so 3000
        // kills need no fighting.
        Enemy dead;
        dead.kind = row.kind;
        dead.rank = row.rank;
        dead.level = 30;
        for (int i = 0; i < n; ++i)
            r.game->on_monster_died(&dead);
        r.driver.step(1);
        std::map<std::string, int> count;
        for (Loot* l : loot(r)) {
            // Keys join kind and what: "coin:" and "chip:" for plain drops, "chip:acc" for
            // accessories, "chip:stone" for option stones.
            count[l->kind + ":" + l->what]++;
            if (l->kind == "chip") {
                // A level 30 monster drops tier 3 chips, and the chip carries the rank of the
                // monster it came from.
                EXPECT_EQ(l->tier, 3);
                EXPECT_EQ(l->rank, row.rank);
            }
        }
        const int coins = std::string(row.kind) == "gloop" ? 3 : 1;
        // Coins are not random: three for each gloop, 9000 in all, and one for each skitter.
        EXPECT_EQ(count["coin:"], coins * n) << row.kind;
        // Allows four standard deviations plus a little. For a chance of 0.18 that is 540 drops
        // give or take 88. The added 1 widens the band for rare drops: 0.004 means 12 expected,
        // give or take about 18.
        auto near = [&](int got, double p) {
            const double sd = std::sqrt(n * p * (1 - p)) + 1.0;
            EXPECT_NEAR(got, n * p, 4.0 * sd) << row.kind << " " << p;
        };
        near(count["chip:"], row.chip);
        near(count["chip:acc"], row.acc);
        near(count["chip:stone"], tol::GearOptions::stone_drop(row.rank));
    }
}

TEST(OfflinePickup, CoinsGiveFourToEightCreditsAndStonesStack) {
    OfflineRun r({"--offline"});
    Loot coin;
    coin.kind = "coin";
    std::map<long long, int> seen;
    for (int i = 0; i < 300; ++i) {
        const long long before = r.game->credits;
        r.game->on_loot_collected(&coin);
        // A tally by amount gained. The map is sorted, so its first and last keys are the smallest
        // and largest gain, and five keys mean that each value from 4 to 8 came up.
        seen[r.game->credits - before]++;
    }
    EXPECT_EQ(seen.begin()->first, 4);
    EXPECT_EQ(seen.rbegin()->first, 8);
    EXPECT_EQ(seen.size(), 5u);

    Loot stone;
    stone.kind = "chip";
    stone.what = "stone";
    const int stones = r.game->inventory->stone_count();
    r.game->on_loot_collected(&stone);
    EXPECT_EQ(hud_message(r), "Option Stone (" + std::to_string(stones + 1) + ")");
    // A full bag of other things has no room for a new stack.
    r.game->inventory->clear();
    // Chest pieces do not stack, so they fill the bag one place at a time. The clear before also
    // removed the old stone stack, which a new stone could otherwise have joined.
    while (!r.game->inventory->is_full())
        r.game->inventory->add("chest", "recruit", 1);
    r.game->on_loot_collected(&stone);
    EXPECT_EQ(hud_message(r), "Bag full: Option Stone lost");
}

TEST(OfflinePickup, SameTierSameSetGoesToTheBagAnotherSetIsWorn) {
    OfflineRun r({"--offline"});
    Loot chip;
    chip.kind = "chip";
    chip.tier = 1;
    int bagged = 0, worn = 0;
    for (int i = 0; i < 80; ++i) {
        // Each round starts from the same state, recruit tier 1 worn and an empty bag, so the
        // random piece is the only thing that differs.
        r.game->default_loadout();
        r.game->inventory->clear();
        const eng::Json before = doll(r)->gear;
        r.game->on_loot_collected(&chip);
        const std::string& m = hud_message(r);
        // rfind with position 0 tests for a beginning. A piece of the worn set and tier is no
        // gain, so it goes to the bag and the gear stays as it was.
        if (m.rfind("Bag: T1 Recruit Plating ", 0) == 0) {
            ++bagged;
            EXPECT_EQ(doll(r)->gear, before);
            EXPECT_EQ(r.game->inventory->items.size(), 1u);
        } else if (m.rfind("Equipped: T1 ", 0) == 0) {
            ++worn;
            // The slot is the last word of the message and is used as the key into the gear, so a
            // change to that wording breaks the checks below.
            const std::string slot = m.substr(m.rfind(' ') + 1);
            EXPECT_NE(eng::jstr(doll(r)->gear[slot], "set"), "recruit");
            ASSERT_EQ(r.game->inventory->items.size(), 1u); // the old piece
            EXPECT_EQ(eng::jstr(r.game->inventory->items[0], "set"), "recruit");
            EXPECT_EQ(eng::jstr(r.game->inventory->items[0], "slot"), slot);
        }
    }
    EXPECT_GT(bagged, 5);
    EXPECT_GT(worn, 20);
}

TEST(OfflinePickup, AFullBagSalvagesTheReplacedPieceInsteadOfLosingIt) {
    OfflineRun r({"--offline"});
    Loot chip;
    chip.kind = "chip";
    chip.tier = 5;
    // The worn pieces are forged to +7, to show that the forge level adds nothing to the salvage
    // price.
    for (const char* slot : Game::SLOTS)
        doll(r)->gear[slot]["fg"] = 7;
    r.game->inventory->clear();
    // With no free place in the bag, a replaced piece has nowhere to go but salvage.
    while (!r.game->inventory->is_full())
        r.game->inventory->add("boots", "nova", 2);
    int armour = 0;
    for (int i = 0; i < 40 && armour < 3; ++i) {
        const long long before = r.game->credits;
        // A changed weapon tier means the chip was a weapon. Those pickups are left out of the
        // payout check below.
        const int weapon = doll(r)->weapon_tier;
        r.game->on_loot_collected(&chip);
        if (hud_message(r).rfind("Equipped: T5 ", 0) == 0 && doll(r)->weapon_tier == weapon) {
            // The old piece, a forged tier 1 (or an earlier tier 5), paid out.
            EXPECT_TRUE(r.game->credits - before == 10 || r.game->credits - before == 50);
            if (r.game->credits - before == 10) ++armour;
        }
        EXPECT_TRUE(r.game->inventory->is_full());
    }
    EXPECT_GE(armour, 1);
}

TEST(OfflinePickup, AccessoriesAreWornWhenBetterElseBaggedOrSalvaged) {
    OfflineRun r({"--offline"});
    Loot acc;
    acc.kind = "chip";
    acc.what = "acc";
    acc.tier = 4;
    r.game->on_loot_collected(&acc); // the offline ones are tier 1
    EXPECT_EQ(hud_message(r).rfind("Equipped: T4 ", 0), 0u) << hud_message(r);
    EXPECT_TRUE(r.game->hud->_msg_big);
    acc.tier = 1;
    r.game->inventory->clear();
    r.game->on_loot_collected(&acc);
    // Which accessory drops is random: it may or may not match the slot that now holds tier 4, so
    // both outcomes are accepted. This is a copy, as the message changes again below.
    const std::string m = hud_message(r);
    EXPECT_TRUE(m.rfind("Bag: T1 ", 0) == 0 || m.rfind("Equipped: T1", 0) == 0) << m;
    while (!r.game->inventory->is_full())
        r.game->inventory->add("boots", "nova", 2);
    // With all three slots at tier 5 a tier 1 accessory cannot be an improvement, and the bag is
    // full, so salvage is the only way left.
    for (const char* s : {"ring", "necklace", "implant"})
        doll(r)->gear[s]["tier"] = 5;
    const long long before = r.game->credits;
    r.game->on_loot_collected(&acc);
    EXPECT_EQ(r.game->credits - before, 10);
    EXPECT_EQ(hud_message(r).rfind("Salvaged T1 ", 0), 0u);
}

TEST(OfflineLoadouts, DefaultAccessoriesAndDemo) {
    OfflineRun r({"--offline"});
    tol::PaperDoll* d = doll(r);
    for (const char* slot : Game::SLOTS) {
        EXPECT_EQ(eng::jstr(d->gear[slot], "set"), "recruit");
        EXPECT_EQ(eng::jint(d->gear[slot], "tier"), 1);
    }
    EXPECT_EQ(eng::jstr(d->gear["implant"], "o"), "cdr:3,atk_speed:1,xp:1,item_find:5");
    EXPECT_EQ(d->weapon_opts, "phys_atk_pct:2,crit_dmg:4,boss_dmg:1");
    EXPECT_EQ(r.game->inventory->stone_count(), 3);
    // The argument is the tier of the accessories. The three stones from the start are still
    // there, so none are added.
    r.game->offline_accessories(2); // stones only when there are none
    EXPECT_EQ(r.game->inventory->stone_count(), 3);
    EXPECT_EQ(eng::jint(d->gear["ring"], "tier"), 2);
    // Changing gear can move the maximum HP; the hero must come out of it at full health.
    EXPECT_DOUBLE_EQ(r.game->player->hp, r.game->player->max_hp);
    // The default loadout is bare armour: it takes the accessories off again instead of leaving
    // them on.
    r.game->default_loadout();
    EXPECT_FALSE(d->gear.contains("ring"));

    // Launch arguments and the user folder are shared by both runs, and this constructor replaces
    // them. The first run is not used after this point.
    OfflineRun demo({"--offline", "--demo"});
    tol::PaperDoll* dd = doll(demo);
    EXPECT_EQ(demo.game->credits, 999);
    EXPECT_EQ(dd->forge, 12);
    EXPECT_EQ(dd->weapon_tier, 5);
    EXPECT_EQ(eng::jstr(dd->gear["back"], "set"), "nova");
    EXPECT_EQ(eng::jint(dd->gear["ring"], "tier"), 4);
    EXPECT_TRUE(demo.game->player->auto_pilot);
    EXPECT_EQ(demo.game->inventory->items.size(), 8u); // seven pieces and the stone stack
}

TEST(OfflineForge, CostsChancesAndMessages) {
    OfflineRun r({"--offline"});
    tol::PaperDoll* d = doll(r);
    EXPECT_EQ(r.game->forge_cost(), 40);
    // 0 means known but not forged, while -1 marks a slot that does not exist.
    EXPECT_EQ(r.game->forge_of("ring"), 0);
    EXPECT_EQ(r.game->forge_of("nowhere"), -1);
    r.game->forge_item();
    EXPECT_EQ(hud_message(r), "Forge needs 40 credits");
    r.game->credits = 10000000;
    // The price is 40 times the next level: 40 for +1 up to 240 for +6, 840 credits for the whole
    // loop.
    for (int l = 0; l < 6; ++l) {
        const long long before = r.game->credits;
        r.game->forge_item();
        EXPECT_EQ(d->forge, l + 1); // +0 to +5 never fail
        EXPECT_EQ(before - r.game->credits, 40 * (l + 1));
    }
    EXPECT_EQ(hud_message(r), "Forge success! Plasma Knuckles +6");
    int ups = 0, tries = 0;
    // Each try starts again from +6, where failure is possible. Success gives +7 and failure costs
    // a level, so +5 is the only other result allowed.
    for (; tries < 400; ++tries) {
        d->forge = 6;
        r.game->forge_item();
        if (d->forge == 7)
            ++ups;
        else
            EXPECT_EQ(d->forge, 5);
    }
    // A 70 % chance: 280 of 400 expected, with 32 either way allowed, about three and a half
    // standard deviations.
    EXPECT_NEAR(ups / 400.0, 0.7, 0.08);
    EXPECT_EQ(r.game->forge_cost(), 40 * (d->forge + 1));
    // +12 is the top level, and a refused attempt must not take any credits.
    d->forge = 12;
    const long long before = r.game->credits;
    r.game->forge_item();
    EXPECT_EQ(hud_message(r), "Plasma Knuckles is already +12");
    EXPECT_EQ(r.game->credits, before);
    r.game->forge_item("ring");
    EXPECT_EQ(hud_message(r), "Accessories cannot be Forged");
    d->gear.erase("boots");
    r.game->forge_item("boots");
    EXPECT_EQ(hud_message(r), "Nothing equipped there");
    d->gear["chest"]["fg"] = 11;
    // The last step can fail and lower the piece, so the level is put back to 11 before each of up
    // to 60 tries. The loop stops at the first success, which leaves the realm message as the
    // latest one.
    for (int i = 0; i < 60 && eng::jint(d->gear["chest"], "fg") != 12; ++i) {
        d->gear["chest"]["fg"] = 11;
        r.game->forge_item("chest");
    }
    EXPECT_EQ(hud_message(r), "REALM: a +12 Chest has been forged!");
}

TEST(OfflineForge, OnlineChecksLocallyThenAsksTheServer) {
    // Without --offline the game starts in online mode, where forging follows another path after
    // the same local checks.
    OfflineRun r({"--user=pilot"});
    ASSERT_TRUE(r.game->online);
    r.game->credits = 10;
    // Too few credits are refused here, with the same message as offline.
    r.game->forge_item();
    EXPECT_EQ(hud_message(r), "Forge needs 40 credits");
    r.game->credits = 100;
    const int legs = r.game->forge_of("legs");
    r.game->forge_item("legs");
    // The server decides: nothing changes here until its hero record.
    EXPECT_EQ(r.game->credits, 100);
    EXPECT_EQ(r.game->forge_of("legs"), legs);
}

} // namespace
