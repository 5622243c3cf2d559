/*
 * Hangs an animated model under an anchor in the 3D world view and drives it from a creature's
 * canvas position and velocity. The constructor sets materials and scale, then tidies clip names,
 * then looks up or measures the stride table; measuring needs both the final scale and the tidy
 * names. update() moves and turns the anchor, then picks a locomotion clip unless a one-shot still
 * holds `_busy_t` or the state is Death. Clip changes after construction go through play(), which
 * compares with `_state`. In a scene tree, flash() and die() finish in tweens that do not touch
 * the view object.
 */
#include "creatures/monster_view.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/core/tween.hpp"
#include "engine/io/content.hpp"
#include "engine/model/model_import.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/material.hpp"
#include "engine/scene3d/mesh.hpp"
#include "engine/scene3d/mesh_instance3d.hpp"
#include "engine/scene3d/shader.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/standard_material3d.hpp"
#include "world/walk_pieces.hpp"
#include "world/world3d_view.hpp"

namespace tol {

// Keyed by view id, not by model file, so views sharing an id should also share model and height.
std::map<std::string, std::shared_ptr<const MonsterView::StrideTable>> MonsterView::_strides;

namespace {

constexpr double HEADING_MIN_SPEED = 4.0; // px/s
constexpr double IDLE_BELOW = 0.15;       // m/s
// Multiples of the measured walking stride. The gap between them stops flicker: with a stride of
// 1.2 m/s, Run starts above 1.92 and holds until the speed falls to 1.62.
constexpr double RUN_FROM = 1.6, RUN_HOLD = 1.35;
constexpr double FLASH_FROM = 2.2, FLASH_TIME = 0.12;
constexpr int STRIDE_STEPS = 60;

// Depth first, testing `n` itself before its children; null in gives null out.
template <class T> T* first_of(eng::Node* n) {
    if (!n) return nullptr;
    if (auto* t = dynamic_cast<T*>(n)) return t;
    for (int i = 0; i < n->child_count(); ++i)
        if (T* t = first_of<T>(n->child(i))) return t;
    return nullptr;
}

// `n` must not be null; build_materials() checks the model first.
void meshes_of(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (int i = 0; i < n->child_count(); ++i)
        meshes_of(n->child(i), out);
}

// The transform from `n`'s space into `top`'s (top itself excluded).
eng::Transform3D to_space_of(const eng::Node* n, const eng::Node3D* top) {
    eng::Transform3D t;
    // Each parent is multiplied on the left, so the innermost transform applies first. Plain nodes
    // on the way add nothing.
    for (const eng::Node* p = n; p && p != top; p = p->parent())
        if (auto* p3 = dynamic_cast<const eng::Node3D*>(p)) t = p3->transform() * t;
    return t;
}

// "idle" -> "Idle", "special_attack" -> "Special_Attack".
std::string normalised(const std::string& name) {
    std::string out;
    bool start = true;
    for (char c : name) {
        if (c == '_') {
            start = true;
            out += c;
            continue;
        }
        // The character functions are undefined for negative values, which a plain char can hold.
        const auto u = static_cast<unsigned char>(c);
        out += static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = false;
    }
    return out;
}

// Brings an angle into -pi up to, not including, pi. 3.5 becomes 6.64, then 0.36 after fmod, and
// ends as -2.78.
double wrap_angle(double a) {
    a = std::fmod(a + M_PI, 2.0 * M_PI);
    if (a < 0.0) a += 2.0 * M_PI;
    return a - M_PI;
}

std::string stride_text(const MonsterView::StrideTable& t) {
    std::string s = "{";
    for (const auto& [clip, v] : t)
        s += (s.size() > 1 ? ", " : "") + clip + ": " + eng::format("%.3f", v);
    return s + "}";
}

} // namespace

bool MonsterView::has_model(const std::string& id) {
    auto row = MODELS.find(id);
    return row != MODELS.end() && World3DView::inst() && eng::Content::exists(row->second.path);
}

MonsterView::MonsterView(const std::string& id, const MonsterModelDef* given)
    : _look(std::make_shared<Look>()) {
    // Without a definition the id must be in the table: at() throws for an unknown one.
    const MonsterModelDef& def = given ? *given : MODELS.at(id);
    attack_clip = def.attack.empty() ? "Punch_Attack" : def.attack;
    _height = def.height;

    World3DView* view = World3DView::inst();
    eng::Node* root = view && view->actors ? static_cast<eng::Node*>(view->actors) : view;
    auto anchor = std::make_unique<eng::Node3D>("MonsterView");
    // Without a world view (callers check has_model first) the anchor stays with the view.
    eng::Node3D* a = anchor.get();
    if (root)
        root->add_child(std::move(anchor));
    else
        _unparented = std::move(anchor);
    _anchor = a;
    if (auto m = eng::ModelImport::instance(def.path)) _model = a->add_child(std::move(m));

    build_materials(id, def);
    // Small and huge creatures stay within limits: height 1.0 gives 0.45, raised to 0.55, and a
    // height of 5 gives 2.25, cut to 2.2.
    World3DView::add_blob(a, std::clamp(def.height * 0.45, 0.55, 2.2));

    _player = first_of<eng::AnimationPlayer>(_model.get());
    if (_player) {
        normalise_clips();
        auto hit = _strides.find(id);
        if (hit == _strides.end()) {
            auto table = std::make_shared<const StrideTable>(measure_strides());
            eng::log(
                eng::format("MonsterView %s strides (m/s): %s", id.c_str(), stride_text(*table).c_str()));
            hit = _strides.emplace(id, std::move(table)).first;
        }
        _stride = hit->second;
    }
    // Keeps `_stride` non-null even without a player, since strides() and update() dereference it
    // unchecked.
    if (!_stride) _stride = std::make_shared<const StrideTable>();
    play("Idle");
}

MonsterView::~MonsterView() = default;

void MonsterView::build_materials(const std::string& id, const MonsterModelDef& def) {
    eng::Node3D* model = _model.get();
    const PlanetLook* look = nullptr;
    // There is no break, so the last matching prefix wins. A model with its own colouring leaves
    // `look` null.
    if (!def.own)
        for (const PlanetLook& p : PLANET_LOOK)
            if (eng::starts_with(id, p.prefix)) look = &p;
    const eng::Color def_tint = eng::Color::from_hex(def.tint, eng::Color::white());

    std::optional<eng::AABB> box;
    std::vector<eng::MeshInstance3D*> meshes;
    if (model) meshes_of(model, meshes);
    for (eng::MeshInstance3D* mi : meshes) {
        const eng::MeshRef& mesh = mi->mesh();
        const bool skinned = eng::Skeleton3D::binding_of(mi) != nullptr;
        if (!mesh) continue;
        // Helper geometry (collision hulls, markers) comes without a material.
        if (!skinned && mesh->surface_count() > 0 && !mesh->surface_material(0)) {
            // Skipping it here also keeps it out of `box`, so a hull larger than the body cannot
            // shrink the visible model.
            mi->hide();
            continue;
        }
        const eng::AABB b = mesh->aabb().transformed(to_space_of(mi, model));
        box = box ? box->merged(b) : b;
        for (int k = 0; k < mesh->surface_count(); ++k) {
            // Each surface gets a new material, so a flash on this creature does not light up
            // others built from the same file.
            auto m = std::make_shared<eng::Material>(eng::Shader::load("unlit_tex"));
            glm::vec4 base(1.0f);
            auto src = std::dynamic_pointer_cast<eng::StandardMaterial3D>(mesh->surface_material(k));
            if (src && src->albedo_texture()) {
                m->set_uniform("tex", src->albedo_texture());
            } else if (src) {
                const glm::vec4 e = src->emission();
                // An untextured surface shows its emission if any channel is above zero, else its
                // albedo. Alpha is then forced to 1.
                base = (e.r > 0.0f || e.g > 0.0f || e.b > 0.0f) ? e : src->albedo();
                base.a = 1.0f;
            }
            if (look) {
                base *= glm::vec4(look->tint, 1.0f);
                m->set_uniform("hue", look->hue);
                m->set_uniform("frost", look->frost);
                m->set_uniform("saturation", look->saturation);
            }
            base *= def_tint.to_vec4();
            // Must follow the planet look, because the definition's saturation replaces the one
            // set there.
            if (def.sat) m->set_uniform("saturation", *def.sat);
            if (def.pulse && *def.pulse > 0.0) m->set_uniform("pulse", *def.pulse);
            m->set_uniform("tint", base);
            World3DView::chain_ink(m);
            mi->set_surface_override_material(k, m);
            _look->mats.push_back(m);
            // Stored in step with `mats`: set_level() pairs the two by index and scales from this
            // unflashed colour.
            _look->tints.push_back(eng::Color::from_vec4(base));
        }
    }
    // The box is in the model's own space, before its scale. A box 2.5 high and a wanted height of
    // 1.5 give a scale of 0.6; the floor of 0.01 avoids dividing by zero.
    const double h = box ? box->size.y : 0.0;
    if (model) model->set_scale(glm::vec3(static_cast<float>(_height / std::max(h, 0.01))));
}

void MonsterView::normalise_clips() {
    eng::AnimationPlayer* p = _player.get();
    for (const std::string& lib_name : p->animation_library_names()) {
        eng::AnimationLibraryRef lib = p->get_animation_library(lib_name);
        for (const std::string& name : lib->animation_names()) {
            const std::string n = normalised(name);
            // An existing clip of the tidy name is kept, and the other one then keeps its old
            // name.
            if (n != name && !lib->has_animation(n)) lib->rename_animation(name, n);
        }
        // The clips are shared with every instance of the file: loop a copy.
        for (const char* clip : LOOPS) {
            eng::AnimationRef a = lib->get_animation(clip);
            if (!a || a->loop_mode() == eng::LoopMode::LINEAR) continue;
            auto looped = a->copy();
            looped->set_loop_mode(eng::LoopMode::LINEAR);
            lib->remove_animation(clip);
            lib->add_animation(clip, looped);
        }
    }
    // Clips were renamed and replaced above, so nothing cached from the old ones may stay in use.
    p->clear_caches();
}

// Finds how fast the body must travel for its feet to stay put. Each foot is sampled through the
// clip, and its horizontal speed is taken only while it is near its lowest point. The median of
// those speeds, over all feet, is the stride. It poses the live skeleton, so it must clean up
// before returning.
MonsterView::StrideTable MonsterView::measure_strides() {
    StrideTable table;
    eng::AnimationPlayer* p = _player.get();
    eng::Skeleton3D* skel = first_of<eng::Skeleton3D>(_model.get());
    if (!skel) return table;
    std::vector<int> feet;
    for (int b = 0; b < skel->bone_count(); ++b) {
        const std::string n = eng::to_lower(skel->bone_name(b));
        if ((n.find("foot") != std::string::npos || n.find("hoof") != std::string::npos) &&
            n.find("toe") == std::string::npos)
            feet.push_back(b);
    }
    // Skeleton space through the model scale: metres in the anchor's space.
    const eng::Transform3D to_anchor = to_space_of(skel, _anchor.get());
    for (const char* clip : LOCO) {
        if (feet.empty() || !p->has_animation(clip)) continue;
        // A clip of 1.2 s is sampled every 0.02 s. A zero length is skipped, as it would divide by
        // zero below.
        const double step = clip_length(clip) / STRIDE_STEPS;
        if (step <= 0.0) continue;
        std::vector<double> speeds;
        for (int foot : feet) {
            std::vector<glm::vec3> at;
            for (int i = 0; i <= STRIDE_STEPS; ++i) {
                // Zero blend gives the clip's pure pose, and the forced bone update is needed
                // because no frame passes between samples.
                p->play(clip, 0.0);
                p->seek(step * i, true);
                skel->force_update_all_bone_transforms();
                at.push_back(to_anchor.xform(skel->bone_global_pose(foot).origin));
            }
            float lo = at[0].y, hi = at[0].y;
            for (const glm::vec3& v : at) {
                lo = std::min(lo, v.y);
                hi = std::max(hi, v.y);
            }
            // The lowest quarter of the foot's travel counts as planted: heights from 0.02 to 0.22
            // give a limit of 0.07. A foot that never lifts yields no samples, since the
            // comparison is strict.
            const float planted = lo + 0.25f * (hi - lo);
            for (std::size_t i = 1; i < at.size(); ++i)
                if (at[i - 1].y < planted && at[i].y < planted)
                    speeds.push_back(glm::length(glm::vec2(at[i].x - at[i - 1].x, at[i].z - at[i - 1].z)) /
                                     step);
        }
        std::sort(speeds.begin(), speeds.end());
        // The median ignores odd jumps, such as at touchdown. Strides of 0.05 or less are left
        // out, which also keeps the division in update() away from zero.
        if (!speeds.empty() && speeds[speeds.size() / 2] > 0.05) table[clip] = speeds[speeds.size() / 2];
    }
    // Back to the rest pose: a clip that leaves a bone alone must not find it
    // where the last measured frame put it.
    p->stop();
    skel->reset_bone_poses();
    // The player was driven directly here, so play() must not take any clip as already running.
    _state.clear();
    return table;
}

bool MonsterView::has_clip(const std::string& clip) const {
    const eng::AnimationPlayer* p = _player.get();
    return p && p->has_animation(clip);
}

// Gives 0 for a missing clip or player, which callers use as "no time to wait".
double MonsterView::clip_length(const std::string& clip) const {
    const eng::AnimationPlayer* p = _player.get();
    eng::AnimationRef a = p ? p->get_animation(clip) : nullptr;
    return a ? a->length() : 0.0;
}

// Asking for the current clip does nothing, so update() can call this every frame without
// restarting it. To replay a clip, clear `_state` first.
void MonsterView::play(const std::string& clip, double blend) {
    eng::AnimationPlayer* p = _player.get();
    if (!p || !p->has_animation(clip) || _state == clip) return;
    _state = clip;
    p->play(clip, blend);
    p->set_speed_scale(1.0);
}

void MonsterView::update(glm::vec2 pos, glm::vec2 vel, double delta, bool visible) {
    eng::Node3D* a = _anchor.get();
    if (!a) return;
    // On the ground, eased up onto bridges, stairs and ramps.
    glm::vec3 at = World3DView::to_3d(pos);
    at.y = static_cast<float>(WalkPieces::follow(a->position().y, pos, delta));
    a->set_position(at);
    a->set_visible(visible);

    // Undoes the foreshortening of the canvas's vertical axis, so heading and speed are those on
    // the ground.
    const glm::vec2 ground_vel(vel.x, static_cast<float>(vel.y / World3DView::SIN_ELEV));
    if (glm::length(vel) > HEADING_MIN_SPEED) {
        const double want = std::atan2(ground_vel.x, ground_vel.y);
        // Closes a share of the gap that depends on elapsed time, not frame count: about 53% in
        // 0.1 s. The inner wrap turns the short way round.
        _yaw = wrap_angle(_yaw + wrap_angle(want - _yaw) * (1.0 - std::pow(0.0005, delta)));
    }
    a->set_rotation({0.0f, static_cast<float>(_yaw), 0.0f});

    // The anchor has already moved and turned; only the choice of clip waits for the one-shot.
    if (_busy_t > 0.0) {
        _busy_t -= delta;
        return;
    }
    if (_state == "Death") return;

    const double speed = glm::length(ground_vel) / World3DView::PPU;
    // Smooths out speed jitter. The cap at 1 stops a frame longer than 0.1 s from overshooting.
    _ground += (speed - _ground) * std::min(1.0, 10.0 * delta);
    if (_ground < IDLE_BELOW) {
        play("Idle");
        return;
    }
    if (!has_clip("Walk") && has_clip("Fly")) {
        play("Fly");
        if (eng::AnimationPlayer* p = _player.get()) p->set_speed_scale(1.0);
        return;
    }
    const StrideTable& st = *_stride;
    const bool both = st.contains("Walk") && st.contains("Run");
    std::string clip = "Walk";
    // `both` guards at(), which throws when the stride is missing.
    if (both && _ground > st.at("Walk") * (_state == "Run" ? RUN_HOLD : RUN_FROM)) clip = "Run";
    play(clip);
    auto s = st.find(clip);
    if (s != st.end())
        if (eng::AnimationPlayer* p = _player.get())
            p->set_speed_scale(std::clamp(_ground / s->second, 0.4, both ? 2.5 : 3.2));
}

// Turns at once, without easing; `_yaw` is stored so that update() goes on from here. A near-zero
// direction is ignored.
void MonsterView::face(glm::vec2 dir) {
    if (glm::length(dir) <= 0.01f) return;
    _yaw = std::atan2(dir.x, dir.y / World3DView::SIN_ELEV);
    if (eng::Node3D* a = _anchor.get()) a->set_rotation({0.0f, static_cast<float>(_yaw), 0.0f});
}

void MonsterView::one_shot(const std::string& clip) {
    if (!has_clip(clip) || _state == "Death") return;
    // Cleared so that the same clip starts again when hits follow each other quickly.
    _state.clear();
    play(clip, 0.08);
    // Ends the hold a little early, so the blend back to locomotion can begin before the last
    // pose.
    _busy_t = 0.9 * clip_length(clip);
}

void MonsterView::attack() {
    ++_attacks;
    // The counter is raised first, so the 3rd, 6th and 9th attacks are the special ones.
    if (has_clip("Special_Attack") && _attacks % SPECIAL_EVERY == 0)
        one_shot("Special_Attack");
    else
        one_shot(attack_clip);
}

void MonsterView::Look::set_level(double v) const {
    const float f = static_cast<float>(v);
    for (std::size_t i = 0; i < mats.size(); ++i) {
        const eng::Color& c = tints[i];
        mats[i]->set_uniform("tint", glm::vec4(c.r * f, c.g * f, c.b * f, 1.0f));
        // Level 1 gives no whitening, 1.6 gives half of `hit_white` and 2.2 all of it.
        mats[i]->set_uniform("flash", (v - 1.0) / 1.2 * World3DView::hit_white);
    }
}

void MonsterView::flash() {
    eng::Node3D* a = _anchor.get();
    _look->set_level(FLASH_FROM);
    eng::SceneTree* tree = a ? a->tree() : nullptr;
    if (!tree) return;
    // A new hit restarts the flash rather than racing the last one down.
    if (_flash) _flash->kill();
    std::shared_ptr<const Look> look = _look;
    _flash = tree->create_tween(a);
    _flash->tween_method<double>([look](double v) { look->set_level(v); }, FLASH_FROM, 1.0, FLASH_TIME);
}

// The result adds up the clip, 0.6 s of rest and 0.8 s of sinking: a 1.5 s death returns 2.9.
double MonsterView::die() {
    double len = 0.0;
    if (has_clip("Death")) {
        _state.clear();
        play("Death", 0.05);
        len = clip_length("Death");
    }
    eng::Node3D* a = _anchor.get();
    if (!a) return len + 1.4;
    if (eng::SceneTree* tree = a->tree()) {
        // The tween steps use this handle and not `this`, so the owner may delete the view right
        // after die().
        eng::Handle<eng::Node3D> h(a);
        const float y0 = a->position().y;
        eng::TweenRef tw = tree->create_tween(a);
        tw->tween_interval(len + 0.6);
        tw->tween_method<float>(
            [h](float y) {
                if (eng::Node3D* n = h.get()) n->set_position({n->position().x, y, n->position().z});
            },
            y0, y0 - 1.2f, 0.8);
        tw->tween_callback([h] {
            if (eng::Node3D* n = h.get()) n->queue_free();
        });
    } else {
        free_view();
    }
    return len + 1.4;
}

// Can be called twice: the second call finds no anchor. After die() it would hide the body at once
// and cut the death short.
void MonsterView::free_view() {
    eng::Node3D* a = _anchor.get();
    _anchor.reset();
    // An anchor that never got a parent belongs to `_unparented` and is destroyed with it.
    if (!a || a == _unparented.get()) {
        _unparented.reset();
        return;
    }
    // Out of sight now, gone at the end of the frame: the tree may be walking
    // the actors while an owner leaves.
    a->hide();
    if (a->is_inside_tree())
        a->queue_free();
    else if (eng::Node* parent = a->parent())
        parent->remove_child(a);
}

} // namespace tol
