// Vfx3D kinds: the timing, sizes and fades of the base kinds and their shared
// pieces, read from the pieces after running the steps at a chosen k.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "effects/vfx3d.hpp"
#include "engine/core/core.hpp"
#include "engine/io/content.hpp"
#include "support/temp_dir.hpp"
#include "world/world3d_view.hpp"

using tol::Vfx3D;

namespace {

// Checks the size, opacity and visibility of the Vfx3D kinds by running their animation steps
// directly at chosen moments, with no frames, so nothing ages or is freed in between. The fixture
// puts a small look file of its own in front of the packaged one; make() spawns an effect that
// finds its style there through the "skill" prop. at() and at_s() then run the steps, and pieces()
// lists the effect's geometry children. Tests address pieces by their index in that list, so a
// builder that adds or reorders pieces changes what they read.
void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// One bright and one dim colour, to get both outcomes of the luminance rule for dark copies.
// make() takes the dim one unless told otherwise.
const eng::Color LIGHT{1.0f, 1.0f, 0.8f}, DARK{0.25f, 0.1f, 0.6f};

class VfxKinds : public ::testing::Test {
  protected:
    eng::test::TempDir dir{"tol-vfxk-"};
    eng::SceneTree tree;

    void SetUp() override {
        write(dir.path / "data/skill_vfx.json", R"({"skills": {
          "orb": {"style": "orb"}, "zap": {"style": "lightning"}, "punch": {"style": "punch"},
          "gravity": {"style": "gravity"}, "orbital": {"style": "orbital"}, "aura": {"style": "aura"},
          "holy": {"style": "holy"}, "psi": {"style": "psi"}, "quiet": {"no_burst": true}}})");
        write(dir.path / "data/classes.json", R"({"classes": {}})");
        eng::Content::add_overlay(dir.str());
        // Has to come after the overlay is added and before the first spawn, or looks cached by an
        // earlier test would be used instead.
        Vfx3D::reset_caches();
        Vfx3D::install_kinds();
        // Vfx3D::spawn() is given no parent; the view in the tree is where its effects go.
        tree.root()->add<tol::World3DView>();
    }
    void TearDown() override {
        Vfx3D::builders.clear();
        Vfx3D::layer_builder = nullptr;
        // The content goes back first and the caches are dropped after it, so nothing read from
        // the overlay stays cached for later tests.
        eng::Content::reset_to_defaults();
        Vfx3D::reset_caches();
    }

    static Vfx3D* make(const std::string& kind, eng::Json props, const eng::Color& c = DARK) {
        props["color"] = {c.r, c.g, c.b};
        return Vfx3D::spawn(kind, {0, 0}, props);
    }
    // Steps take both the share of life and the time in seconds. A negative `t` means it is worked
    // out from k: 0.5 with a life of 2 gives 1 s.
    static void at(Vfx3D* fx, double k, double t = -1.0) {
        for (const Vfx3D::Step& s : fx->_anims)
            s(k, t < 0.0 ? k * fx->life : t);
    }
    static void at_s(Vfx3D* fx, double t) { at(fx, fx->k_at(t), t); }
    static std::vector<eng::GeometryInstance3D*> pieces(Vfx3D* fx) {
        std::vector<eng::GeometryInstance3D*> out;
        // Direct children only, so a dark "Under" copy, which hangs below its own piece, is not
        // counted.
        for (eng::Node* n : fx->get_children())
            if (auto* g = dynamic_cast<eng::GeometryInstance3D*>(n)) out.push_back(g);
        return out;
    }
    static float alpha(eng::GeometryInstance3D* p) {
        // The fallback of -1 keeps a missing "alpha" from passing as fully transparent.
        return p->material_override()->uniform_as<float>("alpha", -1.0f);
    }
    // Size along the piece's first axis in m (facing pieces), and in px (ground pieces, any turn).
    static float size_m(eng::Node3D* p) { return glm::length(p->transform().basis[0]); }
    static double ground_px(eng::Node3D* p) {
        const glm::vec3 a = p->transform().basis[0];
        // Depth on the ground looks shortened on screen, so z is scaled by SIN_E before the length
        // is taken; otherwise the same mark would measure differently when turned.
        return Vfx3D::PPU * std::hypot(double(a.x), a.z * Vfx3D::SIN_E);
    }
};

