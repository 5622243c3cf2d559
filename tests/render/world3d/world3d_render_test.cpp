// The 3D renderer on llvmpipe: projection, blending, passes, instancing,
// sub-viewports on the canvas, fallbacks, glow, fog and MSAA.
#include "render_fixture.hpp"

#include <cmath>

#include "engine/canvas/sprite.hpp"
#include "engine/core/log.hpp"
#include "engine/io/content.hpp"
#include "engine/render/gl_renderer.hpp"

using namespace eng;
using namespace eng::test;

namespace {
const float ELEV = 40.0f * 3.14159265f / 180.0f;

// The world view's camera: looking at `focus` from 80 m south and 40 degrees up.
Camera3D* ortho_camera(Node* parent, glm::vec3 focus, float size) {
    auto* cam = parent->add<Camera3D>("Cam");
    cam->set_orthogonal(size, 0.1f, 400.0f);
    cam->look_at_from_position(focus + 80.0f * glm::vec3(0, std::sin(ELEV), std::cos(ELEV)), focus);
    cam->make_current();
    return cam;
}

MeshInstance3D* box(Node* parent, glm::vec3 pos, glm::vec3 size, MaterialRef m) {
    auto* mi = parent->add<MeshInstance3D>("Box", make_box(size));
    mi->set_position(pos);
    mi->set_material_override(std::move(m));
    return mi;
}

struct Scene {
    SceneTree tree;
    World3D* world = World3D::main_of(&tree);
    GlWorldRenderer renderer{&tree};
    Scene() { world->environment.background = {0, 0, 0, 1}; }
    Image render(ColorTarget& t, GlWorldRenderer::ViewOptions opt = {}) {
        renderer.render_view(*world, *world->camera(), t.size(), t.fbo(), opt);
        return t.read();
    }
};
} // namespace

TEST(World3DRender, OrthographicBoxLandsWhereProjected) {
    REQUIRE_GL();
    Scene s;
    Camera3D* cam = ortho_camera(s.tree.root(), {20, 0, 20}, 15.0f);
    box(s.tree.root(), {22, 0.5f, 19}, {1, 1, 1}, flat({1, 0, 0, 1}));
    ColorTarget t(320, 180);
    Image img = s.render(t);
    glm::vec3 c = cam->project({22, 0.5f, 19}, glm::vec2(t.size()));
    EXPECT_RGB_NEAR(px(img, int(c.x), int(c.y)), 255, 0, 0, 2);
    // The box's projected corners bound it: a pixel just beyond the right face is background.
    glm::vec3 right = cam->project({22.5f, 0.5f, 19}, glm::vec2(t.size()));
    EXPECT_RGB_NEAR(px(img, int(right.x) + 2, int(right.y)), 0, 0, 0, 2);
    EXPECT_RGB_NEAR(px(img, int(right.x) - 2, int(right.y)), 255, 0, 0, 2);
    // The screen centre is the focus, where nothing is.
    EXPECT_RGB_NEAR(px(img, 160, 90), 0, 0, 0, 2);
    EXPECT_EQ(s.renderer.stats().objects, 1);

    // Culling by box: one far outside is skipped, unless its custom box reaches the view
    // (a part a shader moves into sight).
    auto* far = box(s.tree.root(), {200, 0.5f, 20}, {1, 1, 1}, flat({0, 1, 0, 1}));
    s.render(t);
    EXPECT_EQ(s.renderer.stats().objects, 1);
    far->set_custom_aabb(AABB({-190, -1, -10}, {200, 4, 20}));
    s.render(t);
    EXPECT_EQ(s.renderer.stats().objects, 2);
    // Hidden nodes are skipped too.
    far->hide();
    s.render(t);
    EXPECT_EQ(s.renderer.stats().objects, 1);
}

TEST(World3DRender, TransparentQuadBlendsOverOpaqueOne) {
    REQUIRE_GL();
    Scene s;
    auto* cam = s.tree.root()->add<Camera3D>();
    cam->set_perspective(60, 0.1f, 100);
    cam->look_at_from_position({0, 0, 5}, {0, 0, 0});
    auto* back = s.tree.root()->add<MeshInstance3D>("Back", make_quad({4, 4}));
    back->set_material_override(flat({0, 0, 1, 1}));
    // Added before the opaque one, in front of it: sorting must still draw it last.
    auto* front = s.tree.root()->add<MeshInstance3D>("Front", make_quad({1, 1}));
    front->set_position({0, 0, 1});
    front->set_material_override(flat({1, 1, 1, 0.5f}));
    s.tree.root()->move_child(front, 0);
    ColorTarget t(64, 64);
    Image img = s.render(t);
    EXPECT_RGB_NEAR(px(img, 32, 32), 128, 128, 255, 3);
    EXPECT_RGB_NEAR(px(img, 12, 32), 0, 0, 255, 2); // only the opaque quad

    // Node transparency fades an opaque material the same way.
    front->set_material_override(flat({1, 1, 1, 1}));
    front->set_transparency(0.75f);
    img = s.render(t);
    EXPECT_RGB_NEAR(px(img, 32, 32), 64, 64, 255, 3);
}

