// World3DView's look: outline levels, sway words, figure and prop shadows,
// the map ground and its detail layers, the mip cache and the fade push.
#include <cmath>
#include <set>

#include "engine/canvas/canvas.hpp"
#include "map_fixture.hpp"
#include "world/graphics.hpp"

using tol::World3DView;
using tol::testing::MapFixture;

namespace {

using WorldLook = MapFixture;

// Gives a new material on each call, so an outline or uniform set on one test material can't show
// up on another.
eng::MaterialRef unlit() {
    return std::make_shared<eng::Material>(eng::Shader::load("unlit_tex"));
}

// chain_ink hangs an outline on a material as its next pass. Materials chained once are
// remembered, so a later set_ink_level takes their outlines off or puts them back without another
// chain_ink call.
TEST_F(WorldLook, OutlineLevelsChainOnlyTheWantedKinds) {
    // Level 2 draws all four kinds, so the outline is attached at once and next_pass() can be
    // compared with the returned material.
    World3DView::set_ink_level(2);
    std::map<std::string, eng::MaterialRef> m;
    for (const char* kind : {"actor", "prop", "armour", "prop_fade"}) {
        m[kind] = unlit();
        const eng::MaterialRef ink = World3DView::chain_ink(m[kind], kind);
        EXPECT_EQ(m[kind]->next_pass(), ink) << kind;
        EXPECT_EQ(m[kind]->get_meta_as<std::string>("ink_kind"), kind);
        EXPECT_EQ(ink->shader()->name(),
                  std::string(kind) == "prop_fade" ? "ink_outline_fade" : "ink_outline");
    }
    EXPECT_FLOAT_EQ(m["armour"]->next_pass()->uniform_as<float>("width_px"), 1.5f);
    // Shared per kind unless the caller asks for its own, which chains `after`.
    EXPECT_EQ(World3DView::chain_ink(unlit(), "actor"), m["actor"]->next_pass());
    const eng::MaterialRef after = unlit(), own = unlit();
    // The own outline sits between the two: own, then own_ink, then after.
    const eng::MaterialRef own_ink = World3DView::chain_ink(own, "prop", true, after);
    EXPECT_NE(own_ink, m["prop"]->next_pass());
    EXPECT_EQ(own_ink->next_pass(), after);

    struct Level {
        int level;
        std::set<std::string> drawn;
    };
    // The steps go 2, 1, 0, 2, so outlines are first taken off and then restored on the same
    // materials. Armour keeps its outline at level 0 although ink_on is false there, so ink_on
    // doesn't tell whether a given material is outlined.
    for (const Level& l : {Level{1, {"actor", "armour"}}, Level{0, {"armour"}},
                           Level{2, {"actor", "prop", "armour", "prop_fade"}}}) {
        World3DView::set_ink_level(l.level);
        EXPECT_EQ(World3DView::ink_on, l.level > 0);
        for (const auto& [kind, mat] : m)
            EXPECT_EQ(mat->next_pass() != nullptr, l.drawn.count(kind) == 1)
                << kind << " at level " << l.level;
    }
    // An own outline that is not wanted leaves the caller's further pass.
    World3DView::set_ink_level(1);
    // Props aren't drawn at level 1, so own_ink drops out of the chain and own links straight to
    // after. Clearing next_pass instead would lose the caller's pass.
    EXPECT_EQ(own->next_pass(), after);
    // The same level again changes nothing.
    const auto version = m["actor"]->version();
    // An unchanged version shows that the material wasn't written to again, which comparing
    // next_pass alone would miss.
    World3DView::set_ink_level(1);
    EXPECT_EQ(m["actor"]->version(), version);
    World3DView::set_ink_level(2);
}

TEST_F(WorldLook, SwayByTheFirstWordOfTheFileNameAndTheWind) {
    struct Case {
        const char* path;
        double sway;
    };
    // The folder doesn't count, so tree_house/rock.glb stays still. Neither does a later word:
    // Dead_Tree_2 and street_tree get 0, and palm_tree gets the palm's 0.16.
    const std::vector<Case> cases = {
        {"models/props/fab/tree/Dead_Tree_2.glb", 0.0},
        {"models/x/grass_patch.glb", 0.06},
        {"models/x/palm_tree.glb", 0.16},
        {"models/tree_house/rock.glb", 0.0},
        {"models/x/kelp_bed.glb", 0.1},
        {"models/x/street_tree.glb", 0.0},
    };
    // At wind 1 the uniform equals the returned sway, so both can be checked against one number.
    World3DView::set_wind(1.0);
    std::vector<eng::MaterialRef> keep;
    for (const Case& c : cases) {
        keep.push_back(unlit());
        EXPECT_DOUBLE_EQ(World3DView::register_sway(keep.back(), c.path), c.sway) << c.path;
        EXPECT_NEAR(keep.back()->uniform_as<float>("sway"), c.sway, 1e-6) << c.path;
    }
    World3DView::set_wind(0.0);
    // Entry 2 is the palm, whose sway was 0.16; an entry that was 0 from the start would prove
    // nothing here.
    EXPECT_FLOAT_EQ(keep[2]->uniform_as<float>("sway"), 0.0f);
    // Registration doesn't keep a material alive: once the last references go, the count falls to
    // 0.
    keep.clear();
    EXPECT_EQ(World3DView::sway_count(), 0);
    auto later = unlit();
    // The return value is the plant's own sway whatever the wind, while the uniform holds the sway
    // under the wind now set, here 0.
    EXPECT_DOUBLE_EQ(World3DView::register_sway(later, "bush.glb"), 0.07);
    EXPECT_FLOAT_EQ(later->uniform_as<float>("sway"), 0.0f); // the current wind
    World3DView::set_wind(1.0);
    EXPECT_NEAR(later->uniform_as<float>("sway"), 0.07f, 1e-6);
    // An outlined plant gets an outline of its own that bends with it.
    World3DView::set_ink_level(2);
    auto plant = unlit(), rock = unlit();
    const eng::MaterialRef shared = World3DView::chain_ink(plant, "prop");
    World3DView::chain_ink(rock, "prop");
    // Both materials start on the shared prop outline. The fern has a sway, so it is moved to a
    // separate outline; the rock has none and keeps the shared one. Writing 0.07 to the shared
    // outline would make the rock's outline bend too.
    World3DView::register_sway(plant, "fern.glb");
    World3DView::register_sway(rock, "rock.glb");
    EXPECT_EQ(rock->next_pass(), shared);
    ASSERT_TRUE(plant->next_pass());
    EXPECT_NE(plant->next_pass(), shared);
    EXPECT_NEAR(plant->next_pass()->uniform_as<float>("sway"), 0.07f, 1e-6);
    EXPECT_FLOAT_EQ(shared->uniform_as<float>("sway"), 0.0f);
    // The fern's separate outline still follows the ink level as a prop: off at 1, back at 2.
    // After its return it must still receive wind changes.
    World3DView::set_ink_level(1);
    EXPECT_FALSE(plant->next_pass());
    World3DView::set_ink_level(2);
    World3DView::set_wind(0.0);
    EXPECT_FLOAT_EQ(plant->next_pass()->uniform_as<float>("sway"), 0.0f);
    World3DView::set_wind(1.0);
}

TEST_F(WorldLook, PropShadowsAreScaledInTheirOwnAxesThenTurned) {
    World3DView::set_shadow_level(2);
    // This one must leave no trace: the counts below are for the other three shadows.
    World3DView::add_prop_blob({0, 0}, 0.0, {0.2f, 3.0f}); // too thin: nothing
    World3DView::add_prop_blob({10, 20}, 0.0, {20.0f, 3.0f});
    World3DView::add_prop_blob({30, 20}, M_PI / 2, {20.0f, 3.0f}); // a wall turned 90 degrees
    World3DView::add_prop_blob({100, 20}, 0.0, {1.0f, 1.0f});      // another 64 m square
    // A frame runs between adding and reading, so the test doesn't rely on batches existing
    // straight after add_prop_blob.
    tree.frame(1.0 / 60.0);
    auto batches = under_props<eng::MultiMeshInstance3D>("PropBlobs");
    // The shadows at x 10 and 30 share a square and the one at x 100 has another, so three shadows
    // give two batches, the first with two instances.
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(view->prop_blob_batches.size(), 2u);
    const auto& mm = *batches[0]->multimesh();
    ASSERT_EQ(mm.instance_count(), 2);
    // The 2 x 2 m quad's corners: 18 m along x and 7.5 m along z at yaw 0.
    const eng::Transform3D a = mm.instance_transform(0);
    EXPECT_EQ(a.origin, glm::vec3(10, 0.025f, 20));
    // The quad is 2 m wide, so a transformed unit vector is half a side and is doubled to get the
    // full length.
    EXPECT_NEAR(glm::length(a.xform_dir({1, 0, 0})) * 2, 18.0f, 1e-4f);
    EXPECT_NEAR(glm::length(a.xform_dir({0, 0, 1})) * 2, 7.5f, 1e-4f);
    // Turned: the long side runs along z, the short along x.
    const eng::Transform3D b = mm.instance_transform(1);
    // The order of scaling and turning shows here. Scaling after the turn would stretch along the
    // world's axes and leave 7.5 m along z instead of 18. The absolute value leaves the direction
    // of the turn open.
    const glm::vec3 along = b.xform_dir({1, 0, 0}) * 2.0f;
    EXPECT_NEAR(std::abs(along.z), 18.0f, 1e-3f);
    EXPECT_NEAR(along.x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::abs((b.xform_dir({0, 0, 1}) * 2.0f).x), 7.5f, 1e-3f);
    EXPECT_TRUE(batches[0]->is_visible());
    // Prop shadows need level 2, while figure blobs are already shown at level 1, as the next test
    // has them.
    World3DView::set_shadow_level(1);
    EXPECT_FALSE(batches[0]->is_visible());
}

TEST_F(WorldLook, FigureBlobsShrinkAndFadeWithHeightAndFollowTheLevel) {
    World3DView::set_shadow_level(1);
    auto* fig = view->actors->add<eng::Node3D>("Figure");
    fig->set_position({3, 1.0f, 4});
    eng::MeshInstance3D* blob = World3DView::add_blob(fig, 1.0);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(World3DView::add_blob(nullptr, 1.0), nullptr);
    view->_update_blobs();
    EXPECT_NEAR(blob->global_position().x, 3.0f, 1e-4f);
    // The figure is 1 m up but its blob stays 0.03 m above the ground, so the height shows in size
    // and transparency alone.
    EXPECT_NEAR(blob->global_position().y, 0.03f, 1e-4f);
    EXPECT_NEAR(blob->global_transform().basis[0].x, 0.84f, 1e-4f);
    EXPECT_NEAR(blob->transparency(), 0.4f, 1e-4f);
    fig->set_position({3, 5.0f, 4});
    view->_update_blobs();
    // Five times the height doesn't mean five times the fade: transparency goes from 0.4 to 0.75
    // and scale from 0.84 to 0.7, so a figure 5 m up still has a faint blob.
    EXPECT_NEAR(blob->global_transform().basis[0].x, 0.7f, 1e-4f);
    EXPECT_NEAR(blob->transparency(), 0.75f, 1e-4f);
    // Level 0 hides them and stops moving them; back at 1 they are placed again.
    World3DView::set_shadow_level(0);
    EXPECT_FALSE(blob->is_visible());
    fig->set_position({8, 0.0f, 4});
    view->_update_blobs();
    // The figure is now at x 8; the blob still at 3 shows that the update skipped it.
    EXPECT_NEAR(blob->global_position().x, 3.0f, 1e-4f);
    World3DView::set_shadow_level(1);
    // Raising the level shows the blob at once, but it moves to the figure only at the next
    // _update_blobs.
    EXPECT_TRUE(blob->is_visible());
    view->_update_blobs();
    EXPECT_NEAR(blob->global_position().x, 8.0f, 1e-4f);
    EXPECT_NEAR(blob->transparency(), 0.0f, 1e-4f);
}

TEST_F(WorldLook, MapGroundKeepsFlatOrTurnsToDetail) {
    // The options node has to be in the tree before the ground is set: it takes its map_id from
    // the ground picture's name and sets hq on the detail material.
    auto* gfx = tree.root()->add<tol::Graphics>();
    // This map has a ground picture but no splat pictures, so it keeps the flat shader.
    picture("art/maps/flat1_ground.png");
    view->set_ground_metres(eng::Texture3D::load("art/maps/flat1_ground.png"), {100, 50});
    ASSERT_NE(view->ground, nullptr);
    EXPECT_EQ(view->ground->material_override()->shader()->name(), World3DView::GROUND_SHADER);
    EXPECT_EQ(gfx->map_id, "flat1");
    // A scale of 1 lays the picture once over the whole 100 x 50 m.
    const glm::vec2 once = view->ground->material_override()->uniform_as<glm::vec2>("uv_scale");
    EXPECT_EQ(once, glm::vec2(1.0f));

    picture("art/maps/rich_ground.png");
    picture("art/maps/rich_splat_a.png");
    picture("art/maps/rich_splat_b.png");
    picture("art/ground/rich/detail_snow.png");
    for (const std::string& t : World3DView::DETAIL_TYPES)
        picture("art/ground/detail_" + t + ".png");
    // No centre, no plaza; and --flat-ground keeps the flat ground.
    picture("art/maps/rich_plaza.png");
    // All the detail pictures exist by now, so the flag alone keeps the ground flat. It is static
    // and must be cleared before the detail checks.
    World3DView::flat_ground = true;
    view->set_ground_metres(eng::Texture3D::load("art/maps/rich_ground.png"), {200, 100});
    EXPECT_EQ(view->ground->material_override()->shader()->name(), World3DView::GROUND_SHADER);
    EXPECT_EQ(gfx->map_id, "rich");
    World3DView::flat_ground = false;
    view->set_ground_metres(eng::Texture3D::load("art/maps/rich_ground.png"), {200, 100},
                            eng::Json::object());
    const eng::MaterialRef m = view->ground->material_override();
    EXPECT_EQ(m->shader()->name(), World3DView::DETAIL_SHADER);
    EXPECT_EQ(m->uniform_as<glm::vec2>("map_size"), glm::vec2(200, 100));
    EXPECT_EQ(m->uniform_as<glm::vec4>("tile_a"), glm::vec4(4.5f, 5.0f, 5.0f, 7.0f));
    EXPECT_EQ(m->uniform_as<glm::vec4>("tile_b"), glm::vec4(8.0f, 6.0f, 8.0f, 3.5f));
    EXPECT_TRUE(m->uniform_as<eng::TextureRef>("d_snow"));
    // The snow layer comes from the map's own folder, ahead of the general art/ground one.
    EXPECT_EQ(m->uniform_as<eng::TextureRef>("d_snow")->resource_path(), "art/ground/rich/detail_snow.png");
    // The plaza picture exists, but the empty town object names no centre.
    EXPECT_FALSE(m->is_uniform_set("plaza_tex"));
    // The graphics options set the ground's quality on the new material.
    EXPECT_TRUE(m->is_uniform_set("hq"));
    // A town with a centre of two numbers and the plaza picture.
    view->set_ground_metres(eng::Texture3D::load("art/maps/rich_ground.png"), {200, 100},
                            eng::Json::parse(R"({"center": [10, -5], "radius": 12})"));
    const eng::MaterialRef p = view->ground->material_override();
    EXPECT_EQ(p->uniform_as<glm::vec2>("plaza_center"), glm::vec2(10, -5));
    // Radius 12 gives a half size of 13, one more than the radius.
    EXPECT_FLOAT_EQ(p->uniform_as<float>("plaza_half"), 13.0f);
    // A centre of three numbers counts as none. The previous call did set a plaza, so this also
    // shows that nothing of it carries over.
    view->set_ground_metres(eng::Texture3D::load("art/maps/rich_ground.png"), {200, 100},
                            eng::Json::parse(R"({"center": [10, -5, 0], "radius": 12})"));
    EXPECT_FALSE(view->ground->material_override()->is_uniform_set("plaza_center"));
}

TEST_F(WorldLook, MipCacheGivesTheSameTexturePerPath) {
    picture("art/ground/detail_rock.png", 16, 16);
    auto t = eng::Texture3D::load("art/ground/detail_rock.png");
    auto a = World3DView::_mipmapped(t), b = World3DView::_mipmapped(t);
    // Checked first because two null results would also compare equal.
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(World3DView::_mipmapped(nullptr), nullptr);
}

// The hero is found through the player group. Its 2D position becomes metres at 24 units each,
// with y going to z and a fixed height of 1: (240, 0) gives (10, 1, 0).
TEST_F(WorldLook, FadingMaterialsGetTheHeroPositionWhenItMoves) {
    auto* hero = tree.root()->add<eng::Node2D>("Hero");
    hero->add_to_group("player");
    hero->set_position({240, 0});
    auto m = unlit();
    // Shared outline materials of maps built earlier in the run stay registered.
    const int before = World3DView::fade_count();
    // Null is ignored and a repeat isn't added twice, so three calls raise the count by one.
    World3DView::register_fade(nullptr);
    World3DView::register_fade(m);
    World3DView::register_fade(m);
    EXPECT_EQ(World3DView::fade_count(), before + 1);
    view->_update_fade();
    EXPECT_EQ(m->uniform_as<glm::vec3>("hero_pos"), glm::vec3(10, 1, 0));
    // Less than 0.02 m: nothing sent.
    hero->set_position({240.24f, 0});
    view->_update_fade();
    EXPECT_EQ(m->uniform_as<glm::vec3>("hero_pos"), glm::vec3(10, 1, 0));
    hero->set_position({264, 0});
    view->_update_fade();
    EXPECT_NEAR(m->uniform_as<glm::vec3>("hero_pos").x, 11.0f, 1e-4f);
    m.reset();
    // The list holds no ownership, and the update drops dead entries even though the hero hasn't
    // moved since the last one.
    view->_update_fade();
    EXPECT_EQ(World3DView::fade_count(), before);
}

} // namespace
