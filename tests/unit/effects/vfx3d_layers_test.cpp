// Vfx3D data layers: how "fx" entries resolve and how each sort of layer is
// built and animated.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "effects/vfx3d.hpp"
#include "engine/core/core.hpp"
#include "engine/io/content.hpp"
#include "scene/fx.hpp"
#include "support/temp_dir.hpp"
#include "world/world3d_view.hpp"

using tol::Vfx3D;

namespace {

// Makes the missing parent folders first, since an ofstream creates no directories and a failed
// open would pass without an exception. The temporary stream closes at the end of the statement,
// so the text is written before the caller goes on.
void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Each test gets its own content overlay, tree and view. with() spawns an effect and hands the
// layers to layer_builder itself, pieces() lists the geometry that came out and at() runs the
// steps for a chosen k. No frame of the tree is run here, so effects move only through at().
class VfxLayers : public ::testing::Test {
  protected:
    eng::test::TempDir dir{"tol-vfxl-"};
    eng::SceneTree tree;
    tol::World3DView* view = nullptr;

    void SetUp() override {
        write(dir.path / "data/skill_vfx.json", R"({
          "presets": {"glow": {"mesh": "plane", "s0": 2},
                      "chained": {"use": "glow", "bill": "flare"}},
          "skills": {}})");
        write(dir.path / "data/classes.json", R"({"classes": {}})");
        eng::Content::add_overlay(dir.str());
        // Follows add_overlay() so that presets kept from an earlier test are dropped and the next
        // look-up reads this folder's file.
        Vfx3D::reset_caches();
        Vfx3D::install_kinds();
        // Has to come after install_kinds(), which could otherwise fill the table again.
        // layer_builder stays as it is, because with() calls it.
        Vfx3D::builders.clear(); // layers only
        view = tree.root()->add<tol::World3DView>();
    }
    void TearDown() override {
        // layer_builder and the caches are static and outlive the fixture. The caches are reset
        // after the overlay is gone, so the next test does not see presets from this folder.
        Vfx3D::layer_builder = nullptr;
        eng::Content::reset_to_defaults();
        Vfx3D::reset_caches();
    }

    // An effect of `kind` with only the given layers built on it.
    static Vfx3D* with(const eng::Json& layers, eng::Json props = eng::Json::object(),
                       const std::string& kind = "blast") {
        // The default is a light colour, which the "under" rows of EdgeCases need to get their
        // dark copy; the row with 0.2, 0.3, 0.9 gets none.
        if (!props.contains("color")) props["color"] = {1.0, 0.95, 0.8};
        props["life"] = 1.0;
        Vfx3D* fx = Vfx3D::spawn(kind, {0, 0}, props);
        for (const eng::Json& l : layers)
            Vfx3D::layer_builder(*fx, l);
        return fx;
    }
    // Gives each step k and the matching seconds, k times life, and leaves the effect's own clock
    // alone.
    static void at(Vfx3D* fx, double k) {
        for (const Vfx3D::Step& s : fx->_anims)
            s(k, k * fx->life);
    }
    // Takes direct children only, in child order. Instanced copies share one node, so six copies
    // count as one piece.
    static std::vector<eng::Node3D*> pieces(Vfx3D* fx) {
        std::vector<eng::Node3D*> out;
        for (eng::Node* n : fx->get_children())
            if (auto* g = dynamic_cast<eng::GeometryInstance3D*>(n)) out.push_back(g);
        return out;
    }
};

// Pieces and steps are counted apart because they need not match: three bolts make six pieces but
// three steps, while a flash makes three pieces moved by one step. A layer that is refused adds
// neither.
TEST_F(VfxLayers, EdgeCases) {
    const eng::Json aimed = {{"angle", 0.5}};
    const struct {
        const char* what;
        // The outer braces make the list and the inner ones the entry. With one pair less, the
        // loop in with() would walk over the values of a single entry.
        eng::Json layers;
        eng::Json props;
        std::size_t pieces;
        std::size_t steps;
    } rows[] = {
        {"a shake with parts is a shake only", {{{"shake", 2.0}, {"parts", "sparks"}}}, {}, 0, 1},
        {"the first key in the order wins", {{{"flash", 1.0}, {"bolts", 2}}}, {}, 3, 1},
        {"need_aim without angle", {{{"mesh", "plane"}, {"need_aim", true}}}, {}, 0, 0},
        {"need_aim with angle", {{{"mesh", "plane"}, {"need_aim", true}}}, aimed, 1, 1},
        {"a text naming no preset", {"nothing"}, {}, 0, 0},
        {"a text naming a preset", {"glow"}, {}, 1, 1},
        {"use of no preset keeps its own keys", {{{"use", "nothing"}, {"bill", "flare"}}}, {}, 1, 1},
        {"a use inside a preset is not followed", {"chained"}, {}, 1, 1},
        {"an unknown mesh", {{{"mesh", "teapot"}}}, {}, 0, 0},
        {"a number entry", {3}, {}, 0, 0},
        {"bolts: a core and a glow each", {{{"bolts", 3}}}, {}, 6, 3},
        {"a flash is three pieces", {{{"flash", 1.0}}}, {}, 3, 1},
        {"copies are one instanced set", {{{"mesh", "plane"}, {"n", 6}}}, {}, 1, 1},
        {"a dark copy under a light single mesh", {{{"mesh", "plane"}, {"under", true}}}, {}, 2, 1},
        {"no dark copy for a quad", {{{"bill", "flare"}, {"under", true}}}, {}, 1, 1},
        {"no dark copy for copies", {{{"mesh", "plane"}, {"n", 3}, {"under", true}}}, {}, 1, 1},
        {"no dark copy for a dark colour",
         {{{"mesh", "plane"}, {"under", true}}},
         {{"color", {0.2, 0.3, 0.9}}},
         1,
         1},
    };
    for (const auto& r : rows) {
        Vfx3D* fx = with(r.layers, r.props);
        EXPECT_EQ(pieces(fx).size(), r.pieces) << r.what;
        EXPECT_EQ(fx->_anims.size(), r.steps) << r.what;
    }
}

