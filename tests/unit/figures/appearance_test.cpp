// The model rules on a fake file index: probe orders, fallbacks and recolours.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "figures/appearance.hpp"

namespace {

using tol::Appearance;

// A fake packaged-file index that records every probe in order.
struct FakeIndex : ::testing::Test {
    std::set<std::string> files;
    // Filled by the lambda below in call order, so a test can compare the whole search path and
    // not just its result. Nothing empties it between calls; a test that checks several searches
    // has to clear it itself.
    std::vector<std::string> probes;
    void SetUp() override {
        // The hook is static state of Appearance and the lambda captures this fixture. While files
        // is empty every probe misses, which forces a lookup to walk its full list of candidates.
        Appearance::set_probe([this](const std::string& p) {
            probes.push_back(p);
            return files.contains(p);
        });
    }
    // Replaces the lambda before the fixture is destroyed. Otherwise the static hook would keep a
    // dangling pointer to it and a later test could call through that.
    void TearDown() override { Appearance::set_probe(nullptr); }
};

TEST_F(FakeIndex, FactionAndBody) {
    EXPECT_EQ(Appearance::faction_of("zyra"), "zyra");
    // A race that is unknown or empty falls back to terran, and body_path goes through the same
    // fallback, so "orc" gets the terran body.
    EXPECT_EQ(Appearance::faction_of("orc"), "terran");
    EXPECT_EQ(Appearance::faction_of(""), "terran");
    EXPECT_EQ(Appearance::body_path("zyra"), "models/zyra/body.gltf");
    EXPECT_EQ(Appearance::body_path("orc"), "models/terran/body.gltf");
    EXPECT_TRUE(probes.empty()); // the body path is never probed
}

TEST_F(FakeIndex, BundleHandWeaponProbeOrder) {
    // No file exists yet, so the search runs to its end and returns an empty string. The bundle id
    // sword_shield is looked up under its hand weapon's name, sword_plasma.
    EXPECT_EQ(Appearance::weapon_path("zyra", "sword_shield", 3), "");
    // Tiers count down from the requested one, trying the own faction and then terran at each
    // tier, as .glb only. The untiered model comes last, and there both extensions are tried in
    // one faction before moving to the next.
    const std::vector<std::string> want = {
        "models/zyra/weapons/sword_plasma_t3.glb", "models/terran/weapons/sword_plasma_t3.glb",
        "models/zyra/weapons/sword_plasma_t2.glb", "models/terran/weapons/sword_plasma_t2.glb",
        "models/zyra/weapons/sword_plasma_t1.glb", "models/terran/weapons/sword_plasma_t1.glb",
        "models/zyra/weapons/sword_plasma.gltf",   "models/zyra/weapons/sword_plasma.glb",
        "models/terran/weapons/sword_plasma.gltf", "models/terran/weapons/sword_plasma.glb"};
    EXPECT_EQ(probes, want);

    files = {"models/terran/weapons/sword_plasma_t2.glb", "models/zyra/weapons/sword_plasma.glb"};
    // Both t3 paths and the zyra t2 path miss, so the fourth probe hits. Borrowed tier art
    // therefore beats the faction's own untiered model, which is also in the index.
    EXPECT_EQ(Appearance::weapon_path("zyra", "sword_shield", 3),
              "models/terran/weapons/sword_plasma_t2.glb");
    // Tier 1 never looks upward, so the t2 file is ignored: both t1 paths and the zyra .gltf miss,
    // then the zyra .glb is found.
    EXPECT_EQ(Appearance::weapon_path("zyra", "sword_shield", 1), "models/zyra/weapons/sword_plasma.glb");
}

TEST_F(FakeIndex, ShieldKnowsOnlyGlb) {
    // A weapon without a shield is answered before the index is asked, hence no probes.
    EXPECT_EQ(Appearance::shield_path("terran", "rifle_plasma"), "");
    EXPECT_TRUE(probes.empty());
    // The .gltf entry is bait. A search that tried that extension first would return it, and the
    // loop below would catch even a probe that missed.
    files = {"models/terran/weapons/medic_shield.gltf", "models/terran/weapons/medic_shield.glb"};
    EXPECT_EQ(Appearance::shield_path("solari", "staff_medic", 2), "models/terran/weapons/medic_shield.glb");
    for (const std::string& p : probes)
        EXPECT_EQ(p.find(".gltf"), std::string::npos) << p;
}

TEST_F(FakeIndex, ArmourPieceOrder) {
    struct Case {
        std::string set;
        int tier;
        std::string weight;
        // The exact sequence expected while every probe misses; an empty list means the index must
        // not be asked at all.
        std::vector<std::string> want_probes;
    };
    // The weight folder is tried once, at the requested tier, and "medium" adds none. Plain
    // folders then count down to t2, and tier 1 is the faction's own named folder, brood for zyra.
    // Tiers are held to 1 through 5: 7 starts at t5_light, and 0 starts at t1_heavy and goes
    // straight on to brood.
    const std::vector<Case> cases = {
        {"acc", 3, "heavy", {}},
        {"recruit", 1, "", {"models/zyra/brood/chest.gltf"}},
        {"nova",
         4,
         "medium",
         {"models/zyra/t4/chest.gltf", "models/zyra/t3/chest.gltf", "models/zyra/t2/chest.gltf",
          "models/zyra/brood/chest.gltf"}},
        {"vanguard",
         7,
         "light",
         {"models/zyra/t5_light/chest.gltf", "models/zyra/t5/chest.gltf", "models/zyra/t4/chest.gltf",
          "models/zyra/t3/chest.gltf", "models/zyra/t2/chest.gltf", "models/zyra/brood/chest.gltf"}},
        {"recruit", 0, "heavy", {"models/zyra/t1_heavy/chest.gltf", "models/zyra/brood/chest.gltf"}},
    };
    for (const Case& c : cases) {
        // The fixture lives for the whole test, so the previous row's probes have to go before
        // this row is compared.
        probes.clear();
        EXPECT_EQ(Appearance::piece_path("zyra", c.set, "chest", c.tier, c.weight), "");
        EXPECT_EQ(probes, c.want_probes) << c.set << " t" << c.tier << " " << c.weight;
    }
    EXPECT_EQ(Appearance::piece_path("zyra", "recruit", "ring", 2), "");

    files = {"models/solari/t3/back.gltf", "models/solari/dawn/back.gltf",
             "models/solari/t2_heavy/back.gltf"};
    // t4 is missing and t3 is present, so the search stops there and never reaches dawn.
    EXPECT_EQ(Appearance::piece_path("solari", "nova", "back", 4), "models/solari/t3/back.gltf");
    EXPECT_EQ(Appearance::piece_path("solari", "nova", "back", 2, "heavy"),
              "models/solari/t2_heavy/back.gltf");
    // For solari the tier 1 folder is dawn; the t2 and t3 files are not considered because the
    // search only goes down.
    EXPECT_EQ(Appearance::piece_path("solari", "nova", "back", 1), "models/solari/dawn/back.gltf");
    // Armour never comes from another faction's folder.
    EXPECT_EQ(Appearance::piece_path("terran", "nova", "back", 3), "");
}

TEST_F(FakeIndex, ShownWeapon) {
    files = {"models/terran/weapons/rifle_plasma.glb"};
    // A weapon counts as shown under its own id even when its only model lies in the terran
    // folder.
    EXPECT_EQ(Appearance::shown_weapon("zyra", "rifle_plasma"), "rifle_plasma");
    EXPECT_EQ(Appearance::shown_weapon("zyra", "knuckles_plasma"), "");
    // The substitute id comes back although the index holds no sword_plasma model either, while
    // knuckles_plasma above has no substitute and yields an empty id.
    EXPECT_EQ(Appearance::shown_weapon("zyra", "katana_psi"), "sword_plasma");
}

TEST(AppearanceRules, TierArt) {
    struct Case {
        const char* path;
        bool want;
    };
    // Tier art needs a non-empty name, then "_t" and exactly one digit at the end of the stem. The
    // extension is optional: "a_t1" passes, "x/_t1.glb" has no name before the mark, and "_t12"
    // has a digit too many.
    for (const Case& c : {Case{"models/terran/weapons/sword_plasma_t3.glb", true}, Case{"a_t1", true},
                          Case{"x/_t1.glb", false}, Case{"sword_t12.glb", false}, Case{"sword_x3.glb", false},
                          Case{"sword_plasma.glb", false}, Case{"", false}})
        EXPECT_EQ(Appearance::is_tier_art(c.path), c.want) << c.path;
}

TEST(AppearanceRules, WeaponLook) {
    struct Case {
        const char* race;
        const char* path;
        int tier;
        float hue, lift;
        const char* col; // nullptr = the neutral (0.88, 0.84, 0.72)
    };
    // The neutral rows cover a tier 1 weapon from the faction's own folder and tier art, which
    // stays neutral even at tier 5. A borrowed untiered model is tinted from tier 1 on, and zyra's
    // tint grows from lift 0.5 at tier 1 to 0.7 at tier 4. Terran's own model is tinted at a high
    // tier too, and tier 9 still gives a look.
    const Case cases[] = {
        {"zyra", "models/terran/weapons/sword_plasma.glb", 4, -0.35f, 0.7f, "2a2733"},
        {"solari", "models/terran/weapons/sword_plasma.glb", 3, -0.06f, 0.9f, "f1ecdd"},
        {"terran", "models/terran/weapons/sword_plasma.glb", 1, 0.0f, 0.0f, nullptr},
        {"zyra", "models/zyra/weapons/claw.glb", 1, 0.0f, 0.0f, nullptr},
        {"zyra", "models/terran/weapons/sword_plasma_t3.glb", 5, 0.0f, 0.0f, nullptr},
        {"zyra", "models/terran/weapons/sword_plasma.glb", 1, -0.3f, 0.5f, "6e4c8e"},
        {"terran", "models/terran/weapons/sword_plasma.glb", 9, 0.02f, 0.9f, "f4f1f6"},
    };
    for (const Case& c : cases) {
        const tol::Recolour r = Appearance::weapon_look(c.race, c.path, c.tier);
        SCOPED_TRACE(std::string(c.race) + " " + c.path + " t" + std::to_string(c.tier));
        // Set is true for the neutral rows as well, so a neutral look is an explicit value and not
        // the absence of one.
        EXPECT_TRUE(r.set);
        EXPECT_NEAR(r.hue, c.hue, 1e-6);
        EXPECT_NEAR(r.lift, c.lift, 1e-6);
        const eng::Color want = c.col ? eng::Color::from_hex(c.col) : eng::Color(0.88f, 0.84f, 0.72f);
        EXPECT_NEAR(r.lift_col.r, want.r, 1e-6);
        EXPECT_NEAR(r.lift_col.g, want.g, 1e-6);
        EXPECT_NEAR(r.lift_col.b, want.b, 1e-6);
    }
}

TEST(AppearanceRules, RecolourOfBorrowedModelsOnly) {
    EXPECT_FALSE(Appearance::recolour_of("zyra", "").set);
    EXPECT_FALSE(Appearance::recolour_of("zyra", "models/zyra/weapons/claw.glb").set);
    // Terran gets no recolour here even though the model belongs to another faction.
    EXPECT_FALSE(Appearance::recolour_of("terran", "models/zyra/weapons/claw.glb").set);
    // Borrowed, but already tier art, so its colours are left alone.
    EXPECT_FALSE(Appearance::recolour_of("zyra", "models/terran/weapons/sword_plasma_t2.glb").set);
    // A folder that only starts like the faction's root is still borrowed.
    EXPECT_TRUE(Appearance::recolour_of("zyra", "models/zyrax/weapons/claw.glb").set);
    // The same hue that weapon_look gives solari for a borrowed model at tier 3, here without any
    // tier passed in.
    EXPECT_NEAR(Appearance::recolour_of("solari", "models/terran/weapons/a.glb").hue, -0.06f, 1e-6);
}

} // namespace