TEST(World3DRender, OutlinePassDrawsAroundTheMesh) {
    REQUIRE_GL();
    Scene s;
    s.world->environment.background = {1, 1, 1, 1};
    Camera3D* cam = ortho_camera(s.tree.root(), {0, 0, 0}, 6.0f);
    auto base = Material(Shader::load("unlit_tex")).duplicate();
    base->set_uniform("tint", glm::vec4(0.2f, 0.8f, 0.2f, 1));
    auto ink = std::make_shared<Material>(Shader::load("ink_outline"));
    ink->set_uniform("width_px", 4.0f);
    base->set_next_pass(ink);
    box(s.tree.root(), {0, 0.9f, 0}, {0.8f, 1.8f, 0.5f}, base);
    ColorTarget t(200, 200);
    Image img = s.render(t);
    save_png(out_path("world3d_outline.png"), img);
    glm::vec3 mid = cam->project({0, 0.9f, 0}, glm::vec2(t.size()));
    glm::vec3 edge = cam->project({0.4f, 0.9f, 0.25f}, glm::vec2(t.size()));
    EXPECT_RGB_NEAR(px(img, int(mid.x), int(mid.y)), 51, 204, 51, 3);
    // Just outside the right side: ink; well outside: background.
    Px ink_px = px(img, int(edge.x) + 2, int(mid.y));
    EXPECT_LT(ink_px.r + ink_px.g + ink_px.b, 60);
    EXPECT_RGB_NEAR(px(img, int(edge.x) + 8, int(mid.y)), 255, 255, 255, 2);
    EXPECT_EQ(s.renderer.stats().draw_calls, 3); // base, outline, composite
}

TEST(World3DRender, InstancedMeshesDrawWithTheirColoursInOneCall) {
    REQUIRE_GL();
    Scene s;
    Camera3D* cam = ortho_camera(s.tree.root(), {0, 0, 0}, 10.0f);
    auto mm = std::make_shared<MultiMesh>();
    auto mat = std::make_shared<StandardMaterial3D>();
    mat->set_vertex_color_as_albedo(true);
    mm->set_mesh(make_box({1, 1, 1}, mat));
    mm->set_use_colors(true);
    mm->set_use_custom_data(true);
    mm->set_instance_count(3);
    const glm::vec3 pos[3] = {{-3, 0.5f, 0}, {0, 0.5f, 0}, {3, 0.5f, 0}};
    const glm::vec4 col[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        mm->set_instance_transform(i, Transform3D::translation(pos[i]));
        mm->set_instance_color(i, col[i]);
    }
    s.tree.root()->add<MultiMeshInstance3D>("Set", mm);
    ColorTarget t(160, 90);
    Image img = s.render(t);
    for (int i = 0; i < 3; ++i) {
        glm::vec3 p = cam->project(pos[i], glm::vec2(t.size()));
        EXPECT_RGB_NEAR(px(img, int(p.x), int(p.y)), int(col[i].r * 255), int(col[i].g * 255),
                        int(col[i].b * 255), 2);
    }
    EXPECT_EQ(s.renderer.stats().draw_calls, 2); // the set, the composite
    EXPECT_EQ(s.renderer.stats().primitives, 36);
    // Changing one instance reaches the GPU copy.
    mm->set_instance_color(1, {1, 1, 0, 1});
    img = s.render(t);
    glm::vec3 p = cam->project(pos[1], glm::vec2(t.size()));
    EXPECT_RGB_NEAR(px(img, int(p.x), int(p.y)), 255, 255, 0, 2);
}

