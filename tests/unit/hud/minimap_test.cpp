// Minimap: the small view's picture cut, taps that route, the quest clamp,
// which heroes show on which maps, the M key and the start options.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/io/image.hpp"
#include "engine/ui/line_edit.hpp"
#include "hud/minimap.hpp"
#include "hud_fixture.hpp"
#include "ui/ui_theme.hpp"
#include "world/world3d_view.hpp"

using tol::Minimap;
using tol::testing::HudRun;
using tol::testing::MapFiles;

namespace {

// A 600 x 600 m map whose ground picture is 1200 pixels wide.
struct PictureMap {
    explicit PictureMap(bool picture = true) {
        maps.add("mm_field", R"({"id": "mm_field", "name": "Field", "size": [600, 600],
            "zones": [{"id": "north", "poly": [[0, -200], [20, -200], [10, -180]]}, {"id": "empty", "poly": []}],
            "npcs": [{"id": "smith", "pos": [5, 5]}], "portals": [{"id": "p1", "to": "ferrune", "pos": [100, 0]}]})");
        if (picture) {
            std::filesystem::create_directories(maps.dir / "art" / "maps");
            eng::save_png((maps.dir / "art" / "maps" / "mm_field_ground.png").string(),
                          eng::Image(1200, 1200));
        }
    }
    MapFiles maps;
};

Minimap* minimap_of(HudRun& r) {
    for (eng::Node* n : r.driver.tree().get_nodes_in_group("hud_relayout"))
        if (auto* m = dynamic_cast<Minimap*>(n)) return m;
    return nullptr;
}

glm::vec2 metres(glm::vec2 canvas) {
    const glm::vec3 v = tol::World3DView::to_3d(canvas);
    return {v.x, v.z};
}

} // namespace

TEST(Minimap, SmallViewCutsThePictureAtTheMapsEdge) {
    const glm::vec2 map{600.0f, 600.0f};
    const float s = Minimap::SIZE / Minimap::VIEW_M;
    // Away from the edges: 130 m at 2 px per metre, the whole square filled.
    Minimap::Cut mid = Minimap::small_cut({10.0f, -40.0f}, map, 2.0f);
    ASSERT_FALSE(mid.empty);
    EXPECT_FLOAT_EQ(mid.src.size.x, 260.0f);
    EXPECT_FLOAT_EQ(mid.src.size.y, 260.0f);
    EXPECT_FLOAT_EQ(mid.src.position.x, (10.0f - 65.0f + 300.0f) * 2.0f);
    EXPECT_NEAR(mid.dst.position.x, 0.0f, 1e-4);
    EXPECT_NEAR(mid.dst.size.x, Minimap::SIZE, 1e-4);
    // 20 m from the western edge: the 45 m beyond it stay empty on the left.
    Minimap::Cut west = Minimap::small_cut({-280.0f, 0.0f}, map, 2.0f);
    EXPECT_FLOAT_EQ(west.src.position.x, 0.0f);
    EXPECT_FLOAT_EQ(west.src.size.x, 170.0f);
    EXPECT_NEAR(west.dst.position.x, 45.0f * s, 1e-4);
    EXPECT_NEAR(west.dst.position.x + west.dst.size.x, Minimap::SIZE, 1e-4);
    // Wholly off the map: nothing to draw.
    EXPECT_TRUE(Minimap::small_cut({500.0f, 0.0f}, map, 2.0f).empty);
}

TEST(Minimap, LegsAndTheQuestGoalAreKeptInTheArea) {
    const eng::Rect2 area(0.0f, 0.0f, 66.0f, 66.0f);
    EXPECT_EQ(Minimap::clamp_inside({500.0f, -500.0f}, area), glm::vec2(63.0f, 3.0f));
    EXPECT_EQ(Minimap::clamp_inside({20.0f, 30.0f}, area), glm::vec2(20.0f, 30.0f));
    auto leg = Minimap::clamp_leg({33.0f, 33.0f}, {200.0f, 33.0f}, area);
    ASSERT_TRUE(leg);
    EXPECT_EQ(leg->second, glm::vec2(66.0f, 33.0f));
    // Both ends beyond the same edge collapse onto it: skipped.
    EXPECT_FALSE(Minimap::clamp_leg({100.0f, 10.0f}, {120.0f, 10.3f}, area));
}

TEST(Minimap, OtherHeroesByPartyRaceAndMap) {
    const struct {
        bool party, own;
        const char* map;
        bool shown;
        eng::Color want;
    } table[] = {
        {true, false, "asterra", true, tol::UITheme::GOOD},
        {false, true, "asterra", true, Minimap::OWN_RACE},
        {false, false, "crucible", true, tol::UITheme::BAD},
        {false, false, "umbrael", true, tol::UITheme::BAD},
        {false, false, "asterra", false, {}},
        {true, true, "crucible", true, tol::UITheme::GOOD},
    };
    for (const auto& row : table) {
        auto c = Minimap::hero_colour(row.party, row.own, row.map);
        ASSERT_EQ(c.has_value(), row.shown) << row.map << row.party << row.own;
        if (c) {
            EXPECT_EQ(c->to_hex(), row.want.to_hex()) << row.map;
        }
    }
}

