// A whole test scene through the real frame: 3D world behind, canvas on top,
// written to the build folder as world3d_scene.png for a person to look at.
#include "render_fixture.hpp"

#include <cmath>

#include "engine/canvas/sprite.hpp"
#include "engine/render/gl_renderer.hpp"

using namespace eng;
using namespace eng::test;

namespace {
// 40 degrees in radians, about 0.698. At 80 m the sine and cosine below put the eye near (0, 51.4,
// 61.3), south of the focus and above it.
const float ELEV = 40.0f * 3.14159265f / 180.0f;

// Builds an opaque n x n RGBA8 picture with cells of 8 pixels. At n = 64 that gives 8 cells a
// side, an even number, so the two colours still alternate where one tile meets the next.
TextureRef checker(int n, glm::vec3 a, glm::vec3 b) {
    std::vector<std::uint8_t> px(std::size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool odd = ((x / 8) + (y / 8)) % 2;
            // A repeatable grain with no random source: the remainder is 0 to 16, so the factor
            // below runs from 0.96 to about 1.035. Pixel (8, 0) gives 584 % 17 = 6, a factor of
            // about 0.988.
            float noise = float((x * 73 + y * 151) % 17) / 17.0f * 0.08f;
            glm::vec3 c = (odd ? a : b) * (0.96f + noise);
            std::uint8_t* p = &px[(std::size_t(y) * n + x) * 4];
            // The factor can lift a bright channel above 1, and converting a float above 255 to a
            // byte is undefined in C++, hence the clamp first.
            p[0] = std::uint8_t(std::min(c.r, 1.0f) * 255), p[1] = std::uint8_t(std::min(c.g, 1.0f) * 255);
            p[2] = std::uint8_t(std::min(c.b, 1.0f) * 255), p[3] = 255;
        }
    auto t = Texture3D::from_rgba(n, n, std::move(px));
    t->set_mipmaps(true);
    return t;
}

// Returns a new material on each call, so a caller can add a pass or change a uniform without
// touching other props. Without vcol the vcol_mix uniform is left unset.
MaterialRef unlit(glm::vec4 tint, bool vcol = false) {
    auto m = std::make_shared<Material>(Shader::load("unlit_tex"));
    m->set_uniform("tint", tint);
    if (vcol) m->set_uniform("vcol_mix", 1.0f);
    return m;
}
} // namespace