TEST_F(VfxLayers, PresetResolution) {
    Vfx3D fx;
    EXPECT_EQ(fx._preset("glow"), (eng::Json{{"mesh", "plane"}, {"s0", 2}}));
    // The preset gives mesh "plane" and s0 2; the entry's s0 3 then replaces the 2, t0 is added
    // and "use" itself is dropped.
    EXPECT_EQ(fx._preset({{"use", "glow"}, {"s0", 3}, {"t0", 0.2}}),
              (eng::Json{{"mesh", "plane"}, {"s0", 3}, {"t0", 0.2}}));
    // Only the named preset is copied; its own "use" goes with the entry's.
    EXPECT_EQ(fx._preset({{"use", "chained"}}), (eng::Json{{"bill", "flare"}}));
    EXPECT_EQ(fx._preset({{"use", "nothing"}, {"n", 2}}), (eng::Json{{"n", 2}}));
    EXPECT_TRUE(fx._preset("nothing").empty());
    EXPECT_TRUE(fx._preset(eng::Json::array()).empty());
}

// With t0 0.5 and t1 0.3 the window becomes 0.5 to 0.501, start included: k 0.5009 still shows the
// piece and 0.5011 hides it.
TEST_F(VfxLayers, AWindowWithEndBeforeStartIsAThousandthWide) {
    Vfx3D* fx = with({{{"mesh", "plane"}, {"t0", 0.5}, {"t1", 0.3}}});
    eng::Node3D* p = pieces(fx)[0];
    const std::pair<double, bool> table[] = {{0.499, false}, {0.5, true}, {0.5009, true}, {0.5011, false}};
    for (auto [k, on] : table) {
        at(fx, k);
        EXPECT_EQ(p->is_visible(), on) << k;
    }
}

TEST_F(VfxLayers, RingCopiesFaceTheCentre) {
    for (bool face : {true, false}) {
        // "aim" and "gz" are off so that the frame neither turns nor stretches the ring, and the
        // directions can be compared as they are.
        Vfx3D* fx = with({{{"mesh", "plane"},
                           {"n", 4},
                           {"ar", 1.0},
                           {"abs", true},
                           {"aim", false},
                           {"gz", false},
                           {"face", face}}});
        at(fx, 0.5);
        auto* node = dynamic_cast<eng::MultiMeshInstance3D*>(pieces(fx)[0]);
        ASSERT_NE(node, nullptr);
        for (int i = 0; i < 4; ++i) {
            const eng::Transform3D& x = node->multimesh()->instance_transform(i);
            // The height is left out, as only the direction on the ground counts. A copy at the
            // centre would have no direction, so the ring needs a radius above zero.
            const glm::vec3 out = glm::normalize(glm::vec3(x.origin.x, 0, x.origin.z));
            const glm::vec3 ax = glm::normalize(x.basis[0]);
            if (face)
                EXPECT_NEAR(glm::dot(ax, out), 1.0f, 1e-4) << i; // the same side to the centre
            else
                EXPECT_NEAR(glm::dot(ax, glm::vec3(1, 0, 0)), 1.0f, 1e-4) << i;
        }
    }
}

