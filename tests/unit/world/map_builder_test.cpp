// MapBuilder: model paths, thinning, tints, fit, fade, dressing batches,
// unlit materials, layout props, clear discs, beacons and portal rings.
#include <cmath>

#include "map_fixture.hpp"
#include "world/graphics.hpp"
#include "world/walk_pieces.hpp"

using eng::Json;
using tol::MapBuilder;
using tol::World3DView;
using tol::testing::MapFixture;

namespace {

// Writes small map files and box models and checks what MapBuilder makes of them in the view. A
// test writes models with model or file and maps with map_with or json, then calls build and reads
// the nodes under props, the blocker circles and the beacons; the files have to be there before
// the build. Some tests skip the build, set map_id by hand and call a single step such as
// model_path, _fit_scale or _batch_parts. Dressing is counted by multimesh instances, as equal
// models share a batch.
class MapBuilderTest : public MapFixture {
  protected:
    // A map "mapx" with the given dressing entries (kit file) and layout props.
    void map_with(const Json& dressing, const Json& props = Json::array(), const std::string& id = "mapx") {
        // Each call overwrites both files of the id, so a loop can give the same map new contents
        // for every case.
        json("data/map_" + id + ".json", {{"size", {400, 400}}, {"props", props}});
        json("data/map_" + id + "_kit.json", {{"props", dressing}});
    }
    // Every dressing instance, over all batch meshes.
    int dressing_instances() const {
        int n = 0;
        // An entry counts once for each part of its model, as each part has its own multimesh; the
        // sum equals the entries only for one-part models.
        for (auto* mm : under_props<eng::MultiMeshInstance3D>("Dressing"))
            n += mm->multimesh()->instance_count();
        return n;
    }
    static Json entry(const std::string& m, glm::vec2 pos, Json size = {1, 1, 1}) {
        // pos holds the two ground axes, x and z; size holds the two ground extents and then the
        // height.
        return {{"m", m}, {"pos", {pos.x, pos.y}}, {"size", size}};
    }
    // Positions spread over the map, each with its own hash.
    static std::vector<glm::vec2> spots(int n) {
        std::vector<glm::vec2> out;
        for (int i = 0; i < n; ++i)
            out.push_back({-150.0f + 7.31f * i, 90.0f - 5.17f * i});
        return out;
    }
};

using MapBuilderPaths = MapBuilderTest;

TEST_F(MapBuilderPaths, ModelPathsResolveInOrder) {
    // The files hold a single letter: model_path is asked for a path only, so they need to exist
    // but not to load. The beacon has a copy in the map folder and one in its kit, which shows
    // that the first wins.
    for (const char* m :
         {"models/props/mapx/portal_frame.glb", "models/props/mapx/kit/portal_gate.glb",
          "models/props/mapx/crucible_prop_capture_beacon.glb",
          "models/props/mapx/kit/crucible_prop_capture_beacon.glb", "models/props/terran_home/rock_large.glb",
          "models/props/mapx/fab_cliff_l.glb", "models/props/kits2/widget.glb"})
        file(m, "x");
    // boulder has two variants to pick from and cliff an empty list, which must lead on to the
    // map's own file rather than to a pick from nothing.
    json("models/props/fab/index.json",
         {{"boulder", {"boulder/a.glb", "boulder/b.glb"}}, {"cliff", Json::array()}});
    map.map_id = "mapx";
    const glm::vec2 p(3.0f, 4.0f);
    // The position's hash picks the variant, so a place keeps its model from build to build; the
    // test repeats the choice, odd for b and even for a.
    const std::int64_t h = MapBuilder::_hash(p);
    struct Case {
        const char* id;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"portal_frame", "models/props/mapx/portal_frame.glb"},   // the map's own model under the prop id
        {"portal_gate", "models/props/mapx/kit/portal_gate.glb"}, // the map's kit under the kit model
        {"rust_rock", "models/props/terran_home/rock_large.glb"}, // the base kit
        {"crucible_prop_capture_beacon",
         "models/props/mapx/crucible_prop_capture_beacon.glb"}, // never the kit
        {"fab_lava_rock", std::string("models/props/fab/") + (h % 2 ? "boulder/b.glb" : "boulder/a.glb")},
        {"fab_cliff_l", "models/props/mapx/fab_cliff_l.glb"}, // an empty list falls through
        {"widget", "models/props/kits2/widget.glb"},
        {"nothing_here", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.model_path(c.id, p), c.want) << c.id;
}

TEST_F(MapBuilderPaths, TintsByMapAndCategory) {
    struct Case {
        const char* map;
        const char* id;
        eng::Color want;
    };
    const std::vector<Case> cases = {
        {"virelia", "fab_bush", eng::Color(0.62f, 0.95f, 0.52f)},
        {"virelia", "fab_rubble", eng::Color(0.8f, 0.95f, 0.78f)}, // the map's "*"
        {"nivora", "fab_rubble", eng::Color::from_hex("e4eef6")},
        {"ferrune", "fab_lava_pool", eng::Color(1.0f, 1.0f, 1.0f)},
        {"elsewhere", "fab_bush", eng::Color()},
        {"virelia", "alien_bush", eng::Color()}, // not a fab id
    };
    for (const Case& c : cases) {
        MapBuilder m;
        m.map_id = c.map;
        EXPECT_EQ(m._tint_for(c.id).to_hex(), c.want.to_hex()) << c.map << " " << c.id;
    }
    MapBuilder n;
    n.map_id = "nivora";
    EXPECT_EQ(n._kit_tint("models/props/terran_home/rock_large.glb").to_hex(),
              eng::Color::from_hex("d2e4f4").to_hex());
    // The same file name in another kit folder has no tint, so the folder decides together with
    // the map.
    EXPECT_EQ(n._kit_tint("models/props/kits2/rock_large.glb"), eng::Color());
    n.map_id = "asterra";
    EXPECT_EQ(n._kit_tint("models/props/terran_home/rock_large.glb"), eng::Color());
}

using MapBuilderDressing = MapBuilderTest;

TEST_F(MapBuilderDressing, ThinningBySwapsWalkThroughAndCover) {
    for (const char* k : {"rock_large", "rock_small", "alien_bush"})
        model(std::string("models/props/terran_home/") + k + ".glb");
    // The builder takes cover from the Graphics in the tree, so it has to be there before the
    // builds.
    auto* gfx = tree.root()->add<tol::Graphics>();
    struct Case {
        const char* src;
        double cover, keep;
    };
    // keep is the share of entries expected to survive. fab_grass_tuft goes from 0.15 to 0.3 when
    // cover goes from 1 to 2, while fab_boulder_m holds 0.6 on cover 0.5 as on 1: the setting
    // thins some kinds and leaves others.
    const std::vector<Case> cases = {
        {"fab_boulder_m", 1.0, 0.6},  {"fab_boulder_m", 0.5, 0.6},   {"fab_rock_s", 0.5, 0.225},
        {"rock_small", 0.5, 0.5},     {"rock_small", 1.0, 1.0},      {"fab_bush", 2.0, 1.0},
        {"fab_grass_tuft", 2.0, 0.3}, {"fab_grass_tuft", 1.0, 0.15}, {"fab_slab", 1.0, 0.0},
    };
    const std::vector<glm::vec2> at = spots(60);
    for (const Case& c : cases) {
        Json list = Json::array();
        for (glm::vec2 p : at)
            list.push_back(entry(c.src, p));
        map_with(list);
        gfx->over["cover"] = c.cover;
        int want = 0;
        // An entry stays when its hash, a number from 0 up to 1, lies under keep, so 0 keeps none
        // and 1 keeps all.
        for (glm::vec2 p : at)
            want += MapBuilder::_hash01(p) < c.keep;
        MapBuilder m;
        ASSERT_TRUE(m.build(view, "mapx"));
        int got = 0;
        for (auto* mm : under_props<eng::MultiMeshInstance3D>("Dressing")) {
            got += mm->multimesh()->instance_count();
            // The nodes go at the end of the frame stepped below; left in place, they would be
            // counted in the next case too.
            mm->queue_free();
        }
        tree.frame(1.0 / 60.0);
        EXPECT_EQ(got, want) << c.src << " on cover " << c.cover;
        // Guards the table itself: with no survivors expected, an empty build would pass.
        if (c.keep > 0) {
            EXPECT_GT(want, 0) << c.src;
        }
    }
}

TEST_F(MapBuilderDressing, BatchesHoldOneInstancedMeshPerPartAndCell) {
    eng::test::BoxModel two;
    two.boxes = {eng::test::BoxNode{}, eng::test::BoxNode{{1, 1, 1}, {0, 2, 0}, {1, 1, 1}}};
    model("models/props/terran_home/cargo_crates.glb", two);
    // Three crates in one 32 m cell, one in the next cell.
    const Json size = {1, 1, 3};
    // The model is 1 m wide and 3 m tall, from a unit box at 0 and one at 2, so the size [1, 1, 3]
    // fits it at scale 1 and the 2 m offset stays 2.
    map_with({entry("cargo_crates", {1, 1}, size), entry("cargo_crates", {5, 1}, size),
              entry("cargo_crates", {9, 1}, size), entry("cargo_crates", {40, 1}, size)});
    ASSERT_TRUE(build("mapx"));
    auto meshes = under_props<eng::MultiMeshInstance3D>("Dressing");
    // x = 1, 5 and 9 fall into the first cell and 40 into the second, and two cells times two
    // parts make 4 meshes.
    ASSERT_EQ(meshes.size(), 4u);
    EXPECT_EQ(map.batch_meshes, 4);
    std::vector<int> counts;
    for (auto* mm : meshes)
        counts.push_back(mm->multimesh()->instance_count());
    // The parts of one cell come one after the other, then those of the next cell, so meshes[1]
    // below is the upper box of the first cell and its instance 1 the crate at x = 5.
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 1, 1}));
    // The part's own transform first, then the entry's: the upper box sits 2 m up.
    EXPECT_EQ(meshes[1]->multimesh()->instance_transform(1).origin, glm::vec3(5, 2, 1));
    // Every crate blocks: unit boxes fitted to 1 m give half extents 0.5, one circle each.
    EXPECT_EQ(map.circles().size(), 4u);
}

