// The packaged look file against the class table and the effect assets: every
// class and active skill has a look styled for the kinds it spawns, and every
// texture, mesh, particle preset and layer preset it names exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "effects/vfx3d.hpp"
#include "engine/core/core.hpp"
#include "engine/io/content.hpp"

using tol::Vfx3D;

namespace {

// Checks the packaged look data against the class table, the mesh and particle tables of Vfx3D and
// the texture files, without spawning an effect. One test goes through the classes and their
// active skills, finds the kinds each spawns with kinds_of(), merges the look for each kind and
// checks its style against styles(). The other walks the presets and looks and resolves the asset
// names in them. The styles, defaults and spawn rules are written out by hand here, so a change to
// them in the effect or hero code has to be repeated in this test.
eng::Json read(const char* path) {
    std::string text, err;
    EXPECT_TRUE(eng::Content::read_text(path, text)) << path;
    return eng::json_parse(text, err);
}

// The styles accepted for each kind. A look that names none is checked with default_style(), so
// the default of a kind has to be in its set here: "slash" for cone, "hex" for shield.
const std::map<std::string, std::set<std::string>>& styles() {
    static const std::map<std::string, std::set<std::string>> s = {
        {"slash", {"", "punch"}},
        {"ring", {""}},
        {"telegraph", {"", "gravity", "orbital"}},
        {"bolt", {"tracer", "orb", "lightning"}},
        {"heal", {"", "sanctuary", "rally", "nanites"}},
        {"shield", {"hex", "psi", "holy"}},
        {"buff", {"", "aura"}},
        {"cone",
         {"slash", "chain", "uppercut", "shield", "lightning", "scatter", "smash", "hammer", "cleave",
          "psi"}},
        {"beam", {"energy", "tracer", "wave", "crack", "rift", "shield", "lightning", "ion", "orb"}},
        {"blast",
         {"dash",  "spin",    "slam", "fists", "cuts", "explode", "pillar", "meteor", "lightning", "bullets",
          "frost", "implode", "orb",  "pulse", "push", "swarm",   "charge", "flurry", "power",     "burst"}},
    };
    return s;
}

const char* default_style(const std::string& kind) {
    if (kind == "cone") return "slash";
    if (kind == "beam") return "energy";
    if (kind == "blast") return "burst";
    if (kind == "bolt") return "tracer";
    if (kind == "shield") return "hex";
    return "";
}

// The kinds the hero spawns for a skill.
std::set<std::string> kinds_of(const eng::Json& sk) {
    std::set<std::string> out;
    const std::string shape = eng::jstr(sk, "shape", "none");
    // "buff" and "heal" count as soon as the key is there, whatever it holds, while "shield" has
    // to be true.
    if (sk.contains("buff")) out.insert("buff");
    if (eng::jbool(sk, "shield")) out.insert("shield");
    if (sk.contains("heal")) out.insert("heal");
    // A delayed circle gives two kinds, the warning and then the blast. A delay on a cone or a
    // line adds nothing.
    if (eng::jnum(sk, "delay") > 0.0 && shape == "circle") out.insert("telegraph");
    if (shape == "circle") out.insert("blast");
    if (shape == "cone") out.insert("cone");
    if (shape == "line") out.insert("beam");
    return out;
}

class SkillLooks : public ::testing::Test {
  protected:
    // Test objects are made anew for each test, so both files are read again and a failed read is
    // reported in the test that needed it.
    eng::Json looks = read("data/skill_vfx.json");
    eng::Json classes = read("data/classes.json");

