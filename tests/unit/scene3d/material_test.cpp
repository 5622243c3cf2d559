// Shaders and materials without a GPU: uniform defaults read from the
// source, typed setters, render states, passes, and the shipped shader set.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.hpp"
#include "engine/io/content.hpp"
#include "engine/scene3d/scene3d.hpp"

using namespace eng;

namespace {
// Checks what can be learned from shader source and materials without compiling anything on a GPU.
// This source feeds most of the tests: it is parsed into nine uniforms and a render state, and
// materials built on it layer their own values and state overrides over those defaults. Later
// tests load shaders by name through a cache and check the shipped set against the uniform names
// expected of it. Log captures count warnings, so where a capture starts and whether the cache was
// cleared first decide the result.
const char* CODE = R"(// test shader
#pragma render unshaded cull_none blend_add depth_write_off
uniform float sway = 0.25;
uniform int mode = 2;
uniform vec2 uv_scale = vec2(3.0, 4.0);
uniform vec3 pivot = vec3(0.0, -0.1, 1e-1);
uniform vec4 tint = vec4(1.0);
uniform mat4 extra;
uniform sampler2D tex;
uniform sampler2D mask; // hint: black
uniform float plain;
#ifdef VERTEX
void main() { gl_Position = to_clip(POSITION); }
#endif
#ifdef FRAGMENT
void main() { FRAG_COLOR = finish(tint); }
#endif
)";
} // namespace

TEST(Shader, ReadsUniformsDefaultsAndStates) {
    ShaderRef s = Shader::from_source(CODE, "t");
    EXPECT_TRUE(s->is_valid());
    EXPECT_EQ(s->uniforms().size(), 9u);
    Material m(s);
    EXPECT_FLOAT_EQ(m.uniform_as<float>("sway"), 0.25f);
    EXPECT_EQ(m.uniform_as<int>("mode"), 2);
    EXPECT_EQ(m.uniform_as<glm::vec2>("uv_scale"), glm::vec2(3, 4));
    // The default is written as -0.1 and 1e-1, so the parser has to handle signs and exponents.
    EXPECT_EQ(m.uniform_as<glm::vec3>("pivot"), glm::vec3(0, -0.1f, 0.1f));
    EXPECT_EQ(m.uniform_as<glm::vec4>("tint"), glm::vec4(1));
    // A matrix declared without a default reads as identity, not as zeros.
    EXPECT_EQ(m.uniform_as<glm::mat4>("extra"), glm::mat4(1));
    // A declared uniform has a value even without a written default, so the fallback of -1 is not
    // used.
    EXPECT_FLOAT_EQ(m.uniform_as<float>("plain", -1), 0.0f);
    // The hint comes from the comment behind the declaration; a sampler without one gets white.
    EXPECT_EQ(s->find_uniform("mask")->hint, SamplerHint::BLACK);
    EXPECT_EQ(s->find_uniform("tex")->hint, SamplerHint::WHITE);
    const RenderState& st = s->render_state();
    EXPECT_TRUE(st.unshaded);
    EXPECT_EQ(st.cull, CullMode::NONE);
    EXPECT_EQ(st.blend, BlendMode::ADD);
    EXPECT_FALSE(st.depth_write);
    EXPECT_TRUE(st.depth_test);
}