TEST_F(MapBuilderDressing, FitUsesFullTransformsAndTheHeightRule) {
    // box takes x, y, z with y up, while a size lists the height last, so this is 1 m wide, 1 m
    // deep and 2 m tall.
    model("models/props/kits2/tall.glb", box(1, 2, 1));
    eng::test::BoxModel scaled = box(1, 1, 1);
    // The node's scale makes the unit box 2 m wide, so the fit into 4 m is 4 / 2 = 2; without the
    // scale it would be 4.
    scaled.boxes[0].scale = {2, 2, 2};
    model("models/props/kits2/scaled.glb", scaled);
    map.map_id = "mapx";
    // The height rule: 1 x 1 x 2 into [2, 2, 1] gives 0.8, not 2.
    EXPECT_DOUBLE_EQ(map._fit_scale("models/props/kits2/tall.glb", {2, 2, 1}), 0.8);
    // The ground fit alone is 2 / 1 = 2, and a height of 10 m leaves it as it is. With the height
    // of 1 m above, 0.8 makes the model 1.6 m tall, more than asked but less than the 4 m of the
    // ground fit.
    EXPECT_DOUBLE_EQ(map._fit_scale("models/props/kits2/tall.glb", {2, 2, 10}), 2.0);
    // The fit box carries the node's scale; a layout prop's box takes node positions only.
    EXPECT_DOUBLE_EQ(map._fit_scale("models/props/kits2/scaled.glb", {4, 4, 10}), 2.0);
    auto node = map._prop_model("models/props/kits2/scaled.glb", {4, 4, 10}, eng::Color(), 1.0);
    ASSERT_TRUE(node);
    EXPECT_FLOAT_EQ(map._last_half.x, 2.0f);
    EXPECT_FLOAT_EQ(map._last_half.y, 2.0f);
}

