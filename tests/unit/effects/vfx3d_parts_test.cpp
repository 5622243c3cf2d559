// Vfx3D particles: the emitter's build and its closed-form step.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/vfx3d.hpp"
#include "engine/core/core.hpp"

using tol::Vfx3D;

namespace {

// An effect with the fixed camera basis and a seeded random source.
std::unique_ptr<Vfx3D> effect(std::uint64_t seed = 11) {
    auto fx = std::make_unique<Vfx3D>();
    fx->life = 1.0;
    fx->color = eng::Color(1, 0, 0);
    fx->color2 = eng::Color(0, 0, 1);
    fx->_cb = glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0.7660444f, -0.6427876f),
                        glm::vec3(0, 0.6427876f, 0.7660444f));
    fx->_rng.seed(seed);
    return fx;
}

eng::MultiMesh* emitter(Vfx3D& fx, int i = 0) {
    int seen = 0;
    for (eng::Node* n : fx.get_children())
        if (auto* mm = dynamic_cast<eng::MultiMeshInstance3D*>(n))
            if (seen++ == i) return mm->multimesh().get();
    return nullptr;
}

void step(Vfx3D& fx, double k) {
    for (auto& s : fx._anims)
        s(k, k * fx.life);
}

bool hidden(const eng::MultiMesh& mm, int i) {
    return glm::length(mm.instance_transform(i).basis[0]) < 0.001f && mm.instance_color(i).a == 0.0f;
}

// Every random value is drawn at build: two emitters with one seed match, and
// stepping the same k twice gives the same frame.
TEST(Vfx3DParticles, SeededEmitterIsRepeatable) {
    const eng::Json spec = {{"n", 16}, {"from", "ring"}, {"r", 48}, {"spread", 0.3}};
    auto a = effect(), b = effect();
    a->_parts(spec);
    b->_parts(spec);
    ASSERT_EQ(a->_anims.size(), 1u);
    step(*a, 0.4);
    step(*b, 0.1);
    step(*b, 0.4);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(emitter(*a)->instance_transform(i), emitter(*b)->instance_transform(i)) << i;
        EXPECT_EQ(emitter(*a)->instance_color(i), emitter(*b)->instance_color(i)) << i;
    }
    EXPECT_FALSE(emitter(*a)->transforms().empty());
    auto* node = dynamic_cast<eng::MultiMeshInstance3D*>(a->get_children().back());
    EXPECT_FALSE(node->cast_shadow());
    EXPECT_TRUE(emitter(*a)->use_colors());
}

// A still particle from the centre: the motion and sizes at a fixed k.
TEST(Vfx3DParticles, ClosedFormStep) {
    auto fx = effect();
    fx->_parts({{"n", 6},
                {"from", "point"},
                {"h", {0.5, 0.5}},
                {"out", {2, 2}},
                {"up", {1, 1}},
                {"spread", 0.0},
                {"plife", 1.0},
                {"grav", -4.0},
                {"stretch", 0},
                {"spin", 0},
                {"size", 1.0},
                {"size_end", 0.5},
                {"two", 0.0},
                {"at3", {0, 0.2, 0}}});
    step(*fx, 0.06);
    const eng::MultiMesh& mm = *emitter(*fx);
    for (int i = 0; i < 6; ++i) {
        const eng::Transform3D& t = mm.instance_transform(i);
        const glm::vec4 c = mm.instance_color(i);
        EXPECT_EQ(glm::vec3(c), glm::vec3(1, 0, 0)); // "two" 0: all the main colour
        // Life fraction in [0.7, 1]: a = 0.06 / lf, opacity = a / 0.12 * (1 - a) * 1.3.
        const double lf_lo = 0.7, lf_hi = 1.0;
        const double a_hi = 0.06 / lf_lo, a_lo = 0.06 / lf_hi;
        EXPECT_GE(c.a, a_lo / 0.12 * (1 - a_lo) * 1.3 - 1e-4);
        EXPECT_LE(c.a, 1.0f);
        // Height: start 0.7 plus the rise of the first moments, pulled by gravity.
        EXPECT_GT(t.origin.y, 0.7f);
        EXPECT_LT(t.origin.y, 0.7f + 1.0f * float(a_hi * lf_hi) + 1e-4f);
        // Out along the ground at 2 m/s in screen directions.
        const glm::vec2 flat(t.origin.x, t.origin.z * 0.6427876f);
        EXPECT_NEAR(glm::length(flat), 2.0f * 0.06f, 1e-4f);
        // Size shrinks toward size_end by a, times the size factor in [0.7, 1.25].
        const float side = glm::length(t.basis[0]);
        EXPECT_GE(side, float(1.0 - 0.5 * a_hi) * 0.7f - 1e-4f);
        EXPECT_LE(side, float(1.0 - 0.5 * a_lo) * 1.25f + 1e-4f);
        EXPECT_NEAR(glm::length(t.basis[1]), side, 1e-4f); // it rolls: square
    }
}

