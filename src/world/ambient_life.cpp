// AmbientLife: set-up of the emitters and clouds, and the per-frame drift.
#include "world/ambient_life.hpp"

#include <cmath>

#include "engine/canvas/canvas.hpp"
#include "engine/core/color.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "world/world3d_view.hpp"

namespace tol {

// Each row gives the colours a mote starts and ends with, the mote kind, whether fireflies appear,
// and the wind as x and z. The wind's length does not matter, as setup normalises it.
const std::map<std::string, AmbientLife::Look> AmbientLife::LOOK = {
    {"asterra", {"fff3b0", "f2d36b", "pollen", false, {1.0f, 0.25f}}},
    {"virelia", {"c9a6ff", "78e6d0", "spores", false, {0.8f, -0.4f}}},
    {"aurelia", {"fff0c2", "ffd27a", "sparkle", false, {1.0f, 0.1f}}},
    {"thalassa", {"e8fbff", "9eeaff", "mist", false, {-0.7f, 0.5f}}},
    {"nivora", {"ffffff", "d8ecff", "snow", true, {0.6f, 0.6f}}},
    {"ferrune", {"ffb070", "ff7a3a", "embers", false, {0.9f, -0.2f}}},
    {"umbrael", {"b89cff", "7a6ab8", "spores", true, {0.5f, 0.4f}}},
    {"crucible", {"ffc890", "ff8c50", "embers", false, {1.0f, 0.0f}}},
};
const AmbientLife::Look AmbientLife::DEFAULT = {"f4f0e0", "d8d0b8", "dust", false, {1.0f, 0.2f}};

namespace {

glm::vec3 rgb(const char* hex) {
    const eng::Color c = eng::Color::from_hex(hex);
    return {c.r, c.g, c.b};
}

// Colour over a particle's life: fading in with a, through their blend, out with b.
std::vector<eng::CPUParticles3D::ColorStop> ramp(glm::vec3 a, glm::vec3 b, bool pulsing) {
    // Pulsing dips the opacity from 1.0 to 0.55 at mid-life and back to 0.85, which reads as a
    // blink; otherwise it stays near 0.8 between the fades.
    return {{0.0f, glm::vec4(a, 0.0f)},
            {0.2f, glm::vec4(a, pulsing ? 1.0f : 0.85f)},
            {0.5f, glm::vec4((a + b) * 0.5f, pulsing ? 0.55f : 0.8f)},
            {0.8f, glm::vec4(b, 0.85f)},
            {1.0f, glm::vec4(b, 0.0f)}};
}

const eng::TextureRef& dot_texture() {
    // Built on the first call and shared by every dot material after that.
    static eng::TextureRef t = [] {
        eng::Image img(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Distance of the pixel's centre from the image's centre, in radii. Pixel (15, 15)
                // gives about 0.044 and alpha 244; corner (0, 0) gives about 1.37, which the clamp
                // turns into alpha 0.
                const double d = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0) / 16.0;
                std::uint8_t* p = img.pixel(x, y);
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(1.0 - d, 0.0, 1.0)));
            }
        return eng::Texture3D::from_image(img, "ambient_dot");
    }();
    return t;
}

eng::MaterialRef dot_material(bool additive) {
    auto m = eng::StandardMaterial3D::plain(glm::vec4(1.0f));
    m->set_shaded(false);
    // The colour ramp reaches the dot through its vertex colour; without this the motes would stay
    // white.
    m->set_vertex_color_as_albedo(true);
    m->set_albedo_texture(dot_texture());
    m->set_billboard(eng::StandardMaterial3D::Billboard::ENABLED);
    m->set_transparency(additive ? eng::StandardMaterial3D::Transparency::ADD
                                 : eng::StandardMaterial3D::Transparency::ALPHA);
    m->set_fog(false);
    return m;
}

} // namespace

AmbientLife::AmbientLife() : eng::Node3D("AmbientLife") {
    _rng.randomize();
}

int AmbientLife::mote_count() const {
    const eng::CPUParticles3D* p = _motes.get();
    return p ? p->amount() : 0;
}