TEST_F(MapBuilderDressing, TheFirstEntryOfAModelDecidesWhetherAllFade) {
    model("models/props/kits2/post.glb", box(1, 1, 1));
    model("models/props/kits2/pole.glb", box(1, 1, 1));
    // post: short first, tall second; pole: tall first, short second.
    map_with({entry("post", {1, 1}, {1, 1, 1}), entry("post", {2, 1}, {5, 5, 5}),
              entry("pole", {3, 1}, {5, 5, 5}), entry("pole", {4, 1}, {1, 1, 1})});
    const int fades_before = World3DView::fade_count();
    ASSERT_TRUE(build("mapx"));
    std::map<std::string, int> batches;
    for (auto* mm : under_props<eng::MultiMeshInstance3D>("Dressing")) {
        const auto& mat = mm->multimesh()->mesh()->surface_material(0);
        // Shader name and instance count form the key, as in "unlit_tex 2". All four entries lie
        // in one cell, so each model makes one batch of 2; a model split by height would give
        // batches of 1.
        ++batches[mat->shader()->name() + " " + std::to_string(mm->multimesh()->instance_count())];
    }
    EXPECT_EQ(batches["unlit_tex 2"], 1);
    EXPECT_EQ(batches["unlit_tex_fade 2"], 1);
    // The fading material and its outline both receive the hero position.
    EXPECT_GE(World3DView::fade_count() - fades_before, 1);
}