// Builds the scene, steps the tree once, draws once and reads one picture back. The checks then
// sample single pixels, so moving the camera, hero, preview or badge can move what they hit.
TEST(World3DScene, GroundPropsOutlinedFigureAndEffect) {
    REQUIRE_GL();
    const int W = 1280, H = 720;
    SceneTree tree;
    GlRenderer canvas;
    canvas.set_offscreen_target(W, H);
    GlWorldRenderer world_renderer(&tree);
    world_renderer.set_msaa(4);
    canvas.set_world_renderer(&world_renderer);

    World3D* world = World3D::main_of(&tree);
    Environment3D& env = world->environment;
    env.background = {0.55f, 0.66f, 0.78f, 1};
    env.fog_enabled = true;
    // Same colour as the background, so far ground fades into it without a visible edge.
    env.fog_color = {0.55f, 0.66f, 0.78f};
    env.fog_density = 0.6f;
    // Measured from an eye 80 m from the focus: the hero's centre, about 79.4 m away, stays clear,
    // while ground some 17 m behind the focus is already near the fog's end.
    env.fog_begin = 80.0f;
    env.fog_end = 93.0f;
    env.glow_enabled = true;
    env.glow_intensity = 0.7f;

    auto* view = tree.root()->add<Node3D>("World3DView");
    const glm::vec3 focus(0, 0, 0);
    auto* cam = view->add<Camera3D>("Cam");
    cam->set_orthogonal(30.0f, 0.1f, 400.0f);
    // With an orthogonal camera the 80 m do not change the size of things; they matter for
    // clipping and for the fog distances above.
    cam->look_at_from_position(focus + 80.0f * glm::vec3(0, std::sin(ELEV), std::cos(ELEV)), focus);
    cam->make_current();

    // Ground: a tiled picture on a 120 m plane.
    auto ground_mat = std::make_shared<Material>(Shader::load("ground_unlit"));
    ground_mat->set_uniform("tex", checker(64, {0.36f, 0.55f, 0.27f}, {0.42f, 0.6f, 0.3f}));
    ground_mat->set_uniform("uv_scale", glm::vec2(30, 30));
    view->add<MeshInstance3D>("Ground", make_plane({120, 120}, ground_mat));

    // Props: instanced trunks and crowns in rings around the middle, and rocks.
    auto* props = view->add<Node3D>("Props");
    const int N = 160;
    auto trunks = std::make_shared<MultiMesh>(), crowns = std::make_shared<MultiMesh>();
    trunks->set_mesh(make_cylinder(0.18f, 0.25f, 1.6f, 10, 1, true, unlit({0.45f, 0.3f, 0.18f, 1})));
    auto crown_mat = unlit({1, 1, 1, 1}, true);
    crown_mat->set_uniform("sway", 0.05f);
    crowns->set_mesh(make_sphere(1.0f, 1.6f, 14, 8, crown_mat));
    auto ink_prop = std::make_shared<Material>(Shader::load("ink_outline"));
    ink_prop->set_uniform("width_px", 1.0f);
    // The extra pass draws the crowns a second time, for all instances together, so it adds to the
    // draw call count checked at the end.
    crown_mat->set_next_pass(ink_prop);
    crowns->set_use_colors(true);
    trunks->set_instance_count(N);
    crowns->set_instance_count(N);
    for (int i = 0; i < N; ++i) {
        // Steps of about 137.5 degrees, the golden angle, keep neighbours from lining up in
        // spokes. The radius grows from 6 to 41.1 m and starts again every 40 instances, which
        // leaves the middle free for the hero.
        float a = float(i) * 2.39996f, r = 6.0f + float(i % 40) * 0.9f;
        glm::vec3 p(std::cos(a) * r, 0, std::sin(a) * r * 0.8f);
        trunks->set_instance_transform(i, Transform3D::translation(p + glm::vec3(0, 0.8f, 0)));
        // Size repeats every 5 instances, red every 4 and green every 6, so the same look returns
        // only after 60.
        float s = 0.8f + float(i % 5) * 0.12f;
        crowns->set_instance_transform(i, Transform3D(glm::mat3(s), p + glm::vec3(0, 2.1f, 0)));
        crowns->set_instance_color(i, glm::vec4(0.2f + 0.05f * float(i % 4), 0.5f + 0.04f * float(i % 6), 0.22f, 1));
    }
    props->add<MultiMeshInstance3D>("Trunks", trunks);
    props->add<MultiMeshInstance3D>("Crowns", crowns);
    for (int i = 0; i < 12; ++i) {
        // Unlike the trees, each rock is a node with its own mesh and material, so raising this
        // count weighs on the draw call limit.
        auto* rock = props->add<MeshInstance3D>("Rock", make_box({1.2f, 0.7f, 0.9f}, unlit({0.55f, 0.53f, 0.5f, 1})));
        // x runs from -9 to 8.6 and z from 4.5 to 6.5, in front of the hero; y is half the 0.7 m
        // height, so the rocks rest on the ground.
        rock->set_position({-9.0f + float(i) * 1.6f, 0.35f, 4.5f + float(i % 3)});
        rock->set_rotation({0, float(i) * 0.7f, 0});
    }

    // The figure: a 0.8 x 1.8 x 0.5 m box with an ink outline and a blob shadow.
    auto* actors = view->add<Node3D>("Actors");
    auto body = unlit({0.85f, 0.35f, 0.3f, 1});
    auto ink = std::make_shared<Material>(Shader::load("ink_outline"));
    ink->set_uniform("width_px", 2.0f);
    body->set_next_pass(ink);
    auto* figure = actors->add<MeshInstance3D>("Hero", make_box({0.8f, 1.8f, 0.5f}, body));
    figure->set_position({0, 0.9f, 0});
    auto blob_mat = std::make_shared<Material>(Shader::load("blob_shadow"));
    blob_mat->set_render_priority(-10);
    auto* blob = figure->add<MeshInstance3D>("BlobShadow", make_plane({2, 2}, blob_mat));
    // Takes the shadow out of the figure's transform, so its position is in world space: y = 0.03
    // lies just above the ground, where a plain child would end up at 0.93. It also means the
    // shadow does not follow if the figure moves.
    blob->set_top_level(true);
    blob->set_position({0, 0.03f, 0});
    blob->set_scale({0.9f, 1, 0.9f});

    // A transparent effect: a glowing ground ring and a rising glow column.
    auto ring = std::make_shared<Material>(Shader::load("vfx_additive"));
    ring->set_uniform("tex", Texture3D::radial_gradient(64));
    ring->set_uniform("color", glm::vec4(1.0f, 0.55f, 0.15f, 1));
    ring->set_uniform("color2", glm::vec4(1.0f, 0.2f, 0.05f, 1));
    ring->set_uniform("intensity", 2.2f);
    ring->set_uniform("cover", 0.4f);
    auto* fx = view->add<MeshInstance3D>("Fx", make_plane({5, 5}, ring));
    fx->set_position({4.5f, 0.05f, 1.5f});
    // Duplicated after the ring is set up, so the column starts with its texture, intensity and
    // cover and only the two colours differ.
    auto column = ring->duplicate();
    column->set_uniform("color", glm::vec4(0.4f, 0.9f, 1.0f, 1));
    column->set_uniform("color2", glm::vec4(0.2f, 0.5f, 1.0f, 1));
    auto* beam = fx->add<MeshInstance3D>("Column", make_quad({1.5f, 4.0f}, false, column));
    // Relative to the ring: half the 4 m height puts the column's foot on the ring's plane, at
    // world y = 0.05.
    beam->set_position({0, 2.0f, 0});

    // A name label and a quest marker over the hero, both turned to the camera.
    auto* name = figure->add<Label3D>("Name");
    name->set_text("Hero");
    name->set_font_size(32);
    name->set_pixel_size(0.03f);
    name->set_position({0, 1.5f, 0});
    auto* marker = figure->add<Sprite3D>("Marker");
    marker->set_texture(Texture3D::radial_gradient(32));
    marker->set_modulate({1.0f, 0.9f, 0.2f, 1});
    // 32 pixels at 0.025 m make a marker 0.8 m wide.
    marker->set_pixel_size(0.025f);
    marker->set_billboard(StandardMaterial3D::Billboard::ENABLED);
    // Lets the marker show even when a crown or another prop stands between it and the camera.
    marker->set_no_depth_test(true);
    marker->set_position({0, 2.8f, 0});

    // A hero preview: its own world in a sub-viewport, shown by a canvas sprite.
    auto* preview = tree.root()->add<SubViewport>("Preview", glm::ivec2(160, 200));
    preview->set_transparent_background(true);
    preview->set_msaa(4);
    auto* pcam = preview->add<Camera3D>("Cam");
    pcam->set_orthogonal(2.6f, 0.1f, 100.0f);
    pcam->look_at_from_position({1.5f, 2.2f, 4.0f}, {0, 0.9f, 0});
    pcam->make_current();
    // A copy, because setting the tint on the shared body would turn the hero in the main world
    // blue too and fail the red check below.
    auto preview_body = body->duplicate();
    preview_body->set_uniform("tint", glm::vec4(0.3f, 0.5f, 0.95f, 1));
    preview->add<MeshInstance3D>("Doll", make_box({0.8f, 1.8f, 0.5f}, preview_body))->set_position({0, 0.9f, 0});
    auto* shown = tree.root()->add<Sprite>("PreviewSprite");
    shown->set_texture(preview->canvas_texture());
    shown->set_centered(false);
    // With centring off this is the top left corner: x = 1280 - 184 = 1096, and the 160 pixel
    // picture ends at 1256, 24 short of the right edge.
    shown->set_position({float(W) - 184, 24});

    // A 2D sprite over everything: the canvas comes after the world.
    auto* hud = tree.root()->add<Sprite>("Hud");
    Image badge(48, 48);
    for (std::size_t i = 0; i < badge.rgba.size(); i += 4) {
        badge.rgba[i] = 250, badge.rgba[i + 1] = 210, badge.rgba[i + 2] = 60, badge.rgba[i + 3] = 255;
    }
    hud->set_texture(Texture::from_image(badge));
    hud->set_centered(false);
    hud->set_position({24, 24});

    tree.frame(1.0 / 60);
    canvas.draw(tree);
    Image img;
    // A failed capture ends the test here, before the loops below index into img.
    ASSERT_EQ(canvas.capture(img), "");
    ASSERT_EQ(save_png(out_path("world3d_scene.png"), img), "");
    {
        // The middle of the picture at twice the size, to look at the figure.
        Image crop(640, 360);
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                // Halving x and y repeats each source pixel as a 2 x 2 block. The source is 320 x
                // 180 around the centre: columns 480 to 799, rows 270 to 449.
                const std::uint8_t* p = &img.rgba[(std::size_t(H / 2 - 90 + y / 2) * W + (W / 2 - 160 + x / 2)) * 4];
                std::copy(p, p + 4, &crop.rgba[(std::size_t(y) * 640 + x) * 4]);
            }
        save_png(out_path("world3d_scene_middle.png"), crop);
        glm::vec3 hp = cam->project({0, 0.9f, 0}, glm::vec2(W, H));
        Image zoom(600, 360);
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 600; ++x) {
                // Six times enlarged: 600 x 360 shows 100 x 60 source pixels around the hero. The
                // indexes are not clamped, so the hero must project at least 50 pixels from the
                // sides and 30 from the top and bottom.
                int sx = int(hp.x) - 50 + x / 6, sy = int(hp.y) - 30 + y / 6;
                const std::uint8_t* p = &img.rgba[(std::size_t(sy) * W + sx) * 4];
                std::copy(p, p + 4, &zoom.rgba[(std::size_t(y) * 600 + x) * 4]);
            }
        save_png(out_path("world3d_scene_hero.png"), zoom);
    }

    glm::vec2 screen(W, H);
    glm::vec3 hero = cam->project({0, 0.9f, 0}, screen);
    Px h = px(img, int(hero.x), int(hero.y));
    // The tint (0.85, 0.35, 0.3) is about (217, 89, 77) in bytes, so the limits leave room for
    // glow while still telling the body from ground or sky.
    EXPECT_GT(h.r, 180);
    EXPECT_LT(h.g, 120);
    // The canvas sprite covers the world in its corner.
    EXPECT_RGB_NEAR(px(img, 40, 40), 250, 210, 60, 2);
    // The outline sits just right of the figure.
    glm::vec3 side = cam->project({0.4f, 0.9f, 0.25f}, screen);
    // The projected point is on the box's front right edge. The camera has no sideways turn, so
    // that edge is the right outline on screen, and one pixel further falls inside the 2 pixel ink
    // line.
    Px o = px(img, int(side.x) + 1, int(hero.y));
    EXPECT_LT(o.r + o.g + o.b, 200);
    // The preview shows its blue doll on the canvas.
    Px doll = px(img, W - 184 + 80, 24 + 100);
    // Sampled at the preview's centre, where its camera aims at the doll's middle. The tint's blue
    // of 0.95 is about 242 and its red of 0.3 about 77.
    EXPECT_GT(doll.b, 150);
    EXPECT_LT(doll.r, 120);
    // Instancing keeps the draw calls low: one per batch surface and pass.
    EXPECT_LT(world_renderer.stats().draw_calls, 60);
}