    // The look of a kind: class, its "auto" for basic attacks, skill, by_kind.
    eng::Json look(const std::string& cls, const std::string& skill, const std::string& kind) const {
        eng::Json out = eng::Json::object();
        // Later looks win key by key, and a nested object is replaced whole, not merged. Anything
        // that is not an object is skipped, so a missing level changes nothing. "by_kind" is held
        // back because only the entry for the requested kind applies, and it goes last: a skill
        // styled "orb" with a beam entry styled "rift" gives "rift" for its beam and "orb" for its
        // other kinds.
        auto merge = [&](const eng::Json& j) {
            if (j.is_object())
                for (auto it = j.begin(); it != j.end(); ++it)
                    if (it.key() != "by_kind") out[it.key()] = it.value();
        };
        const eng::Json& cl = eng::jget(eng::jget(looks, "classes"), cls);
        merge(cl);
        // An empty skill name stands for the basic attack; only then does the class's "auto" part
        // count.
        if (skill.empty()) merge(eng::jget(cl, "auto"));
        const eng::Json& sk = eng::jget(eng::jget(looks, "skills"), skill);
        merge(sk);
        merge(eng::jget(eng::jget(sk, "by_kind"), kind));
        return out;
    }
    void expect_styled(const std::string& who, const std::string& kind, const eng::Json& lk) const {
        const std::string st = eng::jstr(lk, "style", default_style(kind));
        // at() throws for a kind that styles() does not list, which also fails the test.
        EXPECT_TRUE(styles().at(kind).count(st)) << who << ": " << kind << " has no style \"" << st << "\"";
    }
};

TEST_F(SkillLooks, EveryClassAndActiveSkillHasALookStyledForItsKinds) {
    ASSERT_TRUE(looks.is_object());
    ASSERT_TRUE(classes.contains("classes"));
    int skills = 0;
    for (auto c = classes["classes"].begin(); c != classes["classes"].end(); ++c) {
        const eng::Json& cl = eng::jget(eng::jget(looks, "classes"), c.key());
        ASSERT_TRUE(cl.is_object()) << c.key();
        ASSERT_TRUE(cl.contains("auto")) << c.key();
        const bool bolt = eng::jbool(eng::jget(c.value(), "auto"), "bolt");
        // A melee basic attack is a "slash" or, reading no style, a "ring".
        for (const char* kind : bolt ? std::vector<const char*>{"bolt"} : std::vector<const char*>{"slash"})
            expect_styled(c.key() + " auto", kind, look(c.key(), "", kind));
        for (const eng::Json& sk : c.value()["skills"]) {
            const std::string id = eng::jstr(sk, "id");
            // Passive skills spawn no effect, so a look for one would never be used. They are left
            // out of the count below.
            if (sk.contains("passive")) {
                EXPECT_FALSE(eng::jget(looks, "skills").contains(id)) << id << " is passive";
                continue;
            }
            ++skills;
            EXPECT_TRUE(eng::jget(eng::jget(looks, "skills"), id).is_object()) << id;
            // Each kind is merged and checked separately, since "by_kind" can give one skill
            // different styles.
            for (const std::string& kind : kinds_of(sk))
                expect_styled(id, kind, look(c.key(), id, kind));
        }
    }
    // Shows that the loops really visited the skills; it has to be changed whenever an active
    // skill is added or removed.
    EXPECT_EQ(skills, 48);
}

TEST_F(SkillLooks, EveryNamedAssetExists) {
    std::set<std::string> meshes;
    for (const auto& [key, stem] : Vfx3D::MESHES)
        meshes.insert(key);
    // Accepted as a mesh name in addition to the keys of the MESHES table.
    meshes.insert("plane");
    const eng::Json& presets = eng::jget(looks, "presets");
    // Names are given without folder or extension: "ring" would mean art/fx/ring.png. The type is
    // tested first, because get() throws on anything but a string.
    auto tex_ok = [](const eng::Json& v) {
        return v.is_string() && eng::Content::exists("art/fx/" + v.get<std::string>() + ".png");
    };
    int layers = 0;
    auto check_layer = [&](const std::string& who, const eng::Json& L, bool in_preset) {
        ++layers;
        // A layer given as plain text is just the name of a preset, with nothing more to check.
        if (L.is_string()) {
            EXPECT_TRUE(presets.contains(L.get<std::string>())) << who << ": " << L;
            return;
        }
        // A failed ASSERT leaves only this lambda, so the walk goes on with the remaining layers.
        ASSERT_TRUE(L.is_object()) << who;
        if (L.contains("use")) {
            EXPECT_FALSE(in_preset) << who << ": a preset's \"use\" is never followed";
            EXPECT_TRUE(presets.contains(eng::jstr(L, "use"))) << who << ": " << L["use"];
        }
        for (const char* k : {"tex", "bill", "ntex"})
            if (L.contains(k)) {
                EXPECT_TRUE(tex_ok(L[k])) << who << ": " << k << " " << L[k];
            }
        if (L.contains("mesh")) {
            EXPECT_TRUE(meshes.count(eng::jstr(L, "mesh"))) << who << ": " << L["mesh"];
        }
        if (L.contains("parts")) {
            EXPECT_TRUE(Vfx3D::PRESETS.contains(eng::jstr(L, "parts"))) << who << ": " << L["parts"];
            EXPECT_FALSE(L.contains("len")) << who << ": \"len\" on a particle layer";
        }
    };
    for (auto it = presets.begin(); it != presets.end(); ++it)
        check_layer("preset " + it.key(), it.value(), true);
    // A std::function, because the lambda has to call itself by name for nested looks.
    std::function<void(const std::string&, const eng::Json&)> check_look = [&](const std::string& who,
                                                                               const eng::Json& lk) {
        ASSERT_TRUE(lk.is_object()) << who;
        for (const char* k : {"circle", "ground", "tex", "tex2", "slash_tex", "arc_tex", "spike_tex"})
            if (lk.contains(k)) {
                EXPECT_TRUE(tex_ok(lk[k])) << who << ": " << k << " " << lk[k];
            }
        if (lk.contains("parts")) {
            EXPECT_TRUE(Vfx3D::PRESETS.contains(eng::jstr(lk, "parts"))) << who;
        }
        const eng::Json& fx = eng::jget(lk, "fx");
        for (auto k = fx.begin(); k != fx.end(); ++k) {
            // A mistyped kind would otherwise go unnoticed, as its layers would simply never be
            // asked for.
            EXPECT_TRUE(styles().count(k.key())) << who << ": fx for kind " << k.key();
            for (const eng::Json& L : k.value())
                check_layer(who + " " + k.key(), L, false);
        }
        // The "auto" part and each "by_kind" entry are looks in their own right, with textures and
        // layers of their own, so they go through the same check. The recursion ends at a look
        // that has neither.
        for (const char* sub : {"auto", "by_kind"}) {
            const eng::Json& s = eng::jget(lk, sub);
            if (std::string(sub) == "auto" && s.is_object()) check_look(who + " auto", s);
            if (std::string(sub) == "by_kind")
                for (auto b = s.begin(); b != s.end(); ++b)
                    check_look(who + " " + b.key(), b.value());
        }
    };
    for (const char* group : {"classes", "skills"}) {
        const eng::Json& g = eng::jget(looks, group);
        for (auto it = g.begin(); it != g.end(); ++it)
            check_look(it.key(), it.value());
    }
    // Guards against a walk that passes because it found next to nothing to check.
    EXPECT_GT(layers, 100);
}

} // namespace