TEST_F(VfxKinds, TelegraphFillGrowsFromFivePercentToTheWholeCircle) {
    Vfx3D* fx = make("telegraph", {{"radius", 60}, {"life", 0.8}});
    const auto ps = pieces(fx);
    ASSERT_GE(ps.size(), 3u);
    const double full = 2.0 * 60;
    // The share is k itself but never under 0.05, so k = 0.02 still gives 5 %. For a full width of
    // 120 px that is 6 px, and 60 px at k = 0.5.
    const std::pair<double, double> table[] = {{0.0, 0.05}, {0.02, 0.05}, {0.5, 0.5}, {1.0, 1.0}};
    for (auto [k, share] : table) {
        at(fx, k);
        EXPECT_NEAR(ground_px(ps[1]), full * share, 1e-3) << k;
        EXPECT_NEAR(ground_px(ps[0]), 2.1 * 60, 1e-3) << "the rim stays";
        EXPECT_FLOAT_EQ(alpha(ps[1]), 0.7f);
        EXPECT_NEAR(alpha(ps[2]), 0.45 + 0.45 * k, 1e-5);
    }
}

TEST_F(VfxKinds, BoltHeadAndTailGoOnArrivalAndTheHitGrows) {
    for (const char* skill : {"", "orb"}) {
        Vfx3D* fx = make("bolt", {{"to", {240, 0}}, {"life", 0.16}, {"skill", skill}});
        // The flight time of 0.16 s is stretched to a life of 0.30 s, which leaves room for the
        // hit after arrival. Arrival is therefore at k = 0.16 / 0.30, about 0.53.
        ASSERT_NEAR(fx->life, 0.30, 1e-9);
        const double trav = 0.16 / 0.30;
        const auto ps = pieces(fx); // head, hit, tail
        ASSERT_EQ(ps.size(), 3u) << skill;
        struct Row {
            double k;
            float head, tail, hit, hit_size;
        };
        // Head and tail switch off exactly at arrival, when the hit appears. Halfway from there to
        // the end the hit is half faded and has grown from 0.6 to 1.1 m, on its way to 1.6.
        const Row rows[] = {{0.0, 1, 1, 0, 0.6f},
                            {trav - 0.01, 1, 1, 0, 0.6f},
                            {trav, 0, 0, 1, 0.6f},
                            {trav + (1 - trav) / 2, 0, 0, 0.5f, 1.1f},
                            {1.0, 0, 0, 0, 1.6f}};
        for (const Row& r : rows) {
            at(fx, r.k);
            EXPECT_FLOAT_EQ(alpha(ps[0]), r.head) << skill << " k " << r.k;
            EXPECT_FLOAT_EQ(alpha(ps[2]), r.tail) << skill << " k " << r.k;
            EXPECT_NEAR(alpha(ps[1]), r.hit, 1e-5) << skill << " k " << r.k;
            EXPECT_NEAR(size_m(ps[1]), r.hit_size, 1e-4) << skill << " k " << r.k;
        }
    }
}

TEST_F(VfxKinds, LightningBoltSharesOnePathBetweenCoreAndGlow) {
    Vfx3D* fx = make("bolt", {{"to", {300, 40}}, {"life", 0.2}, {"skill", "zap"}});
    const auto ps = pieces(fx); // head, hit, core, glow
    ASSERT_EQ(ps.size(), 4u);
    auto* core = dynamic_cast<eng::MeshInstance3D*>(ps[2]);
    auto* glow = dynamic_cast<eng::MeshInstance3D*>(ps[3]);
    const auto& a = core->mesh()->surface_arrays(0).vertices;
    const auto& b = glow->mesh()->surface_arrays(0).vertices;
    ASSERT_EQ(a.size(), b.size());
    // Vertices come in pairs, one on each side of the path, so the sum of a pair is twice its
    // centre point. Comparing sums ignores that the two ribbons may differ in width.
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) // the centre lines match
        EXPECT_LT(glm::length((a[i] + a[i + 1]) - (b[i] + b[i + 1])), 1e-4f);
    EXPECT_FLOAT_EQ(glow->sorting_offset(), 0.1f);
}