TEST(World3DRender, SubViewportShowsOnTheCanvasAndCaptures) {
    REQUIRE_GL();
    SceneTree tree;
    GlRenderer canvas;
    canvas.set_offscreen_target(128, 96);
    canvas.set_clear_color(Color{0, 0, 0, 1});
    GlWorldRenderer world(&tree);
    canvas.set_world_renderer(&world);

    auto* vp = tree.root()->add<SubViewport>("Preview", glm::ivec2(32, 32));
    vp->set_transparent_background(true);
    vp->set_msaa(4);
    Camera3D* cam = ortho_camera(vp, {0, 0, 0}, 4.0f);
    // Red in the upper half of the picture, nothing below.
    box(vp, {0, 1.2f, -1}, {3, 1, 0.2f}, flat({1, 0, 0, 1}));
    auto* sprite = tree.root()->add<Sprite>("Show");
    sprite->set_texture(vp->canvas_texture());
    sprite->set_centered(false);
    sprite->set_position({64, 32});
    vp->request_capture(out_path("world3d_subviewport.png"));
    tree.frame(1.0 / 60);
    canvas.draw(tree);
    Image img;
    ASSERT_EQ(canvas.capture(img), "");
    save_png(out_path("world3d_subviewport_canvas.png"), img);
    // The red band shows inside the sprite's upper half, the canvas clear around it.
    glm::vec3 band = cam->project({0, 1.2f, -1}, {32, 32});
    ASSERT_LT(band.y, 16.0f);
    EXPECT_RGB_NEAR(px(img, 64 + int(band.x), 32 + int(band.y)), 255, 0, 0, 3);
    EXPECT_RGB_NEAR(px(img, 64 + 16, 32 + 30), 0, 0, 0, 3); // transparent part of the picture
    EXPECT_RGB_NEAR(px(img, 20, 20), 0, 0, 0, 3);
    // The capture has the same rows, top first, and keeps the clear background.
    ASSERT_TRUE(vp->has_capture());
    const Image& cap = vp->captured_image();
    ASSERT_EQ(cap.width, 32);
    EXPECT_RGB_NEAR(px(cap, int(band.x), int(band.y)), 255, 0, 0, 3);
    EXPECT_EQ(cap.rgba[(std::size_t(30) * 32 + 16) * 4 + 3], 0);
    EXPECT_FALSE(load_png_file(out_path("world3d_subviewport.png")).empty());

    // Resized and drawn once: the next capture has the new size, then it stops updating.
    vp->set_size({48, 24});
    vp->set_update_mode(SubViewport::UpdateMode::ONCE);
    vp->request_capture();
    canvas.draw(tree);
    EXPECT_EQ(vp->captured_image().width, 48);
    EXPECT_EQ(vp->captured_image().height, 24);
    EXPECT_EQ(vp->update_mode(), SubViewport::UpdateMode::DISABLED);
    vp->request_capture();
    canvas.draw(tree);
    EXPECT_TRUE(vp->capture_pending()); // not drawn, so nothing read back
}

TEST(World3DRender, MissingOrBrokenShaderDrawsTheFallback) {
    REQUIRE_GL();
    Scene s;
    Camera3D* cam = ortho_camera(s.tree.root(), {0, 0, 0}, 10.0f);
    LogCapture log;
    auto missing = std::make_shared<Material>(Shader::load("not_a_shader_here"));
    auto broken = std::make_shared<Material>(Shader::from_source(
        "uniform float x = 1.0;\n#ifdef VERTEX\nvoid main() { gl_Position = oops; }\n#endif\n"
        "#ifdef FRAGMENT\nvoid main() { FRAG_COLOR = vec4(1.0); }\n#endif\n",
        "broken"));
    box(s.tree.root(), {-2, 0.5f, 0}, {1, 1, 1}, missing);
    box(s.tree.root(), {2, 0.5f, 0}, {1, 1, 1}, broken);
    ColorTarget t(160, 90);
    Image img;
    for (int i = 0; i < 3; ++i)
        img = s.render(t);
    for (float x : {-2.0f, 2.0f}) {
        glm::vec3 p = cam->project({x, 0.5f, 0}, glm::vec2(t.size()));
        EXPECT_RGB_NEAR(px(img, int(p.x), int(p.y)), 107, 112, 128, 3); // the grey placeholder
    }
    EXPECT_FALSE(broken->shader()->is_valid());
    EXPECT_EQ(log.warnings().size(), 2u) << "each failure is logged once";
}

