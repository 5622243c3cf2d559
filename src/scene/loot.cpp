// Loot: toss, hop, bob, the chip's pulse, the magnet and the puppet's vanish.
#include "scene/loot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/camera_2d.hpp"
#include "engine/canvas/sprite.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "audio/sound.hpp"

namespace tol {

namespace {
// The local hero is the node that carries the play camera.
bool carries_camera(const eng::Node* n) {
    // Only direct children are searched, so a camera nested deeper does not count. The node must
    // not be null.
    for (eng::Node* c : n->get_children())
        if (dynamic_cast<eng::Camera2D*>(c)) return true;
    return false;
}
} // namespace

// Set kind and puppet before the node enters the tree, because the picture and the toss are chosen
// here. If no texture loads, _sprite stays null and _draw paints a shape instead.
void Loot::_enter_tree() {
    eng::Node2D::_enter_tree();
    if (!_sprite)
        if (auto tex = eng::Texture::load("art/items/" + kind + ".png")) {
            _sprite = add<eng::Sprite>("Sprite");
            _sprite->set_texture(tex);
        }
    eng::Rng& r = eng::rng();
    // A puppet keeps a zero _vel, so it hops on the spot.
    if (!puppet) {
        const double a = r.randf_range(0.0, 2.0 * M_PI);
        _vel = glm::vec2(std::cos(a), std::sin(a)) * static_cast<float>(r.randf_range(20.0, 60.0));
    }
    // Against GRAVITY of 320 this range peaks about 8 to 19 px up and lands after about 0.44 to
    // 0.69 s.
    _vspeed = r.randf_range(70.0, 110.0);
}

void Loot::_process(double delta) {
    age += delta;
    // Both values at zero mean the item has landed. The speed test lets the first frame start from
    // height 0.
    if (_vspeed != 0.0 || _height > 0.0) {
        _vspeed -= GRAVITY * delta;
        _height += _vspeed * delta;
        set_position(position() + _vel * static_cast<float>(delta));
        if (_height <= 0.0 && _vspeed < 0.0) {
            _height = 0.0;
            _vspeed = 0.0;
            _vel = glm::vec2(0.0f);
        }
    }
    if (_sprite) {
        _sprite->set_position(glm::vec2(0.0f, -lift()));
        if (kind == "chip") {
            const float p = static_cast<float>(1.2 + 0.4 * std::sin(age * 8.0));
            _sprite->set_modulate(eng::Color(p, p, p, p));
        }
    } else {
        queue_redraw();
    }

    eng::Node2D* t = target.get();
    // The rest is offline pickup. Checking done also keeps the magnet off while vanish() moves or
    // fades the node.
    if (puppet || done || !t || age < MAGNET_AGE) return;
    const glm::vec2 to = t->global_position() - global_position();
    const float l = glm::length(to);
    if (l < COLLECT_AT) {
        // done is set before the signal, so a listener that calls vanish() gets an immediate
        // return. The node is queued for freeing only after the listeners have had the pointer.
        done = true;
        collected.emit(this);
        queue_free();
        return;
    }
    if (l < MAGNET_REACH) {
        // The cap at l stops a long frame from overshooting the target; at 60 fps the step is 4
        // px. l is at least COLLECT_AT here, so the division is never by zero.
        const float step = std::min(l, MAGNET_SPEED * static_cast<float>(delta));
        set_position(position() + to / l * step);
    }
}

// Once landed, the bob runs between 4 and 6 px above the ground point.
float Loot::lift() const {
    return static_cast<float>(_height + 5.0 + std::sin(age * 5.0));
}

void Loot::_draw() {
    if (_sprite) return;
    const glm::vec2 c(0.0f, -lift());
    draw_circle(glm::vec2(0.0f), 4.0f, eng::Color(0, 0, 0, 0.25f));
    if (kind == "coin") {
        draw_circle(c, 4.5f, eng::Color::from_hex("ffd166"));
        draw_circle(c, 4.5f, eng::Color::from_hex("b8860b"), false, 1.0f);
        return;
    }
    const float p = static_cast<float>(1.2 + 0.4 * std::sin(age * 8.0));
    const eng::Color glow = eng::Color::from_hex("7ef9ff");
    const eng::Color col(std::min(1.0f, glow.r * p), std::min(1.0f, glow.g * p), std::min(1.0f, glow.b * p),
                         std::min(1.0f, p));
    draw_colored_polygon(
        {c + glm::vec2(0, -6), c + glm::vec2(5, 0), c + glm::vec2(0, 6), c + glm::vec2(-5, 0)}, col);
}

void Loot::vanish(eng::Node2D* collector) {
    if (done) return;
    done = true;
    if (!tree()) return;
    auto tw = tree()->create_tween(this);
    if (collector && glm::distance(collector->global_position(), global_position()) <= FLY_TO_REACH) {
        // The end point is read once, so the item flies to where the collector stood at the start
        // and does not follow it.
        const glm::vec2 end = collector->global_position();
        tw->tween_property<glm::vec2>([this] { return global_position(); },
                                      [this](glm::vec2 p) { set_global_position(p); }, end, 0.12);
        if (carries_camera(collector))
            if (Sound* s = Sound::get()) s->ui(kind == "coin" ? "coin" : "pickup");
    } else {
        tw->tween_property<float>([this] { return modulate().a; },
                                  [this](float a) { set_modulate(modulate().with_alpha(a)); }, 0.0f, 0.25);
    }
    tw->tween_callback([this] { queue_free(); });
}

} // namespace tol
