// The packaged pet and mount tables hold what the windows, the mount
// controller and the online world read from them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "creatures/mount_view.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/color.hpp"
#include "engine/io/content.hpp"
#include "figures/paper_doll.hpp"

namespace tol {
namespace {

// Both views keep a table once it has been read, so a test that ran earlier could leave its own
// small table behind. Dropping the two caches after the content reset makes the next read come
// from the packaged files.
class PackagedTables : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Content::reset_to_defaults();
        MountView::reset_cache();
        PetView::reset_cache();
    }
};

// Collects an array of strings into a set, so order and repeats in the table don't matter to the
// caller.
std::set<std::string> texts(const eng::Json& a) {
    std::set<std::string> out;
    for (const eng::Json& v : a)
        out.insert(eng::as_str(v));
    return out;
}

TEST_F(PackagedTables, Mounts) {
    const eng::Json& rules = MountView::rules();
    for (const char* k : {"cast", "free_level", "speed_mult", "combat_lock"})
        EXPECT_TRUE(eng::jget(rules, k).is_number()) << k;
    // Stops here on an empty list, because the checks for single entries below would then run zero
    // times and say nothing.
    ASSERT_FALSE(MountView::list().empty());

    // The sets gather the values seen over all mounts and are compared after the loop. A value
    // that no mount uses any more is therefore noticed as well as a new one.
    std::set<std::string> ids, sources, kinds, auras, free_for;
    bool proc = false;
    for (const eng::Json& m : MountView::list()) {
        const std::string id = eng::jstr(m, "id");
        SCOPED_TRACE(id);
        // insert() reports false for an id already seen. Lookups by id take the first entry, so a
        // second one with the same id could not be reached that way.
        EXPECT_TRUE(ids.insert(id).second) << "twice";
        sources.insert(eng::jstr(m, "source"));
        kinds.insert(eng::jstr(m, "kind"));
        auras.insert(eng::jstr(eng::jget(m, "aura"), "kind"));
        proc = proc || eng::jstr(m, "pose") == "proc";
        // Only mounts with the source "level" count here; after the loop each race must have at
        // least one of them.
        if (eng::jstr(m, "source") == "level") free_for.insert(eng::jstr(m, "faction"));
        EXPECT_FALSE(eng::jstr(m, "icon").empty());
        EXPECT_FALSE(eng::jstr(eng::jget(m, "model"), "path").empty());
        eng::Color c;
        // Only the success of the parse matters, the colour itself is not used. MountView::color()
        // falls back to a fixed colour when an entry has no puff, so a gap in the table would
        // hardly show in play.
        EXPECT_TRUE(eng::Color::parse(eng::jstr(m, "puff"), c));
        EXPECT_EQ(eng::jget(eng::jget(m, "model"), "seat").size(), 2u);
    }
    for (const char* race : PaperDoll::RACES)
        EXPECT_TRUE(free_for.contains(race)) << race;
    // An exact comparison: a new source, kind or aura in the table fails until it is added here
    // too.
    EXPECT_EQ(sources, (std::set<std::string>{"level", "pass", "milestone", "war", "arena", "shop"}));
    EXPECT_EQ(kinds, (std::set<std::string>{"hoverbike", "ship"}));
    EXPECT_EQ(auras, (std::set<std::string>{"sparkle", "trail", "flame", "stars", "crown"}));
    EXPECT_TRUE(proc);
}