TEST(Vfx3DParticles, CountsAndDensity) {
    {
        auto fx = effect();
        fx->_parts({{"n", 0}});
        fx->_parts({{"n", -3}});
        EXPECT_EQ(emitter(*fx), nullptr);
        EXPECT_TRUE(fx->_anims.empty());
    }
    const std::tuple<int, double, int> table[] = {
        {12, 1.0, 12}, {12, 0.01, 1}, {5, 0.5, 3}, {10, 0.25, 3}, {4, 2.0, 8}};
    for (auto [n, mult, want] : table) {
        Vfx3D::particle_mult = [m = mult] { return m; };
        auto fx = effect();
        fx->_parts({{"n", n}});
        ASSERT_NE(emitter(*fx), nullptr);
        EXPECT_EQ(emitter(*fx)->instance_count(), want) << n << " x " << mult;
    }
    Vfx3D::particle_mult = nullptr;
    auto fx = effect();
    fx->_parts({});
    EXPECT_EQ(emitter(*fx)->instance_count(), 12);
}

TEST(Vfx3DParticles, PresetsAndColours) {
    // An unknown preset is "sparks" with the layer's own keys over it.
    auto fx = effect();
    fx->_parts({{"preset", "nope"}, {"n", 1}});
    fx->_parts({{"preset", "nope"}, {"tex", "glow"}, {"n", 1}});
    fx->_parts({{"preset", "embers"}, {"n", 40}, {"two", 0.5}});
    auto tex = [&](int i) {
        auto* mmi = dynamic_cast<eng::MultiMeshInstance3D*>(fx->get_children()[std::size_t(i)]);
        return mmi->material_override()->uniform_as<eng::TextureRef>("tex");
    };
    EXPECT_EQ(tex(0), Vfx3D::_t2d("flare"));
    EXPECT_EQ(tex(1), Vfx3D::_t2d("glow"));
    EXPECT_EQ(Vfx3D::PRESETS.size(), 13u);
    // The material is white: each particle's colour is its instance colour.
    auto* mmi = dynamic_cast<eng::MultiMeshInstance3D*>(fx->get_children()[0]);
    EXPECT_EQ(mmi->material_override()->uniform_as<glm::vec4>("color"), glm::vec4(1));
    EXPECT_EQ(mmi->material_override()->uniform_as<glm::vec4>("color2"), glm::vec4(1));
    EXPECT_FLOAT_EQ(mmi->material_override()->uniform_as<float>("intensity"), 1.8f * 0.58f);
    EXPECT_FLOAT_EQ(mmi->material_override()->uniform_as<float>("core"), 0.5f * 0.4f);
    // Embers carry a tint2: main = tint2 35 % toward the effect colour, second
    // = main halfway to color2.
    const eng::Color main = eng::Color::from_hex("#ffb347").lerp(fx->color, 0.35f);
    const eng::Color second = main.lerp(fx->color2, 0.5f);
    step(*fx, 0.05);
    bool saw_main = false, saw_second = false;
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 c = glm::vec3(emitter(*fx, 2)->instance_color(i));
        const bool m = glm::length(c - glm::vec3(main.r, main.g, main.b)) < 1e-5f;
        const bool s = glm::length(c - glm::vec3(second.r, second.g, second.b)) < 1e-5f;
        EXPECT_TRUE(m || s) << i;
        saw_main |= m;
        saw_second |= s;
    }
    EXPECT_TRUE(saw_main && saw_second);
    // Without tint2 the second is color2 15 % toward white; c1 and c2 replace them.
    auto plain = effect();
    plain->_parts({{"n", 30}, {"two", 1.0}});
    step(*plain, 0.05);
    const eng::Color edge = plain->color2.lerp(eng::Color(1, 1, 1), 0.15f);
    EXPECT_NEAR(emitter(*plain)->instance_color(0).b, edge.b, 1e-5f);
    EXPECT_NEAR(emitter(*plain)->instance_color(0).r, edge.r, 1e-5f);
    plain->_parts({{"n", 3}, {"two", 0.0}, {"c1", "white"}});
    step(*plain, 0.05);
    EXPECT_EQ(glm::vec3(emitter(*plain, 1)->instance_color(0)), glm::vec3(1));
    // The look chooses the preset when the layer names none.
    auto looked = effect();
    looked->look = {{"parts", "snow"}};
    looked->_parts_look({{"n", 1}});
    looked->_parts_look({{"n", 1}, {"preset", "stars"}});
    auto* first = dynamic_cast<eng::MultiMeshInstance3D*>(looked->get_children()[0]);
    auto* second_e = dynamic_cast<eng::MultiMeshInstance3D*>(looked->get_children()[1]);
    EXPECT_EQ(first->material_override()->uniform_as<eng::TextureRef>("tex"), Vfx3D::_t2d("snow"));
    EXPECT_EQ(second_e->material_override()->uniform_as<eng::TextureRef>("tex"), Vfx3D::_t2d("star"));
}