TEST(Material, UniformsKeepDefaultsUntilSetAndConvert) {
    ShaderRef s = Shader::from_source(CODE, "t");
    Material m(s);
    m.set_uniform("sway", 1); // an int reaches a float uniform
    EXPECT_TRUE(m.is_uniform_set("sway"));
    EXPECT_FLOAT_EQ(m.uniform_as<float>("sway"), 1.0f);
    // The fourth component is dropped.
    m.set_uniform("pivot", glm::vec4(1, 2, 3, 4)); // a colour into a vec3
    EXPECT_EQ(m.uniform_as<glm::vec3>("pivot"), glm::vec3(1, 2, 3));
    m.set_uniform("tint", glm::vec4(4, 3, 2.2f, 1)); // HDR colours are not clamped
    EXPECT_EQ(m.uniform_as<glm::vec4>("tint").r, 4.0f);
    auto tex = Texture3D::radial_gradient();
    m.set_uniform("tex", tex);
    EXPECT_EQ(m.uniform_as<TextureRef>("tex"), tex);
    {
        LogCapture log;
        // A texture cannot become an int, so the call warns and the default of 2 survives.
        m.set_uniform("mode", tex); // wrong type: kept as it was
        EXPECT_EQ(log.warnings().size(), 1u);
    }
    EXPECT_EQ(m.uniform_as<int>("mode"), 2);
    m.clear_uniform("sway");
    EXPECT_FLOAT_EQ(m.uniform_as<float>("sway"), 0.25f);
    // Names the shader does not declare are kept but not typed, and warned
    // of once per shader and name.
    {
        LogCapture log;
        // Of the four undeclared sets in this block three warn: not_declared on t, also_not on t
        // and not_declared on u. The second material's not_declared is silent because its shader
        // has already reported that name.
        m.set_uniform("not_declared", 7.0);
        Material other(s);
        other.set_uniform("not_declared", 8.0);
        other.set_uniform("also_not", 1.0);
        // The source is identical, but this is another shader with its own name, so it warns
        // afresh.
        Material elsewhere(Shader::from_source(CODE, "u"));
        elsewhere.set_uniform("not_declared", 1.0);
        // Asserted, not just expected, because the lines below index into the list.
        ASSERT_EQ(log.warnings().size(), 3u);
        EXPECT_NE(log.warnings()[0].find("'not_declared'"), std::string::npos);
        EXPECT_NE(log.warnings()[0].find("'t'"), std::string::npos);
        EXPECT_NE(log.warnings()[2].find("'u'"), std::string::npos);
    }
    // The second material's 8.0 did not leak in: the warning is shared per shader, the value is
    // not.
    EXPECT_FLOAT_EQ(m.uniform_as<float>("not_declared"), 7.0f);
    // A copy keeps the values and is a new identity.
    auto d = m.duplicate();
    EXPECT_NE(d->id(), m.id());
    EXPECT_EQ(d->uniform_as<glm::vec4>("tint").r, 4.0f);
}

TEST(Material, StateOverridesPriorityAndPasses) {
    auto base = std::make_shared<Material>(Shader::from_source(CODE, "t"));
    // Additive blending from the shader makes the material transparent; overriding the blend mode
    // alone turns it opaque.
    EXPECT_TRUE(base->is_transparent());
    base->set_blend_mode(BlendMode::NONE);
    EXPECT_FALSE(base->is_transparent());
    base->set_depth_test(false);
    EXPECT_FALSE(base->render_state().depth_test);
    base->set_render_priority(-10);
    EXPECT_EQ(base->render_priority(), -10);

    auto ink = std::make_shared<Material>(), rim = std::make_shared<Material>();
    base->set_next_pass(ink);
    ink->set_next_pass(rim);
    EXPECT_EQ(base->next_pass()->next_pass(), rim);
    LogCapture log;
    // The chain is already base, ink, rim, so this link would close a ring that a walk over the
    // passes could never leave. It is refused with a warning and rim stays last.
    rim->set_next_pass(base); // would loop
    EXPECT_EQ(rim->next_pass(), nullptr);
    EXPECT_EQ(log.warnings().size(), 1u);
    base->set_meta("ink_kind", std::string("actor"));
    EXPECT_EQ(base->get_meta_as<std::string>("ink_kind"), "actor");
}

TEST(Shader, MissingFileIsLoggedOnceAndCachedByIdentity) {
    // Without this, a failed load cached earlier could swallow the one warning counted below.
    Shader::clear_cache();
    LogCapture log;
    ShaderRef a = Shader::load("no_such_shader");
    ShaderRef b = Shader::load("no_such_shader.glsl");
    // The name with and without its extension must reach the same cache entry. A failed load still
    // returns an object, which is marked invalid.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->is_valid());
    EXPECT_EQ(log.warnings().size(), 1u);
    // A material over it still holds its values.
    Material m(a);
    m.set_uniform("tint", glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.uniform_as<glm::vec4>("tint").r, 1.0f);
    // The shipped shaders are the same object on every load.
    EXPECT_EQ(Shader::load("ground_detail"), Shader::load("ground_detail"));
}