TEST(Minimap, TravelOptionIsLenientAndNeedsAComma) {
    EXPECT_EQ(Minimap::parse_travel("12.5,-40"), glm::vec2(12.5f, -40.0f));
    EXPECT_EQ(Minimap::parse_travel("abc,7"), glm::vec2(0.0f, 7.0f));
    EXPECT_FALSE(Minimap::parse_travel("12"));
}

TEST(Minimap, TapOnTheFullViewRoutesThenCloses) {
    PictureMap pm;
    HudRun r({"--offline", "--map=mm_field"});
    Minimap* m = minimap_of(r);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->ground);
    EXPECT_FLOAT_EQ(m->image_scale, 2.0f);
    ASSERT_EQ(m->zones.size(), 1u);
    EXPECT_EQ(m->zones[0].name, "north");
    EXPECT_TRUE(m->is_visible_in_tree());
    // A tap on the small map opens the full view and sets no route.
    const float sc = r.hud()->ui_scale;
    r.driver.click((m->global_position() + glm::vec2(30.0f)) * sc);
    ASSERT_TRUE(m->big);
    EXPECT_TRUE(r.hero()->route.empty());
    const struct {
        glm::vec2 at_frac;
        glm::vec2 goal;
    } table[] = {{{0.5f, 0.5f}, {0.0f, 0.0f}}, {{0.0f, 0.0f}, {-300.0f, -300.0f}}};
    for (const auto& row : table) {
        if (!m->big) m->toggle();
        r.driver.step(1);
        const eng::Rect2 box = m->map_box;
        r.driver.click((box.position + box.size * row.at_frac) * sc);
        EXPECT_FALSE(m->big);
        ASSERT_FALSE(r.hero()->route.empty());
        const glm::vec2 got = metres(r.hero()->route.back());
        EXPECT_NEAR(got.x, row.goal.x, 0.5f);
        EXPECT_NEAR(got.y, row.goal.y, 0.5f);
    }
    // Outside the map box the tap only closes.
    r.hero()->set_route({});
    m->toggle();
    r.driver.step(1);
    r.driver.click(glm::vec2(2.0f, 2.0f) * sc);
    EXPECT_FALSE(m->big);
    EXPECT_TRUE(r.hero()->route.empty());
}

TEST(Minimap, MKeyTogglesExceptWhileTyping) {
    PictureMap pm;
    HudRun r({"--offline", "--map=mm_field"});
    Minimap* m = minimap_of(r);
    ASSERT_TRUE(m);
    r.driver.tap_key(eng::Key::M);
    EXPECT_TRUE(m->big);
    r.driver.tap_key(eng::Key::M);
    EXPECT_FALSE(m->big);
    r.driver.press_key(eng::Key::M, true); // a key repeat
    EXPECT_FALSE(m->big);
    r.driver.release_key(eng::Key::M);
    auto* field = r.hud()->root->add_child(std::make_unique<eng::LineEdit>());
    field->grab_focus();
    r.driver.step(1);
    r.driver.tap_key(eng::Key::M);
    EXPECT_FALSE(m->big);
    field->release_focus();
    r.driver.step(1);
    r.driver.tap_key(eng::Key::M);
    EXPECT_TRUE(m->big);
}

TEST(Minimap, StartOptionsActAfterStartUp) {
    PictureMap pm;
    HudRun r({"--offline", "--map=mm_field", "--bigmap", "--travel-to=30,40", "--travel-to=99"});
    r.driver.step(2);
    Minimap* m = minimap_of(r);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->big);
    // Only the value with a comma routes; the planner may add waypoints before the goal.
    ASSERT_FALSE(r.hero()->route.empty());
    const glm::vec2 got = metres(r.hero()->route.back());
    EXPECT_NEAR(got.x, 30.0f, 0.5f);
    EXPECT_NEAR(got.y, 40.0f, 0.5f);
    // Drawing the full view with its markers and title does not fail.
    r.draw();
    EXPECT_FALSE(HudRun::texts(*m, "Field  -  tap a spot to travel there").empty());
    EXPECT_FALSE(HudRun::texts(*m, "to Ferrune").empty());
}

TEST(Minimap, HiddenWithoutAGroundPicture) {
    PictureMap pm(false);
    HudRun r({"--offline", "--map=mm_field", "--bigmap", "--travel-to=30,40"});
    r.driver.step(2);
    Minimap* m = minimap_of(r);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->is_visible_in_tree());
    EXPECT_FALSE(m->big);
    // Routing still works.
    ASSERT_FALSE(r.hero()->route.empty());
    EXPECT_NEAR(metres(r.hero()->route.back()).x, 30.0f, 0.5f);
}