TEST_F(VfxLayers, SlenStretchesSingleCopiesOnly) {
    const eng::Json props = {{"length", 240}, {"angle", 0.0}};
    Vfx3D* one = with({{{"mesh", "plane"}, {"slen", true}, {"aim", false}}}, props, "beam");
    at(one, 0.5);
    EXPECT_NEAR(pieces(one)[0]->transform().basis[0].x, 10.0f, 1e-4); // 240 px = 10 m
    // The same layer with n 2: its copies keep their x length of 1 although the effect is still
    // 240 px long.
    Vfx3D* many = with({{{"mesh", "plane"}, {"slen", true}, {"aim", false}, {"n", 2}}}, props, "beam");
    at(many, 0.5);
    auto* node = dynamic_cast<eng::MultiMeshInstance3D*>(pieces(many)[0]);
    EXPECT_NEAR(node->multimesh()->instance_transform(0).basis[0].x, 1.0f, 1e-4);
}

TEST_F(VfxLayers, LayerFrameTurnsWithTheAimAndShowsGroundCirclesRound) {
    Vfx3D* fx = with({}, {{"angle", 1.5707963}}, "cone");
    const glm::vec3 p = fx->_frame_pos({1, 0, 0}, eng::Json::object());
    // A quarter turn on screen: straight down the canvas, stretched along z.
    EXPECT_NEAR(p.x, 0.0f, 1e-5);
    // The turn happens on the canvas, where depth looks shorter by SIN_E, so one unit down the
    // screen is 1 / 0.6428 = 1.556 on the ground.
    EXPECT_NEAR(p.z, 1.0 / Vfx3D::SIN_E, 1e-4);
    const glm::vec3 q = fx->_frame_pos({0, 0, 1}, {{"aim", false}, {"gz", false}});
    EXPECT_EQ(q, glm::vec3(0, 0, 1));
    // No length was passed, so the 200 px are the effect's own; without "len" the factor is a
    // plain 1.
    EXPECT_NEAR(fx->xlen_of({{"len", true}}), 200 / Vfx3D::PPU, 1e-9);
    EXPECT_EQ(fx->xlen_of({}), 1.0);
}

// Times inside the layer run on kl = (k - 0.2) / 0.4, so "fin" 0.1 ends at k 0.24 and "fout" acts
// in the later part of the window.
TEST_F(VfxLayers, MeshLayerFadesOverItsWindowAndPops) {
    Vfx3D* fx = with({{{"mesh", "plane"},
                       {"t0", 0.2},
                       {"t1", 0.6},
                       {"fin", 0.1},
                       {"fout", 0.5},
                       {"pop", 1.0},
                       {"alpha", 0.8}}});
    auto* p = dynamic_cast<eng::GeometryInstance3D*>(pieces(fx)[0]);
    // The fallback of -1 makes a missing uniform fail the test, where 0 could pass for a faded
    // piece.
    auto a = [&] { return p->material_override()->uniform_as<float>("alpha", -1.0f); };
    auto inten = [&] { return p->material_override()->uniform_as<float>("intensity", -1.0f); };
    const float i0 = float(2.4 * Vfx3D::GLOW_GAIN);
    at(fx, 0.2);
    EXPECT_FLOAT_EQ(a(), 0.0f);
    EXPECT_NEAR(inten(), 2 * i0, 1e-5);
    at(fx, 0.25); // kl 0.125: faded in
    EXPECT_NEAR(a(), 0.8f, 1e-5);
    at(fx, 0.3); // kl 0.25: the pop is over
    EXPECT_NEAR(inten(), i0, 1e-5);
    at(fx, 0.6);
    EXPECT_NEAR(a(), 0.0f, 1e-5);
}

TEST_F(VfxLayers, AShakeFiresOnceAtItsStartAndHalvedForRemoteCasts) {
    view->cam->set_position(glm::vec3(0.0f, 51.42300877f, 61.28355545f)); // focus on the origin
    // A new node starts with no shake, so an amount read from it comes from the steps run since.
    // The old one goes first, or two children would carry the name "Fx".
    auto fresh_fx = [&] {
        if (eng::Node* old = tree.root()->find_child("Fx", false)) tree.root()->remove_child(old);
        auto* fx = tree.root()->add<tol::Fx>();
        fx->set_name("Fx");
        return fx;
    };
    for (bool remote : {false, true}) {
        tol::Fx* shake = fresh_fx();
        Vfx3D* fx = with({{{"shake", 4.0}, {"t0", 0.3}}}, {{"remote", remote}});
        at(fx, 0.2);
        EXPECT_FLOAT_EQ(shake->shake_amount(), 0.0f) << remote;
        at(fx, 0.3);
        EXPECT_NEAR(shake->shake_amount(), (remote ? 2.0f : 4.0f) * 0.7f, 1e-4f) << remote;
        // The start at k 0.3 has been passed already. If the step fired again at 0.6, the new node
        // would show it.
        shake = fresh_fx();
        at(fx, 0.6);
        EXPECT_FLOAT_EQ(shake->shake_amount(), 0.0f) << remote;
    }
}

} // namespace