int AmbientLife::firefly_count() const {
    const eng::CPUParticles3D* p = _fireflies.get();
    return p ? p->amount() : 0;
}

eng::CPUParticles3D* AmbientLife::emitter(int count, double lifetime, bool additive) {
    auto e = std::make_unique<eng::CPUParticles3D>("Emitter");
    e->set_amount(count);
    // Already scaled by the multiplier: the graphics options' hook leaves it be.
    e->set_meta("gfx_base", count);
    e->set_lifetime(lifetime);
    // Runs one whole lifetime ahead, so the air is already filled when the map appears.
    e->set_preprocess(lifetime);
    // Particles stay where they were born in the world while step moves the layer along with the
    // focus.
    e->set_local_coords(false);
    e->set_emission_shape(eng::CPUParticles3D::Shape::BOX);
    e->set_emission_box_extents({HALF.x, 1.6f, HALF.y});
    e->set_position({0.0f, 1.4f, 0.0f});
    e->set_gravity(glm::vec3(0.0f));
    e->set_meta("additive", additive);
    // Added last: Graphics::scale_emitter skips nodes that carry gfx_base, so the mark has to be
    // set before the node enters the tree, or the count would be multiplied twice.
    return add_child(std::move(e));
}

void AmbientLife::add_cloud(glm::vec2 size, double strength, double speed, glm::vec3 focus) {
    auto mat = std::make_shared<eng::Material>(eng::Shader::load(World3DView::BLOB_SHADER));
    mat->set_uniform("strength", strength);
    mat->set_uniform("softness", 0.8);
    mat->set_render_priority(-11);
    auto* c = add<eng::MeshInstance3D>("Cloud", eng::make_plane(size));
    c->set_material_override(mat);
    c->set_cast_shadow(false);
    // Keeps the cloud out of the layer's own movement; otherwise step would drag it along with the
    // focus as well as with the wind.
    c->set_top_level(true);
    c->set_global_position(focus + glm::vec3(static_cast<float>(_rng.randf_range(-HALF.x, HALF.x)), 0.04f,
                                             static_cast<float>(_rng.randf_range(-HALF.y, HALF.y))));
    _clouds.push_back({eng::Handle<eng::MeshInstance3D>(c), speed});
}

