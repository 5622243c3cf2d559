// Imported glTF materials on llvmpipe: the emission map times its factor on
// its own UV set, and the sampler's wrap modes and filters, read at pixels
// each fault would change. The quad fills the view (u runs left to right).
#include <functional>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/model/model.hpp"
#include "render/world3d/render_fixture.hpp"
#include "support/temp_dir.hpp"
#include "unit/anim3d/quad_model.hpp"

using namespace eng;
using namespace eng::test;
namespace fs = std::filesystem;

namespace {

constexpr int SIZE = 64;
// The built-in lit shading of a face turned to the camera.
const float LIT = 0.45f + 0.55f * 0.6f / std::sqrt(0.4f * 0.4f + 1.0f + 0.6f * 0.6f);

class GltfMaterialRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl_window()) GTEST_SKIP() << "no GL context here";
        _tmp.emplace("anim3d_material_render_");
        dir = _tmp->path;
        // 2 x 1 pictures: white | black and red | green.
        ASSERT_TRUE(anim3d_test::write_png((dir / "bw.png").string(), 2, 1, {255, 255, 255, 255, 0, 0, 0, 255}));
        ASSERT_TRUE(anim3d_test::write_png((dir / "rg.png").string(), 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}));
        // 64 x 64 one-texel checks of black and white.
        std::vector<std::uint8_t> check;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint8_t v = (x + y) % 2 ? 255 : 0;
                check.insert(check.end(), {v, v, v, 255});
            }
        ASSERT_TRUE(anim3d_test::write_png((dir / "check.png").string(), 64, 64, check));
    }
    void TearDown() override { _tmp.reset(); }

    // The quad (u 0..u_max) with j edited, drawn by an orthographic camera
    // whose view is `view` metres high.
    Image draw(float u_max, const std::function<void(nlohmann::json&)>& edit, float view = 2.0f, const char* name = nullptr) {
        Blob b;
        nlohmann::json j = anim3d_test::quad_json(b, u_max);
        edit(j);
        std::string err;
        ModelSceneRef model = anim3d_test::load_gltf(dir, "quad", j, b, err);
        EXPECT_TRUE(model) << err;
        if (!model) return Image(SIZE, SIZE);
        SceneTree tree;
        World3D* world = World3D::main_of(&tree);
        world->environment.background = {0, 0, 1, 1};
        GlWorldRenderer renderer{&tree};
        tree.root()->add_child(model->instance());
        auto* cam = tree.root()->add<Camera3D>("Cam");
        cam->set_orthogonal(view, 0.1f, 100.0f);
        cam->look_at_from_position({0, 0, 5}, {0, 0, 0});
        cam->make_current();
        ColorTarget t(SIZE, SIZE);
        renderer.render_view(*world, *cam, t.size(), t.fbo(), {});
        Image img = t.read();
        if (name) save_png(out_path(name), img);
        return img;
    }
    fs::path dir;

private:
    std::optional<eng::test::TempDir> _tmp;
    using Blob = eng::test::GltfBlob;
};

// A texture of picture `uri` with one sampler.
void texture(nlohmann::json& j, const char* uri, nlohmann::json sampler) {
    j["images"] = {{{"uri", uri}}};
    j["samplers"] = {sampler};
    j["textures"] = {{{"source", 0}, {"sampler", 0}}};
}

const nlohmann::json NEAREST = {{"magFilter", 9728}, {"minFilter", 9728}};

