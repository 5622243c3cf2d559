// Fx: feedback operations and the real-time update (shake decay, hit-stop end).
#include "scene/fx.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "hud/hud.hpp"
#include "scene/fx_bolt.hpp"
#include "scene/fx_label.hpp"
#include "standin/service.hpp"

namespace tol {

Fx::Fx() : eng::Node("Fx") {
    // Runs while paused; measures real time itself.
    set_process_mode(eng::ProcessMode::ALWAYS);
}

Fx* Fx::get() {
    return run_service<Fx>("Fx");
}

void Fx::message(const std::string& text, eng::Color color, bool big) {
    if (Hud* h = hud.get()) h->show_message(text, color, big);
}

FxLabel* Fx::damage_number(glm::vec2 pos, double amount, eng::Color color, bool big) {
    eng::Node2D* w = world.get();
    if (!w || !numbers_on || !w->tree()) return nullptr;
    // Rounded to the nearest whole number, halves away from zero: 12.5 shows as 13.
    const std::string text = std::to_string(static_cast<long long>(std::llround(amount)));
    auto* label = w->add<FxLabel>(text, big ? 15.0f : 10.0f, color, eng::Color(0.1f, 0.05f, 0.15f), 4.0f);
    label->set_z_index(100);
    label->set_position(pos + glm::vec2(static_cast<float>(eng::rng().randf_range(-8.0, 4.0)), -34.0f));
    float k = 1.0f;
    // The inverse of the camera zoom keeps numbers the same size on screen however far the view is
    // zoomed out. A zoom of 0 leaves k at 1 instead of dividing by it.
    if (eng::Camera2D* cam = camera.get())
        if (cam->zoom().x != 0.0f) k = 1.0f / cam->zoom().x;
    label->set_scale(glm::vec2(1.7f * k));

    // The tween's steps hold a handle, not the pointer, because the label may be freed while they
    // are still due. Each getter then falls back to a plain value and each setter does nothing.
    eng::Handle<FxLabel> h(label);
    auto scale_get = [h] { return h ? h->scale() : glm::vec2(1.0f); };
    auto scale_set = [h](glm::vec2 s) {
        if (h) h->set_scale(s);
    };
    auto y_get = [h] { return h ? h->position().y : 0.0f; };
    auto y_set = [h](float y) {
        if (h) h->set_position({h->position().x, y});
    };
    auto a_get = [h] { return h ? h->modulate().a : 1.0f; };
    auto a_set = [h](float a) {
        if (h) h->set_modulate(h->modulate().with_alpha(a));
    };

    // The label shrinks from 1.7k to k while it rises 16 units, then fades out, and the last step
    // frees it.
    eng::TweenRef tw = w->tree()->create_tween(label);
    tw->tween_property<glm::vec2>(scale_get, scale_set, glm::vec2(k), 0.12);
    tw->parallel();
    tw->tween_property<float>(y_get, y_set, label->position().y - 16.0f, 0.45)
        .set_trans(eng::Trans::QUAD)
        .set_ease(eng::Ease::OUT);
    tw->tween_property<float>(a_get, a_set, 0.0f, 0.2);
    tw->tween_callback([h] {
        if (h) h->queue_free();
    });
    return label;
}

eng::CPUParticles2D* Fx::burst(glm::vec2 pos, eng::Color color, int count, float speed) {
    eng::Node2D* w = world.get();
    if (!w || !w->tree()) return nullptr;
    auto* p = w->add<eng::CPUParticles2D>("Burst");
    p->set_position(pos);
    p->set_z_index(50);
    p->amount = std::max(1, count);
    p->lifetime = 0.45;
    p->one_shot = true;
    p->explosiveness = 1.0f;
    p->direction = glm::vec2(1.0f, 0.0f);
    p->spread = 180.0f;
    // Particles leave at between half and full speed, which fills the burst instead of drawing a
    // ring.
    p->initial_velocity_min = speed * 0.5f;
    p->initial_velocity_max = speed;
    p->gravity = glm::vec2(0.0f, 180.0f);
    p->scale_amount_min = 1.0f;
    p->scale_amount_max = 2.5f;
    p->color = color;
    p->restart();
    eng::Handle<eng::CPUParticles2D> h(p);
    // The node is removed after 1.2 s, well past the 0.45 s that its particles live.
    w->tree()->after(
        p, 1.2,
        [h] {
            if (h) h->queue_free();
        },
        true);
    return p;
}

FxBolt* Fx::bolt(glm::vec2 from, eng::Node2D* target, double time, eng::Color color,
                 std::function<void()> on_hit) {
    eng::Node2D* w = world.get();
    if (!w || !w->tree()) return nullptr;
    // Raised 18 units so that the bolt leaves from above the given point.
    const glm::vec2 start = from + glm::vec2(0.0f, -18.0f);
    auto* b = w->add<FxBolt>(start, target, color);
    b->set_z_index(60);
    b->set_global_position(start);
    eng::Handle<FxBolt> h(b);
    eng::TweenRef tw = w->tree()->create_tween(b);
    // The flight takes at least 0.05 s, even when time is zero or negative.
    tw->tween_method<double>(
        [h](double v) {
            if (h) h->fly(v);
        },
        0.0, 1.0, std::max(time, 0.05));
    // Only the bolt is checked here, so on_hit also runs when the target vanished in flight; a
    // callback that uses the target must check it. If the bolt itself was freed, neither the burst
    // nor on_hit happens.
    tw->tween_callback([this, h, color, on_hit = std::move(on_hit)] {
        if (!h) return;
        burst(h->global_position(), color, 8, 60.0f);
        if (on_hit) on_hit();
        h->queue_free();
    });
    return b;
}

void Fx::shake(float amount) {
    if (!shake_on) return;
    // The stronger shake wins rather than the sum, so many hits at once can't pile up. An amount
    // of 10 becomes 7 and is cut to SHAKE_MAX, 5.
    _shake = std::max(_shake, std::min(amount * SHAKE_GENTLE, SHAKE_MAX));
}

void Fx::hitstop(double seconds) {
    if (!hitstop_on) return;
    // Falls back to the running tree, so a call made before this node has entered one still works.
    eng::SceneTree* t = tree() ? tree() : eng::SceneTree::instance();
    if (!t) return;
    t->set_time_scale(HITSTOP_SCALE);
    const std::uint64_t end =
        eng::Clock::ticks_msec() + static_cast<std::uint64_t>(std::llround(seconds * 1000.0));
    // Keeping the later end means that a short stop can't cut off a longer one already running.
    _hitstop_end = std::max(_hitstop_end, end);
}

void Fx::_process(double delta) {
    eng::SceneTree* t = tree();
    // delta shrinks with the time scale, so dividing restores real seconds. The floor avoids a
    // division by zero.
    const double scale = t ? std::max(t->time_scale(), 0.001) : 1.0;
    const double real = delta / scale;
    // Compared with the real clock, which the slow motion doesn't stretch, and done before the
    // camera check so that normal speed returns even without a camera.
    if (_hitstop_end != 0 && eng::Clock::ticks_msec() >= _hitstop_end) {
        _hitstop_end = 0;
        if (t) t->set_time_scale(1.0);
    }
    eng::Camera2D* cam = camera.get();
    if (!cam) return;
    if (_shake > 0.05f) {
        const glm::vec2 r(static_cast<float>(eng::rng().randf_range(-1.0, 1.0)),
                          static_cast<float>(eng::rng().randf_range(-1.0, 1.0)));
        cam->set_offset(r * _shake);
        // Decays by real time: about 2 percent is left after half a second, so the strongest shake
        // of 5 drops below 0.05 in about 0.6 s.
        _shake *= static_cast<float>(std::pow(0.0005, real));
    } else {
        // Brings the camera back to rest once the shake has faded.
        cam->set_offset(glm::vec2(0.0f));
    }
}

} // namespace tol