TEST(Shader, ShippedSetDeclaresTheNamedUniforms) {
    Shader::clear_cache();
    // The lists are minimums: each named uniform must exist, but extra ones in a shader pass
    // unnoticed. An empty list checks only that the shader loads as valid.
    const std::string UNLIT =
        "tex tint hue saturation frost pulse vcol_mix sway lift lift_col widen contrast flash";
    const std::string GROUND = "tex hq detail_bias water_q sky_col";
    const std::map<std::string, std::string> want = {
        {"unlit_tex", UNLIT},
        {"unlit_tex_2s", UNLIT},
        {"unlit_tex_cut", UNLIT + " hero_pos"},
        {"unlit_tex_fade", UNLIT + " hero_pos"},
        {"ground_unlit", GROUND + " uv_scale"},
        {"ground_detail",
         GROUND + " splat_a splat_b map_size d_grass d_sand d_dirt d_rock d_snow d_metal d_organic "
                  "d_paving d_water tile_a tile_b plaza_tex plaza_center plaza_half"},
        {"ground_decal", "atlas"},
        {"ink_outline", "width_px widen"},
        {"ink_outline_fade", "width_px widen hero_pos"},
        {"blob_shadow", "strength softness"},
        {"prop_life", "mode wave tex designs pivot speed"},
        {"smoke_puff", "color core rise period size"},
        {"skyline", "tex"},
        {"hero_outline_mask", ""},
        {"hero_outline_rim", "color"},
        {"forge_weapon3d", "glow intensity grow rainbow mode ring_tex"},
        {"mount_holo", "color h0 h1 progress"},
        {"vfx_additive",
         "tex tex2 color color2 grad body cover intensity core alpha t noise_amt rim rim_glow uv_rim "
         "polar erode erode_soft erode_glow sweep_head sweep_len rgba uv_scale uv_offset scroll "
         "uv2_scale scroll2 edge frames"},
    };
    LogCapture log;
    for (auto& [name, names] : want) {
        SCOPED_TRACE(name);
        ShaderRef s = Shader::load(name);
        EXPECT_TRUE(s->is_valid()) << s->error();
        std::istringstream in(names);
        std::string u;
        while (in >> u)
            EXPECT_NE(s->find_uniform(u), nullptr) << u;
    }
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
    // Types the game relies on.
    EXPECT_EQ(Shader::load("ground_detail")->find_uniform("tile_a")->type, UniformType::VEC4);
    EXPECT_EQ(Shader::load("vfx_additive")->find_uniform("edge")->type, UniformType::VEC4);
    EXPECT_EQ(Shader::load("vfx_additive")->render_state().blend, BlendMode::PREMUL);
    EXPECT_EQ(Shader::load("blob_shadow")->render_state().blend, BlendMode::MIX);
    EXPECT_EQ(Shader::load("ink_outline")->render_state().cull, CullMode::NONE);
    // The value comes from the default in the shader source, as nothing was set on this material.
    EXPECT_EQ(Material(Shader::load("blob_shadow")).uniform_as<float>("strength"), 0.6f);
}

TEST(Texture3D, GradientAndGlobalSamplerSettings) {
    auto g = Texture3D::radial_gradient(32);
    ASSERT_EQ(g->width(), 32);
    // Four bytes per pixel in rows of 32, alpha last: pixel (16, 16) reads byte (16 * 32 + 16) * 4
    // + 3 = 2115.
    auto alpha = [&](int x, int y) { return g->rgba()[(std::size_t(y) * 32 + x) * 4 + 3]; };
    EXPECT_GT(alpha(16, 16), 240);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(g->rgba()[0], 255); // white everywhere
    // Levels are clamped to at most 4, which means 16 samples; level 0 means 1, no anisotropy.
    Texture3D::set_anisotropy_level(9);
    EXPECT_EQ(Texture3D::anisotropy_level(), 4);
    EXPECT_EQ(Texture3D::anisotropy(), 16.0f);
    Texture3D::set_anisotropy_level(0);
    EXPECT_EQ(Texture3D::anisotropy(), 1.0f);
    auto mm = g->mipmapped_copy();
    EXPECT_TRUE(mm->has_mipmaps());
    EXPECT_FALSE(g->has_mipmaps());
    LogCapture log;
    EXPECT_EQ(Texture3D::load("art/none/missing.png"), nullptr);
    EXPECT_EQ(Texture3D::load("art/none/missing.png"), nullptr);
    // Two failed loads may log once at most; no warning at all is accepted too.
    EXPECT_LE(log.warnings().size(), 1u);
}