TEST_F(MapBuilderDressing, ClearDiscsAreStrictAndSpareGatesAndDetailProps) {
    model("models/props/kits2/stone.glb");
    model("models/props/terran_home/portal_gate.glb");
    // The detail stone lies 0.5 m from the centre of the 3 m disc and still stays: the discs apply
    // to the kit and dressing entries.
    json("data/map_mapx_detail.json", {{"clear", {{0, 0, 3}}}, {"props", {entry("stone", {0.5f, 0})}}});
    json(
        "data/map_mapx_walk.json",
        {{"pieces", {{{"kind", "bridge_plank"}, {"pos", {100, -2}}}, {{"kind", "nope"}, {"pos", {0, 90}}}}}});
    map_with({entry("stone", {3, 0}),           // on the rim: stays
              entry("stone", {2.9f, 0}),        // inside: dropped
              entry("portal_gate", {1, 0}),     // a gate inside: stays
              entry("stone", {100 + 8.2f, -2}), // inside the bridge's disc: dropped
              entry("stone", {0, 90.5f})});     // an unknown piece clears nothing
    json("data/map_mapx_dressing.json", {{"props", {entry("stone", {1, 1})}}}); // dropped
    ASSERT_TRUE(build("mapx"));
    // Left are the stone on the rim, the gate, the stone by the unknown piece and the detail
    // stone.
    EXPECT_EQ(dressing_instances(), 4);
    const auto discs = tol::WalkPieces::clear_discs("mapx");
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0].c, glm::vec2(100, -2));
    EXPECT_NEAR(discs[0].r, 8.3, 1e-6);
}