void AmbientLife::setup(const std::string& map_id, int level, double parts) {
    // The key holds the multiplier to two decimals, so a smaller change does not rebuild. The
    // level goes in before clamping.
    const std::string key = eng::format("%s|%d|%.2f", map_id.c_str(), level, parts);
    if (key == _key) return;
    _key = key;
    while (child_count() > 0)
        remove_child(child(0)); // freed here, not at the end of the frame: counts stay true
    _clouds.clear();

    auto it = LOOK.find(map_id);
    const Look& look = it == LOOK.end() ? DEFAULT : it->second;
    // A zero wind cannot be normalised, so it falls back to blowing along x.
    const glm::vec2 w = glm::length(look.wind) > 0.0f ? glm::normalize(look.wind) : glm::vec2(1.0f, 0.0f);
    _wind = glm::vec3(w.x, 0.0f, w.y);
    static const double DENSITY[] = {0.0, 0.45, 1.0, 1.3};
    const int lv = std::clamp(level, 0, 3);
    // Level 2 with a multiplier of 1.25 gives a density of 1.25, hence 60 motes and, where the map
    // has them, 35 fireflies. The lower bounds of 6 and 4 keep a thin setting from emptying the
    // air.
    const double density = DENSITY[lv] * parts;
    const std::string kind = look.motes;
    const bool additive = kind == "sparkle" || kind == "embers";

    eng::CPUParticles3D* motes =
        emitter(std::max(6, static_cast<int>(std::lround(48 * density))), 7.0, additive);
    const float quad = kind == "snow" ? 0.2f : 0.16f;
    motes->set_draw_mesh(eng::make_quad({quad, quad}, false, dot_material(additive)));
    motes->set_direction({_wind.x, 0.15f, _wind.z});
    motes->set_spread(35.0f);
    motes->set_initial_velocity(0.4f, kind == "embers" ? 1.6f : 1.1f);
    if (kind == "snow") motes->set_gravity({0.0f, -0.25f, 0.0f});
    if (kind == "embers") motes->set_gravity({0.0f, 0.18f, 0.0f});
    motes->set_scale_amount(0.6f, 1.5f);
    motes->set_color_ramp(ramp(rgb(look.a), rgb(look.b), false));
    _motes = eng::Handle<eng::CPUParticles3D>(motes);
    // Cleared first, so that firefly_count reports 0 on maps or levels that have none.
    _fireflies = {};

    if (lv >= 2 && look.fireflies) {
        eng::CPUParticles3D* ff =
            emitter(std::max(4, static_cast<int>(std::lround(28 * density))), 5.0, true);
        ff->set_draw_mesh(eng::make_quad({0.36f, 0.36f}, false, dot_material(true)));
        ff->set_emission_box_extents({HALF.x, 0.9f, HALF.y});
        ff->set_direction({0.0f, 1.0f, 0.0f});
        ff->set_spread(180.0f);
        ff->set_initial_velocity(0.1f, 0.35f);
        ff->set_orbit_velocity(-0.05f, 0.05f);
        // Colour parts above 1 exceed the glow threshold of 1.0 that Graphics::apply_world sets,
        // so fireflies shine when glow is on.
        ff->set_color_ramp(ramp(FIREFLY, {1.1f, 1.6f, 0.6f}, true));
        _fireflies = eng::Handle<eng::CPUParticles3D>(ff);
    }

    if (lv >= 2) {
        World3DView* v = World3DView::inst();
        const glm::vec3 focus = v ? v->focus : glm::vec3(0.0f);
        // Level 2 gets two slow clouds and level 3 gets three, plus the small, darker and much
        // faster one below, so cloud_count is then 4.
        for (int i = 0; i < (lv == 3 ? 3 : 2); ++i)
            add_cloud({static_cast<float>(_rng.randf_range(12.0, 18.0)),
                       static_cast<float>(_rng.randf_range(8.0, 12.0))},
                      0.13, _rng.randf_range(1.2, 1.8), focus);
        if (lv == 3) add_cloud({1.0f, 0.45f}, 0.28, 7.0, focus);
    }
}

glm::vec3 AmbientLife::cloud_position(int i) const {
    // An index out of range, negative ones included, throws from at(); a cloud whose node is gone
    // yields the origin.
    const eng::MeshInstance3D* c = _clouds.at(static_cast<std::size_t>(i)).first.get();
    return c ? c->global_position() : glm::vec3(0.0f);
}

void AmbientLife::set_cloud_position(int i, glm::vec3 p) {
    if (eng::MeshInstance3D* c = _clouds.at(static_cast<std::size_t>(i)).first.get())
        c->set_global_position(p);
}

void AmbientLife::step(glm::vec3 focus, double delta) {
    set_position({focus.x, 0.0f, focus.z});
    // The wind turned a quarter on the ground: wind (1, 0, 0) gives side (0, 0, 1).
    const glm::vec3 side(-_wind.z, 0.0f, _wind.x);
    for (auto& [handle, speed] : _clouds) {
        eng::MeshInstance3D* c = handle.get();
        if (!c) continue;
        glm::vec3 p = c->global_position() + _wind * static_cast<float>(speed * delta);
        // A cloud more than 48 units away in x or 35.2 in z starts again 42 units upwind of the
        // focus, shifted sideways by up to 22. With wind along x that lies inside the limits, so
        // it drifts over the whole view again. This also catches clouds left behind when the focus
        // jumps.
        if (std::abs(p.x - focus.x) > 1.6f * HALF.x || std::abs(p.z - focus.z) > 1.6f * HALF.y)
            p = focus - _wind * (1.4f * HALF.x) +
                side * static_cast<float>(_rng.randf_range(-HALF.y, HALF.y));
        c->set_global_position({p.x, 0.04f, p.z});
    }
}

void AmbientLife::_process(double delta) {
    if (World3DView* v = World3DView::inst()) step(v->focus, delta);
}

} // namespace tol