TEST_F(VfxKinds, ShieldAndBuffFadeToZeroExactlyAtTheEndOfLife) {
    // From very short to long lives, since a fade of fixed length and one tied to the life would
    // behave differently at the two ends.
    for (double life : {0.5, 2.0, 8.0, 20.0}) {
        for (const char* kind : {"shield", "buff"}) {
            Vfx3D* fx = make(kind, {{"life", life}});
            ASSERT_DOUBLE_EQ(fx->life, life);
            eng::GeometryInstance3D* main = pieces(fx)[0];
            at_s(fx, life);
            EXPECT_FLOAT_EQ(alpha(main), 0.0f) << kind << " " << life;
            at_s(fx, life * 0.5);
            EXPECT_GT(alpha(main), 0.3f) << kind << " " << life;
        }
    }
}

TEST_F(VfxKinds, ShieldPopsInOverPointOneEightAndBuffOverPointThreeSeconds) {
    Vfx3D* sh = make("shield", {{"life", 5.0}});
    eng::GeometryInstance3D* cap = pieces(sh)[0];
    Vfx3D* bf = make("buff", {{"life", 5.0}});
    eng::GeometryInstance3D* rune = pieces(bf)[0];
    const struct {
        // A rune size of -1 skips that check: at 0.18 s the shield has settled but the buff is
        // still shrinking from 112 to 70 px.
        double t, cap_scale, rune_px;
    } rows[] = {{0.0, 1.35, 112}, {0.18, 1.0, -1}, {0.3, 1.0, 70}, {1.0, 1.0, 70}};
    for (const auto& r : rows) {
        at_s(sh, r.t);
        EXPECT_NEAR(glm::length(cap->transform().basis[1]), r.cap_scale, 1e-5) << r.t;
        EXPECT_NEAR(cap->transform().origin.y, 1.05f, 1e-6);
        at_s(bf, r.t);
        if (r.rune_px > 0) {
            EXPECT_NEAR(ground_px(rune), r.rune_px, 1e-3) << r.t;
        }
    }
}

TEST_F(VfxKinds, CastBurstIsOverAfterThreeQuartersOfASecondWhateverTheBuffLasts) {
    // 0.45 s is almost half of the first life but only about 2 % of the second, so a burst timed
    // by the share of life would fail one of them.
    for (double life : {1.0, 20.0}) {
        Vfx3D* fx = make("buff", {{"life", life}});
        const auto ps = pieces(fx); // rune, ring, dark ring, column, rays, shock, glow, particles...
        ASSERT_GE(ps.size(), 8u);
        at_s(fx, 0.3);
        // Pieces 1 to 6 are the burst. Piece 0, the rune, belongs to the buff itself and is left
        // out.
        for (int i = 1; i <= 6; ++i)
            EXPECT_TRUE(ps[std::size_t(i)]->is_visible()) << life << " piece " << i;
        at_s(fx, 0.45); // the flash lasts about 0.4 s for any life
        for (int i = 4; i <= 6; ++i)
            EXPECT_FALSE(ps[std::size_t(i)]->is_visible()) << life << " piece " << i;
        EXPECT_TRUE(ps[1]->is_visible());
        at_s(fx, 0.76);
        for (int i = 1; i <= 6; ++i)
            EXPECT_FALSE(ps[std::size_t(i)]->is_visible()) << life << " piece " << i;
    }
    Vfx3D* quiet = make("buff", {{"life", 3.0}, {"skill", "quiet"}});
    EXPECT_EQ(pieces(quiet).size(), 2u); // rune and motes
}