TEST(World3DRender, BrightColoursGlowAndFarOnesFog) {
    REQUIRE_GL();
    Scene s;
    Camera3D* cam = ortho_camera(s.tree.root(), {0, 0, 0}, 10.0f);
    box(s.tree.root(), {0, 0.5f, 0}, {1, 1, 1}, flat({1.6f, 1.9f, 0.9f, 1})); // above 1
    ColorTarget t(160, 160);
    glm::vec3 p = cam->project({0, 0.5f, 0}, glm::vec2(t.size()));
    glm::vec3 side = cam->project({0.5f, 0.5f, 0.5f}, glm::vec2(t.size()));
    int probe_x = int(side.x) + 6;
    Image plain = s.render(t);
    EXPECT_RGB_NEAR(px(plain, int(p.x), int(p.y)), 255, 255, 230, 2); // clamped by linear tone mapping
    EXPECT_RGB_NEAR(px(plain, probe_x, int(p.y)), 0, 0, 0, 1);
    s.world->environment.glow_enabled = true;
    s.world->environment.glow_intensity = 0.7f;
    Image glow = s.render(t);
    Px halo = px(glow, probe_x, int(p.y));
    EXPECT_GT(halo.r + halo.g, 20) << "light spills around a bright object";

    // Fog: a box farther than the fog end takes the fog colour; the near one keeps its own.
    Environment3D& env = s.world->environment;
    env.glow_enabled = false;
    env.fog_enabled = true;
    env.fog_color = {0, 0, 1};
    env.fog_density = 1.0f;
    env.fog_begin = 80.5f;
    env.fog_end = 82.0f;
    box(s.tree.root(), {3, 0.5f, -4}, {1, 1, 1}, flat({1, 0, 0, 1})); // about 83 m from the eye
    Image fog = s.render(t);
    glm::vec3 fp = cam->project({3, 0.5f, -4}, glm::vec2(t.size()));
    EXPECT_RGB_NEAR(px(fog, int(fp.x), int(fp.y)), 0, 0, 255, 3);
    EXPECT_RGB_NEAR(px(fog, int(p.x), int(p.y)), 255, 255, 230, 2); // under 80 m away: before the fog begins
}

TEST(World3DRender, MsaaSmoothsEdgesAndRenderScaleUpscales) {
    REQUIRE_GL();
    Scene s;
    auto* cam = s.tree.root()->add<Camera3D>();
    cam->set_perspective(60, 0.1f, 100);
    cam->look_at_from_position({0, 0, 5}, {0, 0, 0});
    auto* q = s.tree.root()->add<MeshInstance3D>("Q", make_quad({3, 3}));
    q->set_rotation({0, 0, 0.4f});
    q->set_material_override(flat({1, 1, 1, 1}));
    ColorTarget t(64, 64);
    auto mixed = [](const Image& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                int r = px(img, x, y).r;
                if (r > 10 && r < 245) ++n;
            }
        return n;
    };
    GlWorldRenderer::ViewOptions opt;
    EXPECT_EQ(mixed(s.render(t, opt)), 0);
    opt.msaa = 4;
    EXPECT_GT(mixed(s.render(t, opt)), 20);
    opt.msaa = 0;
    opt.scale = 0.5f; // 32 x 32 drawn, stretched bilinearly
    EXPECT_GT(mixed(s.render(t, opt)), 20);
}

TEST(World3DRender, BillboardsFaceTheCameraAndCanIgnoreDepth) {
    REQUIRE_GL();
    Scene s;
    Camera3D* cam = ortho_camera(s.tree.root(), {0, 0, 0}, 6.0f);
    box(s.tree.root(), {0, 2, 0.5f}, {2, 4, 0.2f}, flat({0, 0, 1, 1})); // a wall in front
    std::vector<std::uint8_t> white(16 * 16 * 4, 255);
    auto pic = Texture3D::from_rgba(16, 16, white);
    auto* behind = s.tree.root()->add<Sprite3D>("Marker");
    behind->set_texture(pic);
    behind->set_pixel_size(0.05f); // 0.8 m
    behind->set_position({-0.5f, 1, -1});
    behind->set_modulate({1, 0, 0, 1});
    behind->set_billboard(StandardMaterial3D::Billboard::ENABLED);
    auto* over = s.tree.root()->add<Sprite3D>("Marker2");
    over->set_texture(pic);
    over->set_pixel_size(0.05f);
    over->set_position({0.5f, 1, -1});
    over->set_modulate({0, 1, 0, 1});
    over->set_billboard(StandardMaterial3D::Billboard::ENABLED);
    over->set_no_depth_test(true);
    ColorTarget t(120, 120);
    Image img = s.render(t);
    glm::vec3 a = cam->project({-0.5f, 1, -1}, glm::vec2(t.size()));
    glm::vec3 b = cam->project({0.5f, 1, -1}, glm::vec2(t.size()));
    EXPECT_RGB_NEAR(px(img, int(a.x), int(a.y)), 0, 0, 255, 2); // hidden by the wall
    EXPECT_RGB_NEAR(px(img, int(b.x), int(b.y)), 0, 255, 0, 2); // drawn over it
    // Turned to the camera: a full 0.8 m square on screen, not foreshortened by the 40 degree view.
    float px_per_m = 120.0f / 6.0f;
    EXPECT_RGB_NEAR(px(img, int(b.x), int(b.y - 0.35f * px_per_m)), 0, 255, 0, 2);
}