TEST_F(MapBuilderDressing, UnlitMaterialsAreSharedAndRegistered) {
    eng::test::BoxModel grey = box(1, 1, 1);
    grey.colour = {0.5f, 0.5f, 0.5f, 1.0f};
    model("models/props/kits2/grey.glb", grey);
    eng::test::BoxModel glass = grey;
    glass.blend = true;
    model("models/props/kits2/glass.glb", glass);
    eng::test::BoxModel painted;
    painted.vertex_colours = true;
    model("models/props/terran_home/crystal_cluster.glb", painted);
    model("models/props/fab/grass/grass_tuft.glb");
    map.map_id = "nivora";
    const eng::Color tint(0.5f, 1.0f, 1.0f);
    // Set before the materials are made: the outline pass checked below is wanted at this level,
    // and the level is static, so an earlier test may have changed it.
    World3DView::set_ink_level(2);
    auto parts = map._batch_parts("models/props/kits2/grey.glb", tint);
    ASSERT_EQ(parts.size(), 1u);
    const eng::MaterialRef m = parts[0].mesh->surface_material(0);
    EXPECT_EQ(m->shader()->name(), "unlit_tex");
    // No colour texture: the surface's colour times the tint.
    const glm::vec4 t = m->uniform_as<glm::vec4>("tint");
    EXPECT_NEAR(t.r, 0.25f, 1e-3f);
    EXPECT_NEAR(t.g, 0.5f, 1e-3f);
    EXPECT_EQ(m->get_meta_as<std::string>("ink_kind"), "prop");
    ASSERT_TRUE(m->next_pass());
    EXPECT_EQ(m->next_pass()->shader()->name(), "ink_outline");
    // Shared through the cache: the same key gives the same material.
    EXPECT_EQ(map._unlit_for("models/props/kits2/grey.glb", 0, 0, nullptr, tint, false, false),
              map._unlit_for("models/props/kits2/grey.glb", 0, 0, nullptr, tint, false, false));
    // The last flag is part of the key: it alone gives another material.
    EXPECT_NE(map._unlit_for("models/props/kits2/grey.glb", 0, 0, nullptr, tint, false, false),
              map._unlit_for("models/props/kits2/grey.glb", 0, 0, nullptr, tint, false, true));

    const int fades = World3DView::fade_count();
    const eng::MaterialRef cut =
        map._batch_parts("models/props/kits2/glass.glb", tint)[0].mesh->surface_material(0);
    EXPECT_EQ(cut->shader()->name(), "unlit_tex_cut");
    EXPECT_FALSE(cut->next_pass());
    EXPECT_FALSE(cut->has_meta("ink"));
    const eng::MaterialRef cut_fade =
        map._batch_parts("models/props/kits2/glass.glb", tint, true)[0].mesh->surface_material(0);
    // Blending wins over fading in the choice of shader: the name stays unlit_tex_cut, but the
    // material is still registered for the hero position, which makes the growth of 1 below.
    EXPECT_EQ(cut_fade->shader()->name(), "unlit_tex_cut");
    EXPECT_FALSE(cut_fade->has_meta("ink"));
    EXPECT_EQ(World3DView::fade_count() - fades, 1);

    // Pulse by file name, vertex colours without a texture, the map's kit look.
    const eng::MaterialRef crystal =
        map._batch_parts("models/props/terran_home/crystal_cluster.glb", eng::Color())[0]
            .mesh->surface_material(0);
    EXPECT_FLOAT_EQ(crystal->uniform_as<float>("pulse"), 0.22f);
    EXPECT_FLOAT_EQ(crystal->uniform_as<float>("vcol_mix"), 1.0f);
    EXPECT_FLOAT_EQ(crystal->uniform_as<float>("hue"), 0.5f);
    EXPECT_FLOAT_EQ(crystal->uniform_as<float>("saturation"), 0.35f);
    EXPECT_FLOAT_EQ(m->uniform_as<float>("pulse"), 0.0f);
    // Fab models mix vertex colours and take the map's frost row.
    const eng::MaterialRef fab =
        map._batch_parts("models/props/fab/grass/grass_tuft.glb", eng::Color())[0].mesh->surface_material(0);
    EXPECT_FLOAT_EQ(fab->uniform_as<float>("vcol_mix"), 1.0f);
    EXPECT_FLOAT_EQ(fab->uniform_as<float>("saturation"), 0.12f);
    EXPECT_FLOAT_EQ(fab->uniform_as<float>("frost"), 0.5f);
    // The look comes from the map in force when the parts are made: nivora's saturation was 0.12,
    // asterra's is 1.4 for the same model.
    map.map_id = "asterra";
    const eng::MaterialRef plain_fab =
        map._batch_parts("models/props/fab/grass/grass_tuft.glb", eng::Color(0.9f, 0.9f, 0.9f))[0]
            .mesh->surface_material(0);
    EXPECT_FLOAT_EQ(plain_fab->uniform_as<float>("saturation"), 1.4f);
    // A plant sways.
    EXPECT_GT(fab->uniform_as<float>("sway"), 0.0f);
}

using MapBuilderProps = MapBuilderTest;