TEST_F(VfxKinds, SlashAndHealRadiusFloors) {
    auto arc_width = [&](double r) {
        Vfx3D* fx = make("slash", {{"radius", r}, {"angle", 0.0}});
        auto* arc = dynamic_cast<eng::MeshInstance3D*>(pieces(fx)[0]);
        // Read from the mesh bounds, as the radius of the arc is built into its vertices.
        return arc->mesh()->aabb().size.x;
    };
    // Radii under 18 px are raised to 18, so 4 gives the same arc.
    EXPECT_FLOAT_EQ(arc_width(4), arc_width(18));
    EXPECT_GT(arc_width(30), arc_width(18) * 1.5f);
    auto mark = [&](double r) {
        Vfx3D* fx = make("heal", {{"radius", r}, {"life", 1.0}});
        at(fx, 1.0);
        return ground_px(pieces(fx)[0]);
    };
    // The heal mark has its own floor of 24 px and ends at 1.05 times its diameter, 50.4 px.
    EXPECT_FLOAT_EQ(mark(5), mark(24));
    EXPECT_NEAR(mark(24), 2 * 24 * 1.05, 1e-3);
    EXPECT_GT(mark(40), mark(24));
    // The ring takes its radius as given.
    Vfx3D* ring = make("ring", {{"radius", 5}});
    at(ring, 1.0);
    // No floor here: a radius of 5 ends at 12 px, 1.2 times the diameter.
    EXPECT_NEAR(ground_px(pieces(ring)[0]), 2 * 5 * 1.2, 1e-3);
    // A punch is one impact: rays and a ring.
    EXPECT_EQ(pieces(make("slash", {{"angle", 0.0}, {"skill", "punch"}})).size(), 2u);
}

TEST_F(VfxKinds, GroundMarksGetDarkCopiesByLuminance) {
    auto has_under = [](eng::GeometryInstance3D* p) { return p->find_child("Under", false) != nullptr; };
    EXPECT_TRUE(has_under(pieces(make("heal", {}, LIGHT))[0]));
    EXPECT_FALSE(has_under(pieces(make("heal", {}, DARK))[0]));
    // Asked for: dark, whatever the colour.
    Vfx3D* fx = make("zzz", {}, DARK);
    // Called by hand on an effect of an unknown kind, so the new mark is the last piece whatever
    // else is there. The final argument asks for the dark copy.
    fx->_ground_mark("cracks", 80, 1.0, 0.0, 0.0, 0.45, true);
    auto* mark = pieces(fx).back();
    ASSERT_TRUE(has_under(mark));
    at(fx, 0.5);
    auto* under = dynamic_cast<eng::GeometryInstance3D*>(mark->find_child("Under", false));
    // The copy has to fade together with its mark, or a dark shape would stay behind on the
    // ground.
    EXPECT_FLOAT_EQ(alpha(under), alpha(mark));
    EXPECT_EQ(under->material_override()->render_priority(), -1);
    // The copy's position is relative to the mark, so the two heights are added to get its height
    // above the ground.
    EXPECT_NEAR(mark->transform().origin.y + under->transform().origin.y, 0.045f, 1e-6);
}

TEST_F(VfxKinds, StylesAddTheirPieces) {
    const struct {
        const char* kind;
        const char* skill;
        std::size_t pieces;
    } rows[] = {
        {"telegraph", "", 3},  {"telegraph", "orbital", 4}, {"telegraph", "gravity", 4}, {"shield", "", 1},
        {"shield", "holy", 2}, {"shield", "psi", 2},        {"buff", "aura", 10},
    };
    // The telegraph and shield styles each add one piece to the plain kind. The aura's ten include
    // the cast burst, since its look does not switch that off.
    for (const auto& r : rows)
        EXPECT_EQ(pieces(make(r.kind, {{"skill", r.skill}, {"life", 2.0}})).size(), r.pieces)
            << r.kind << " " << r.skill;
}

TEST_F(VfxKinds, StepsNeverCreateOrFreePieces) {
    for (const char* kind : {"slash", "ring", "telegraph", "bolt", "heal", "shield", "buff"}) {
        Vfx3D* fx = make(kind, {{"to", {100, 0}}, {"life", 1.5}, {"angle", 0.3}});
        // Counts all children, not just geometry. Steps run again and again over a life, so one
        // that created a piece would pile them up, and one that freed a piece could leave other
        // steps holding a dead pointer.
        const int n = fx->child_count();
        for (double k : {0.0, 0.3, 0.7, 1.0})
            at(fx, k);
        EXPECT_EQ(fx->child_count(), n) << kind;
    }
}

} // namespace