TEST(World3DRender, LabelDrawsItsText) {
    REQUIRE_GL();
    Scene s;
    ortho_camera(s.tree.root(), {0, 0, 0}, 4.0f);
    auto* label = s.tree.root()->add<Label3D>("Name");
    label->set_text("Hero");
    label->set_font_size(48);
    label->set_pixel_size(0.02f);
    label->set_position({0, 0.2f, 0});
    if (!label->draw_texture()) GTEST_SKIP() << "no default font in this content root";
    ColorTarget t(160, 160);
    Image img = s.render(t);
    int lit = 0;
    for (int y = 40; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            Px p = px(img, x, y);
            if (p.r > 200 && p.g > 200) ++lit;
        }
    EXPECT_GT(lit, 100) << "white letters";
    EXPECT_LT(lit, 160 * 80 / 2) << "not a filled box";
}

TEST(World3DRender, EveryShippedShaderCompilesAndDraws) {
    REQUIRE_GL();
    Shader::clear_cache();
    Scene s;
    ortho_camera(s.tree.root(), {0, 0, 0}, 20.0f);
    std::vector<std::string> names;
    // The 2D shaders (a fragment stage only) are the canvas renderer's.
    for (const std::string& f : Content::list_dir("shaders"))
        if (f.size() > 5 && f.compare(f.size() - 5, 5, ".glsl") == 0 &&
            Shader::load(f)->source().find("#ifdef VERTEX") != std::string::npos)
            names.push_back(f.substr(0, f.size() - 5));
    ASSERT_GE(names.size(), 18u);
    std::vector<MaterialRef> mats;
    float x = -9;
    for (const std::string& n : names) {
        auto m = std::make_shared<Material>(Shader::load(n));
        mats.push_back(m);
        // Instanced, so per-instance inputs are fed too.
        auto mm = std::make_shared<MultiMesh>();
        mm->set_mesh(make_box({0.8f, 0.8f, 0.8f}, m));
        mm->set_use_colors(true);
        mm->set_use_custom_data(true);
        mm->set_instance_count(1);
        mm->set_instance_transform(0, Transform3D::translation({x, 0.4f, 0}));
        s.tree.root()->add<MultiMeshInstance3D>(n, mm);
        x += 1.0f;
    }
    LogCapture log;
    ColorTarget t(200, 120);
    s.render(t);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(mats[i]->shader()->is_valid()) << names[i] << ": " << mats[i]->shader()->error();
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(World3DRender, HeroOutlineShowsThroughWallsAroundTheSilhouette) {
    REQUIRE_GL();
    Scene s;
    Camera3D* cam = ortho_camera(s.tree.root(), {0, 0, 0}, 6.0f);
    // The hero's body, then the mask and rim passes drawn last.
    auto body = StandardMaterial3D::plain({1, 0, 0, 1});
    auto mask = std::make_shared<Material>(Shader::load("hero_outline_mask"));
    mask->set_render_priority(120);
    auto rim = std::make_shared<Material>(Shader::load("hero_outline_rim"));
    rim->set_render_priority(121);
    rim->set_uniform("color", glm::vec4(0, 1, 1, 1));
    rim->set_uniform("width_px", 4.0f);
    body->set_next_pass(mask);
    mask->set_next_pass(rim);
    box(s.tree.root(), {0, 0.9f, -1}, {0.8f, 1.8f, 0.5f}, body);
    box(s.tree.root(), {0, 2, 1}, {4, 4, 0.2f}, flat({0, 0, 1, 1})); // a wall between hero and camera
    ColorTarget t(160, 160);
    Image img = s.render(t);
    glm::vec3 mid = cam->project({0, 0.9f, -1}, glm::vec2(t.size()));
    glm::vec3 edge = cam->project({0.4f, 0.9f, -0.75f}, glm::vec2(t.size()));
    EXPECT_RGB_NEAR(px(img, int(mid.x), int(mid.y)), 0, 0, 255, 2);        // the wall still hides the body
    EXPECT_RGB_NEAR(px(img, int(edge.x) + 2, int(mid.y)), 0, 255, 255, 2); // the rim shows through
    EXPECT_RGB_NEAR(px(img, int(edge.x) + 10, int(mid.y)), 0, 0, 255, 2);  // and only near the outline
}