TEST(Vfx3DParticles, BirthWindowsAndLoops) {
    // Born after k = 1: never shows.
    auto late = effect();
    late->_parts({{"n", 5}, {"t0", 1.2}, {"spread", 0.0}});
    for (double k : {0.0, 0.5, 1.0}) {
        step(*late, k);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(hidden(*emitter(*late), i)) << k;
    }
    // Without "loop" a particle lives once; with it, it is born again, and the
    // whole emitter still fades from fade_out.
    const eng::Json base = {{"n", 8}, {"t0", 0.0}, {"spread", 0.0}, {"plife", 0.2}};
    auto once = effect(), loop = effect();
    once->_parts(base);
    eng::Json looping = base;
    looping["loop"] = true;
    looping["fade_out"] = 0.6;
    loop->_parts(looping);
    step(*once, 0.55);
    step(*loop, 0.55);
    int shown = 0;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(hidden(*emitter(*once), i));
        shown += hidden(*emitter(*loop), i) ? 0 : 1;
    }
    EXPECT_GT(shown, 0);
    // Past fade_out the looping particles dim, at k = 1 they are gone.
    float before = 0, after = 0;
    step(*loop, 0.55);
    for (int i = 0; i < 8; ++i)
        before += emitter(*loop)->instance_color(i).a;
    step(*loop, 0.95);
    for (int i = 0; i < 8; ++i)
        after += emitter(*loop)->instance_color(i).a;
    step(*loop, 1.0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(emitter(*loop)->instance_color(i).a, 0.0f);
    EXPECT_LT(after, before * 0.2f + 1e-4f);
}

TEST(Vfx3DParticles, OrbitShrinksAndNeverStreaks) {
    auto fx = effect();
    fx->_parts({{"n", 6},
                {"from", "ring"},
                {"r", 48},
                {"orbit", 3.0},
                {"stretch", 0.5},
                {"spread", 0},
                {"plife", 1.0},
                {"h", {1, 1}},
                {"at3", {5, 0.5, 5}}});
    const eng::MultiMesh& mm = *emitter(*fx);
    auto canvas_r = [&](int i) {
        const glm::vec3 o = mm.instance_transform(i).origin;
        return glm::length(glm::vec2(o.x * 24.0f, o.z * 24.0f * 0.6427876f));
    };
    step(*fx, 0.0);
    std::vector<float> r0(6);
    for (int i = 0; i < 6; ++i)
        r0[std::size_t(i)] = canvas_r(i);
    // At a = 0.5 for every particle (life fraction unknown): compare through
    // each one's own a, read back from its size is not possible, so step to a
    // k where every particle is still alive and check the shrink bounds.
    step(*fx, 0.5);
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(r0[std::size_t(i)], 48.0f * 0.85f - 1e-3f);
        EXPECT_LE(r0[std::size_t(i)], 48.0f * 1.05f + 1e-3f);
        const float ratio = canvas_r(i) / r0[std::size_t(i)];
        // a = 0.5 / lf with lf in [0.7, 1]: the radius is 1 - 0.3 a of the start.
        EXPECT_GE(ratio, 1.0f - 0.3f * 0.5f / 0.7f - 1e-4f);
        EXPECT_LE(ratio, 1.0f - 0.3f * 0.5f + 1e-4f);
        const eng::Transform3D& t = mm.instance_transform(i);
        EXPECT_NEAR(glm::length(t.basis[0]), glm::length(t.basis[1]), 1e-4f) << "an orbit rolls";
        // Only the height of at3 carries into an orbit.
        EXPECT_NEAR(t.origin.y, 1.5f, 0.2501f);
    }
}

TEST(Vfx3DParticles, StreaksWhenFastRollsWhenSlow) {
    auto fast = effect(), slow = effect();
    const eng::Json common = {{"n", 4},    {"from", "point"}, {"spread", 0},
                              {"grav", 0}, {"stretch", 0.3},  {"up", {0, 0}}};
    eng::Json f = common, s = common;
    f["out"] = {3, 3};
    s["out"] = {0.01, 0.01};
    fast->_parts(f);
    slow->_parts(s);
    step(*fast, 0.1);
    step(*slow, 0.1);
    for (int i = 0; i < 4; ++i) {
        const glm::mat3 b = emitter(*fast)->instance_transform(i).basis;
        const float sz = glm::length(b[0]) / 0.55f;
        // Along the motion: size x (1 + stretch x speed); the screen speed of 3 m/s out.
        EXPECT_GT(glm::length(b[1]), sz * 1.5f);
        const glm::mat3 r = emitter(*slow)->instance_transform(i).basis;
        EXPECT_NEAR(glm::length(r[0]), glm::length(r[1]), 1e-4f);
    }
}

} // namespace