TEST_F(MapBuilderProps, LayoutPropsDropsSwapsAndPlaceholders) {
    // Each model and its _lo file differ in height, so the height of the mesh tells which file was
    // loaded.
    model("models/props/terran_home/rock_large.glb", box(2, 2, 2));
    model("models/props/terran_home/rock_large_lo.glb", box(2, 1, 2));
    model("models/props/terran_home/watchtower.glb", box(2, 6, 2));
    model("models/props/terran_home/watchtower_lo.glb", box(2, 1, 2));
    json("data/map_mapx.json", Json::parse(R"({"props": [{"id": "fab_slab", "pos": [0, 0]},
                {"id": "fab_boulder_l", "pos": [20, 0]},
                {"id": "watchtower", "pos": [40, 0], "rot": 90, "scale": 2},
                {"id": "ghost_box", "pos": [60, 0]},
                {"id": "ghost_flat", "pos": [80, 0]}],
             "prop_catalog": [{"id": "watchtower", "size": [2, 2, 6]}, {"id": "ghost_flat", "size": [6, 2, 0.1], "blocks": false},
                              {"id": "ghost_flat", "size": [6, 2, 0.1], "blocks": false}]})"));
    ASSERT_TRUE(build("mapx"));
    EXPECT_EQ(view->props->find_child("fab_slab", false), nullptr);
    // A swap takes the kit model's _lo file; a prop that is not swapped never does.
    auto* boulder = dynamic_cast<eng::Node3D*>(view->props->find_child("fab_boulder_l", false));
    ASSERT_NE(boulder, nullptr);
    auto* boulder_mesh = dynamic_cast<eng::MeshInstance3D*>(boulder->find_child("Box0"));
    ASSERT_NE(boulder_mesh, nullptr);
    EXPECT_NEAR(boulder_mesh->mesh()->aabb().size.y, 1.0f, 1e-4f);
    auto* tower = dynamic_cast<eng::Node3D*>(view->props->find_child("watchtower", false));
    ASSERT_NE(tower, nullptr);
    EXPECT_NEAR(dynamic_cast<eng::MeshInstance3D*>(tower->find_child("Box0"))->mesh()->aabb().size.y, 6.0f,
                1e-4f);
    EXPECT_NEAR(tower->scale().x, 2.0f, 1e-4f);
    // The tower stands 6 m x 2 tall: it fades.
    auto* tower_mesh = dynamic_cast<eng::MeshInstance3D*>(tower->find_child("Box0"));
    EXPECT_EQ(tower_mesh->surface_override_material(0)->shader()->name(), "unlit_tex_fade");
    // A missing model: a placeholder box, lighter when it does not block.
    auto* ghost = view->props->find_child("ghost_box", false);
    auto* flat = view->props->find_child("ghost_flat", false);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(flat, nullptr);
    auto* gbox = dynamic_cast<eng::MeshInstance3D*>(ghost->find_child("Box"));
    auto* fbox = dynamic_cast<eng::MeshInstance3D*>(flat->find_child("Box"));
    ASSERT_TRUE(gbox && fbox);
    EXPECT_NEAR(gbox->mesh()->aabb().size.y, 3.0f, 1e-4f);
    EXPECT_NEAR(gbox->position().y, 1.5f, 1e-4f);
    EXPECT_NEAR(fbox->mesh()->aabb().size.y, 0.15f, 1e-4f);
    const glm::vec4 dark =
        std::static_pointer_cast<eng::StandardMaterial3D>(gbox->mesh()->surface_material(0))->albedo();
    const glm::vec4 light =
        std::static_pointer_cast<eng::StandardMaterial3D>(fbox->mesh()->surface_material(0))->albedo();
    EXPECT_NEAR(dark.r, 0.42f, 1e-3f);
    EXPECT_NEAR(light.r, 0.42f + 0.58f * 0.35f, 1e-3f);
    // Blockers: the boulder, the tower (turned, scaled) and the placeholder box; not the flat one.
    bool boulder_blocks = false, tower_blocks = false, ghost_blocks = false, flat_blocks = false;
    // The props stand 20 m apart, so a circle less than 4 m from one cannot belong to another. The
    // tower's bound is tight, since its circle has to stay centred however the tower is turned and
    // scaled.
    for (const auto& c : map.circles()) {
        boulder_blocks |= std::abs(c.c.x - 20) < 2;
        tower_blocks |= std::abs(c.c.x - 40) < 1e-3f && std::abs(c.c.y) < 1e-3f;
        ghost_blocks |= std::abs(c.c.x - 60) < 2;
        flat_blocks |= std::abs(c.c.x - 80) < 4;
    }
    EXPECT_TRUE(boulder_blocks);
    EXPECT_TRUE(tower_blocks);
    EXPECT_TRUE(ghost_blocks);
    EXPECT_FALSE(flat_blocks);
}