TEST_F(GltfMaterialRender, EmissionMapTimesFactorOnItsOwnUvSet) {
    struct Case {
        const char* what;
        nlohmann::json factor;
        int tex_coord; // -1: no emissive texture
        Px left, right;
    };
    const Case cases[] = {
        {"map on UV set 0", {1.0, 1.0, 1.0}, 0, {255, 255, 255}, {0, 0, 0}},
        {"map on the mirrored UV set 1", {1.0, 1.0, 1.0}, 1, {0, 0, 0}, {255, 255, 255}},
        {"map scaled by its factor", {1.0, 0.5, 0.0}, 0, {255, 128, 0}, {0, 0, 0}},
        {"factor alone", {0.2, 0.4, 0.6}, -1, {51, 102, 153}, {51, 102, 153}},
    };
    for (const Case& c : cases) {
        Image img = draw(1.0f, [&](nlohmann::json& j) {
            texture(j, "bw.png", NEAREST);
            // Black base colour: what shows is the emission alone.
            j["materials"][0]["pbrMetallicRoughness"] = {{"baseColorFactor", {0.0, 0.0, 0.0, 1.0}}};
            j["materials"][0]["emissiveFactor"] = c.factor;
            if (c.tex_coord >= 0) j["materials"][0]["emissiveTexture"] = {{"index", 0}, {"texCoord", c.tex_coord}};
        }, 2.0f, c.tex_coord == 0 && c.factor[1] == 1.0 ? "anim3d_emission_map.png" : nullptr);
        EXPECT_TRUE(px_near(px(img, SIZE / 4, SIZE / 2), c.left, 3)) << c.what << ": left " << px(img, SIZE / 4, SIZE / 2).r;
        EXPECT_TRUE(px_near(px(img, 3 * SIZE / 4, SIZE / 2), c.right, 3)) << c.what << ": right " << px(img, 3 * SIZE / 4, SIZE / 2).r;
    }
}

TEST_F(GltfMaterialRender, WrapModesRepeatMirrorOrClampPastTheEdge) {
    const Px R{int(255 * LIT + 0.5f), 0, 0}, G{0, int(255 * LIT + 0.5f), 0};
    struct Case {
        const char* what;
        int wrap;
        Px quarters[4]; // u = 0.25, 0.75, 1.25, 1.75 on the 2-texel picture
    };
    const Case cases[] = {
        {"repeat", 10497, {R, G, R, G}},
        {"mirrored repeat", 33648, {R, G, G, R}},
        {"clamp to edge", 33071, {R, G, G, G}},
    };
    for (const Case& c : cases) {
        nlohmann::json sampler = NEAREST;
        sampler["wrapS"] = c.wrap;
        Image img = draw(2.0f, [&](nlohmann::json& j) {
            texture(j, "rg.png", sampler);
            j["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
        });
        for (int q = 0; q < 4; ++q) {
            Px got = px(img, SIZE / 8 + q * SIZE / 4, SIZE / 2);
            EXPECT_TRUE(px_near(got, c.quarters[q], 3)) << c.what << " quarter " << q << ": " << got.r << "," << got.g << "," << got.b;
        }
    }
}

TEST_F(GltfMaterialRender, FiltersBlendOrPickTexelsAndMipmapsAverageTheChecks) {
    nlohmann::json clamp = {{"wrapS", 33071}, {"wrapT", 33071}};
    auto sampled = [&](const char* uri, nlohmann::json filters, float view) {
        nlohmann::json s = clamp;
        s.update(filters);
        return draw(1.0f, [&](nlohmann::json& j) {
            texture(j, uri, s);
            j["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
        }, view);
    };
    // Magnified red | green: a pixel a little left of the middle is a blend
    // when linear, pure red when nearest.
    const int x = SIZE * 45 / 100;
    Px lin = px(sampled("rg.png", {{"magFilter", 9729}}, 2.0f), x, SIZE / 2);
    Px near = px(sampled("rg.png", {{"magFilter", 9728}}, 2.0f), x, SIZE / 2);
    EXPECT_GT(lin.g, 40) << lin.r << "," << lin.g;
    EXPECT_GT(lin.r, 80) << lin.r << "," << lin.g;
    EXPECT_EQ(near.g, 0);
    // The 64-texel checks squeezed onto 8 pixels: without mipmaps each pixel
    // is one texel (black or white), with them the grey of the average.
    const float squeeze = 2.0f * SIZE / 8;
    Image plain = sampled("check.png", {{"minFilter", 9728}}, squeeze);
    Image mipped = sampled("check.png", {{"minFilter", 9984}}, squeeze);
    const int grey = int(127.5f * LIT);
    for (int px_x = SIZE / 2 - 3; px_x <= SIZE / 2 + 2; ++px_x) {
        Px p = px(plain, px_x, SIZE / 2), m = px(mipped, px_x, SIZE / 2);
        EXPECT_TRUE(p.r < 10 || p.r > int(250 * LIT)) << px_x << ": " << p.r;
        EXPECT_NEAR(m.r, grey, 12) << px_x;
    }
}

} // namespace