TEST_F(PackagedTables, Pets) {
    const eng::Json& t = PetView::data();
    const eng::Json& skills = eng::jget(t, "skills");
    const eng::Json& specs = eng::jget(eng::jget(t, "specs"), "list");
    // Both must be objects, since they are searched and walked by key further down.
    ASSERT_TRUE(skills.is_object());
    ASSERT_TRUE(specs.is_object());

    std::set<std::string> ids, rarities, families, used_specs;
    bool cores = false;
    for (const eng::Json& s : eng::jget(t, "species")) {
        const std::string id = eng::jstr(s, "id");
        SCOPED_TRACE(id);
        EXPECT_TRUE(ids.insert(id).second) << "twice";
        rarities.insert(eng::jstr(s, "rarity"));
        families.insert(eng::jstr(s, "family"));
        used_specs.insert(eng::jstr(s, "spec"));
        EXPECT_TRUE(specs.contains(eng::jstr(s, "spec")));
        // The species names its innate skill by key. The skill has to exist in the skills table
        // and must not be a passive one.
        const eng::Json& innate = eng::jget(skills, eng::jstr(s, "innate"));
        EXPECT_TRUE(innate.is_object()) << "innate skill";
        EXPECT_FALSE(eng::jbool(innate, "passive"));
        EXPECT_GE(eng::jget(s, "skins").size(), 1u);
        const eng::Json& model = eng::jget(s, "model");
        EXPECT_FALSE(eng::jstr(model, "path").empty());
        // Stage 1 is the model's own path, so only the later stages 2 and 3 have keys, and these
        // are strings.
        EXPECT_TRUE(eng::jget(model, "stages").contains("2"));
        EXPECT_TRUE(eng::jget(model, "stages").contains("3"));
        // A tag such as "cores:12" gives "12" after its six-character prefix, and one amount above
        // 0 in the whole table is enough. Once found, the || skips further parsing; before that,
        // text that is not a number makes stoi throw and fails the test.
        for (const std::string& tag : texts(eng::jget(s, "source")))
            if (tag.rfind("cores:", 0) == 0) cores = cores || std::stoi(tag.substr(6)) > 0;
        EXPECT_TRUE(PetView::spec_info(id, 1));
    }
    EXPECT_EQ(rarities, (std::set<std::string>{"common", "rare", "epic", "legendary"}));
    EXPECT_TRUE(families.contains("drone"));
    EXPECT_GE(families.size(), 2u);
    // The reverse of the check inside the loop: there each species needs a listed spec, here each
    // listed spec needs a species.
    for (auto it = specs.begin(); it != specs.end(); ++it)
        EXPECT_TRUE(used_specs.contains(it.key())) << it.key() << " unused";
    EXPECT_TRUE(used_specs.contains("duelist"));
    EXPECT_TRUE(used_specs.contains("scout"));
    EXPECT_TRUE(cores);

    std::set<std::string> kinds, shapes;
    bool passive = false;
    for (auto it = skills.begin(); it != skills.end(); ++it) {
        kinds.insert(eng::jstr(*it, "kind"));
        // A skill without a shape counts as "single", so that value may come from the default
        // alone.
        shapes.insert(eng::jstr(*it, "shape", "single"));
        passive = passive || eng::jbool(*it, "passive");
        EXPECT_FALSE(eng::jstr(*it, "name").empty()) << it.key();
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"striker", "swarm", "disruptor", "scout"}));
    EXPECT_EQ(shapes, (std::set<std::string>{"single", "circle", "line"}));
    EXPECT_TRUE(passive);

    // Three rank multipliers match the book ranks 1 to 3 checked below, and five star multipliers
    // match the stars 1 to 5 that a pet token can yield.
    EXPECT_EQ(eng::jget(t, "rank_mult").size(), 3u);
    EXPECT_EQ(eng::jget(eng::jget(t, "stars"), "mult").size(), 5u);
    EXPECT_TRUE(eng::jget(eng::jget(t, "combat"), "interval").is_number());
    // Ranks are grouped by the skill their book teaches. A skill that has any book needs all three
    // ranks; a skill without books never enters the map and passes.
    std::map<std::string, std::set<std::int64_t>> ranks;
    for (auto it = eng::jget(t, "books").begin(); it != eng::jget(t, "books").end(); ++it) {
        EXPECT_TRUE(skills.contains(eng::jstr(*it, "skill"))) << it.key();
        ranks[eng::jstr(*it, "skill")].insert(eng::jint(*it, "rank"));
    }
    ASSERT_FALSE(ranks.empty());
    for (const auto& [skill, r] : ranks)
        EXPECT_EQ(r, (std::set<std::int64_t>{1, 2, 3})) << skill;
}

} // namespace
} // namespace tol
