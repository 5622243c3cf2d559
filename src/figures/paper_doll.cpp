/*
 * Shows a hero as a stack of sprites under one rig node placed at the feet. _ready builds the
 * nodes once, and refresh turns the race, gear, tier and forge values into textures and glow;
 * nothing watches those values, so refresh must be called after a change. animate drives the rig's
 * position, rotation and scale, while swing and flash start timers that _process runs on the
 * pivot's rotation and the rig's tint. As each writes different properties, they can overlap. A
 * negative timer means idle.
 */
#include "figures/paper_doll.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/canvas_material.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/text.hpp"

namespace tol {

namespace {
constexpr double SWING_OUT = 0.06, SWING_BACK = 0.1, FLASH_TIME = 0.12;
constexpr float SWING_FROM = -0.7f, SWING_TO = 1.9f;

double ease_out_quad(double t) {
    return 1.0 - (1.0 - t) * (1.0 - t);
}

// A switched-off emitter of particles rising without gravity.
std::unique_ptr<eng::CPUParticles2D> rising(const char* name, int amount, double life, glm::vec2 extents,
                                            float v_min, float v_max, float spread) {
    auto p = std::make_unique<eng::CPUParticles2D>(name);
    p->amount = amount;
    p->lifetime = life;
    p->emission_rect_extents = extents;
    p->direction = {0.0f, -1.0f};
    p->initial_velocity_min = v_min;
    p->initial_velocity_max = v_max;
    p->spread = spread;
    p->gravity = {0.0f, 0.0f};
    p->set_emitting(false);
    return p;
}

std::shared_ptr<eng::Texture> texture_or_null(const std::string& path) {
    return path.empty() ? nullptr : eng::Texture::load(path);
}
} // namespace

eng::Color PaperDoll::glow_color() const {
    // The clamp keeps the index within the five colours: tier 0 uses the first and tier 9 the
    // last.
    return eng::Color::from_hex(TIER_GLOW[std::clamp(weapon_tier, 1, 5) - 1]);
}

int PaperDoll::gear_power() const {
    // The weapon counts double: weapon tier 3 with a tier 2 chest and tier 1 boots gives 9.
    int p = 2 * weapon_tier;
    for (const char* slot : SLOTS)
        if (gear.contains(slot) && gear[slot].is_object())
            p += static_cast<int>(eng::jint(gear[slot], "tier"));
    return p;
}

void PaperDoll::_ready() {
    // Creation order is drawing order: back piece behind the body, helmet in front.
    auto rig = std::make_unique<eng::Node2D>("Rig");
    rig->set_position({0.0f, FEET_Y});
    _rig = add_child(std::move(rig));
    auto layer = [&](const std::string& name) {
        auto s = std::make_unique<eng::Sprite>(name);
        return _rig->add_child(std::move(s));
    };
    _layers["back"] = layer("back");
    _body = layer("body");
    // refresh uses the layer of each entry in SLOTS without a check, so a new slot needs a layer
    // here or above.
    for (const char* slot : {"legs", "boots", "chest", "gloves", "helmet"})
        _layers[slot] = layer(slot);
    auto pivot = std::make_unique<eng::Node2D>("WeaponPivot");
    pivot->set_position(HAND);
    _pivot = _rig->add_child(std::move(pivot));
    auto weapon = std::make_unique<eng::Sprite>("Weapon");
    // Cancels the pivot's offset, so at rest the weapon lines up with the body art, yet it turns
    // about the hand.
    weapon->set_position(-HAND);
    // Each doll makes its own material, so its glow settings do not spill over to other dolls.
    weapon->set_material(std::make_shared<eng::CanvasMaterial>("forge_glow"));
    _weapon = _pivot->add_child(std::move(weapon));

    auto sparks = rising("Sparks", 10, 0.5, {3.0f, 9.0f}, 8.0f, 20.0f, 60.0f);
    sparks->set_position({-5.0f, -14.0f});
    // Sparks hang from the pivot and follow the swing; the aura hangs from the doll itself and
    // stays still while the rig bobs.
    _sparks = _pivot->add_child(std::move(sparks));
    auto aura = rising("Aura", 24, 0.9, {10.0f, 2.0f}, 14.0f, 30.0f, 10.0f);
    aura->scale_amount_max = 2.0f;
    _aura = add_child(std::move(aura));
    set_process(true);
    // Must come last, as refresh touches all the nodes built above.
    refresh();
}

void PaperDoll::refresh() {
    // Before _ready there is nothing to update; values set by then are picked up by the refresh
    // that ends _ready.
    if (!_rig) return;
    auto piece = [&](const std::string& slot) -> const eng::Json* {
        if (!gear.contains(slot) || !gear[slot].is_object()) return nullptr;
        return &gear[slot];
    };
    const eng::Json* helmet = piece("helmet");
    // Under a shown helmet the body without hair is used, so hair does not show through. The
    // "nova" set is the exception and keeps it.
    const bool full_helmet = show_helmet && helmet && eng::jstr(*helmet, "set", "") != "nova";
    _paths["body"] = eng::format("art/races/%s%s.png", race.c_str(), full_helmet ? "_nohair" : "");
    _body->set_texture(texture_or_null(_paths["body"]));
    for (const char* slot : SLOTS) {
        const eng::Json* p = piece(slot);
        // show_helmet affects the helmet alone. A slot that is not shown gets an empty path and no
        // texture.
        const bool shown = p && (std::string(slot) != "helmet" || show_helmet);
        std::string path;
        if (shown)
            path = eng::format("art/armor/%s/t%d/%s.png", eng::jstr(*p, "set", "recruit").c_str(),
                               static_cast<int>(eng::jint(*p, "tier", 1)), slot);
        _paths[slot] = path;
        eng::Sprite* s = _layers[slot].get();
        s->set_texture(texture_or_null(path));
        s->set_visible(shown);
    }
    _paths["weapon"] = eng::format("art/weapons/plasma_sword_t%d.png", std::clamp(weapon_tier, 1, 5));
    _weapon->set_texture(texture_or_null(_paths["weapon"]));
    const eng::Color c = glow_color();
    if (const eng::CanvasMaterialRef& m = _weapon->material()) {
        m->set_uniform("glow_color", c.to_vec4());
        // The glow starts at forge 7 with 0.75 and is full from 10, where the sparks join. At 12
        // it doubles in width and the aura starts.
        m->set_uniform("intensity", forge >= 10 ? 1.0 : forge >= 7 ? 0.75 : 0.0);
        m->set_uniform("width", forge >= 12 ? 2.0 : 1.0);
    }
    _sparks->color = c;
    _sparks->set_emitting(forge >= 10);
    _aura->color = c;
    _aura->set_emitting(forge >= 12);
}

void PaperDoll::animate(bool moving, double delta, double /*ground_speed*/) {
    if (!_rig) return;
    if (moving) {
        _phase += delta * 14.0;
        const float s = static_cast<float>(std::sin(_phase));
        // The absolute sine gives two hops per cycle, one for each step, while the signed sine
        // below leans the rig left and right in turn.
        _rig->set_position({0.0f, FEET_Y - std::abs(s) * 2.0f});
        _rig->set_rotation(s * 0.07f);
        _rig->set_scale({1.0f, 1.0f});
        return;
    }
    // The next walk then starts from the ground, without a jump.
    _phase = 0.0;
    const glm::vec2 p = _rig->position();
    // Closes 30 percent of the gap on each call, so a 2 unit hop shrinks to 1.4, then 0.98. The
    // pace follows the number of calls, not delta.
    _rig->set_position({p.x, p.y + (FEET_Y - p.y) * 0.3f});
    _rig->set_rotation(_rig->rotation() * 0.7f);
    // One breath takes about 1.57 seconds and changes the height by 2.5 percent. Scaling from the
    // rig's origin keeps the feet planted.
    const double breath = 1.0 + 0.025 * std::sin(0.004 * static_cast<double>(eng::Clock::ticks_msec()));
    _rig->set_scale({1.0f, static_cast<float>(breath)});
}

void PaperDoll::swing(int /*step*/) {
    if (!_pivot) return;
    // A new swing restarts one still running. The guard above lets _process use the pivot
    // unchecked.
    _swing_t = 0.0;
    _pivot->set_rotation(SWING_FROM);
}

void PaperDoll::flash() {
    if (!_rig) return;
    _flash_t = 0.0;
    _rig->set_modulate(eng::Color(4.0f, 4.0f, 4.0f, 1.0f));
}

void PaperDoll::_process(double delta) {
    if (_swing_t >= 0.0) {
        _swing_t += delta;
        float a = 0.0f;
        // Halfway out, at 0.03, the easing gives 0.75 and the angle 1.25. Halfway back, at 0.11,
        // it is 0.475.
        if (_swing_t < SWING_OUT) {
            a = SWING_FROM +
                (SWING_TO - SWING_FROM) * static_cast<float>(ease_out_quad(_swing_t / SWING_OUT));
        } else if (_swing_t < SWING_OUT + SWING_BACK) {
            a = SWING_TO * (1.0f - static_cast<float>(ease_out_quad((_swing_t - SWING_OUT) / SWING_BACK)));
        } else {
            // The angle stays 0 here, so the weapon ends exactly at rest, even after one long
            // frame.
            _swing_t = -1.0;
        }
        _pivot->set_rotation(a);
    }
    if (_flash_t >= 0.0) {
        _flash_t += delta;
        // Capped at 1 so the last write is the plain tint. Halfway, at 0.06, the brightness is
        // 2.5.
        const float k = static_cast<float>(std::min(1.0, _flash_t / FLASH_TIME));
        const float v = 4.0f + (1.0f - 4.0f) * k;
        _rig->set_modulate(eng::Color(v, v, v, 1.0f));
        if (k >= 1.0f) _flash_t = -1.0;
    }
}

void PaperDoll::_draw() {
    // Flattens the circle into a ground shadow 20 wide and 8 high. It is drawn by the doll, not
    // the rig, so it does not hop along.
    draw_set_transform({0.0f, -1.0f}, 0.0f, {1.0f, 0.4f});
    draw_circle({0.0f, 0.0f}, 10.0f, eng::Color(0.0f, 0.0f, 0.0f, 0.35f));
    draw_set_transform({0.0f, 0.0f});
}

} // namespace tol