TEST_F(MapBuilderProps, StaleFabIndexEntriesCountAsMissingModels) {
    json("models/props/fab/index.json", {{"lava", {"lava/gone.glb"}}, {"water", {"water/gone.glb"}}});
    json("data/map_mapx.json", Json::parse(R"({"props": [{"id": "fab_lava_pool", "pos": [10, 0]}]})"));
    // Water lies at negative x and lava at positive x, so the sign of a circle's x tells its
    // owner.
    json("data/map_mapx_kit.json",
         {{"props", {entry("fab_water_pool", {-20, 0}), entry("fab_water_pool", {-40, 0})}}});
    eng::LogCapture log;
    ASSERT_TRUE(build("mapx"));
    // The layout prop stands as a blocking placeholder box.
    auto* pool = view->props->find_child("fab_lava_pool", false);
    ASSERT_NE(pool, nullptr);
    EXPECT_NE(pool->find_child("Box"), nullptr);
    // Without this check an empty list would pass the loop below.
    ASSERT_FALSE(map.circles().empty());
    for (const auto& c : map.circles())
        EXPECT_GT(c.c.x, 0.0f) << "a dropped pool left a blocker";
    // The dressing is dropped; one warning per path.
    EXPECT_EQ(dressing_instances(), 0);
    int water = 0, lava = 0;
    for (const std::string& w : log.warnings()) {
        water += w.find("water/gone.glb") != std::string::npos;
        lava += w.find("lava/gone.glb") != std::string::npos;
    }
    EXPECT_EQ(water, 1);
    EXPECT_EQ(lava, 1);
}

TEST_F(MapBuilderProps, BeaconLightsFollowTheirOwners) {
    // Fitted to [4, 4, 14], a box of 2 x 7 x 2 grows by 2 both in width and in height.
    model("models/props/mapx/crucible_prop_capture_beacon.glb", box(2, 7, 2));
    json("data/map_mapx.json",
         Json::parse(R"({"props": [{"id": "crucible_prop_capture_beacon", "pos": [30, 10]}],
        "prop_catalog": [{"id": "crucible_prop_capture_beacon", "size": [4, 4, 14]}],
        "portals": [{"id": "p1", "pos": [-20, 5], "to": "elsewhere"}]})"));
    ASSERT_TRUE(build("mapx"));
    ASSERT_EQ(map.beacons.size(), 1u);
    EXPECT_EQ(map.beacons[0].pos, glm::vec2(30, 10));
    auto* light = map.beacons[0].root.get();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->name(), "OwnerLight");
    EXPECT_FALSE(light->is_visible());
    // The light carries the fitted model's scale: 4 / 2 = 2.
    EXPECT_NEAR(light->scale().x, 2.0f, 1e-4f);
    auto tint = [&] {
        return eng::Color::from_vec4(map.beacons[0].mat->uniform_as<glm::vec4>("tint")).to_hex(false);
    };
    EXPECT_EQ(tint(), "#b8bec6");
    map.set_beacon_owner({34, 10}, "terran"); // exactly 4 m: unchanged
    EXPECT_FALSE(light->is_visible());
    map.set_beacon_owner({33.9f, 10}, "terran");
    EXPECT_TRUE(light->is_visible());
    EXPECT_EQ(tint(), "#d9772e");
    // An unknown owner gets the neutral colour that the beacon had at the start.
    map.set_beacon_owner({30, 10}, "pirates");
    EXPECT_EQ(tint(), "#b8bec6");
    const float inf = std::numeric_limits<float>::infinity();
    // No beacon lies within 4 m of an infinite position, yet the light goes out: this call with an
    // empty owner resets the beacon without the distance test.
    map.set_beacon_owner({inf, inf}, "");
    EXPECT_FALSE(light->is_visible());
    // The portal ring stands upright with its lowest point on the ground, blocking nothing.
    auto rings = under_props<eng::MeshInstance3D>("Portal");
    ASSERT_EQ(rings.size(), 1u);
    // The mesh has its own space; its box is moved into place to measure the ring as it stands.
    const eng::AABB r = rings[0]->mesh()->aabb().transformed(rings[0]->transform());
    EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
    EXPECT_NEAR(r.size.y, 6.0f, 0.1f);
    EXPECT_NEAR(r.size.z, 0.6f, 0.05f);
    EXPECT_NEAR(r.position.x + r.size.x / 2, -20.0f, 1e-3f);
    // The beacon stands at x = 30 and the portal at -20, so a circle at negative x could only be
    // the ring's.
    for (const auto& c : map.circles())
        EXPECT_GT(c.c.x, 0.0f);
}

} // namespace
