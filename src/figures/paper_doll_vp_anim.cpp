// The 3D hero figure's motion: clip map and class sets, the idle/walk/run
// state machine with cadence matching, combo swings, fitted actions, facing,
// the per-frame anchor, the hero outline and the hit flash.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/model/model.hpp"
#include "figures/paper_doll_vp.hpp"
#include "world/walk_pieces.hpp"
#include "world/world3d_view.hpp"

namespace tol {

// Drives the figure's clips, facing and material effects from two entry points. animate() turns
// the body, runs down the swing and action timers, and only when both are idle picks idle, walk or
// run through _play(). swing() and action() take the player over by setting a timer and _state.
// _process() advances the clock that combo timing reads, then applies flash, kick and anchor
// position. The clip map translates a plain key such as "idle" into the player's clip name, so
// loading a weapon set only swaps map entries.
const std::map<std::string, double> PaperDollVP::RUN_SPEED = {{"", 1.93}};
const std::map<std::string, std::string> PaperDollVP::IDLE_BORROW = {{"brawler", "greatsword"}};
// Per weapon set, the clip and the start and end seconds for combo steps 1 to 3. For the brawler,
// step 3 plays "kick" from 0.4 to 1.3 s, and swing() fits those 0.9 s into FINISH_TIME.
const std::map<std::string, std::array<PaperDollVP::Segment, 3>> PaperDollVP::COMBO_HITS = {
    {"brawler", {{{"attack", 0.25, 0.85}, {"attack", 0.85, 1.4}, {"kick", 0.4, 1.3}}}},
    {"greatsword", {{{"attack", 0.1, 0.55}, {"attack", 0.6, 1.05}, {"slam", 0.9, 1.75}}}},
    {"shield", {{{"attack", 0.15, 0.75}, {"bash", 0.1, 0.6}, {"slam", 0.35, 1.15}}}},
    {"magic", {{{"attack", 0.2, 0.9}, {"cast", 0.5, 1.4}, {"power", 0.2, 1.2}}}},
};
// The useful part of a clip, in clip seconds, which action() plays in place of the whole clip. A
// clip with no entry plays from 0 to its full length.
const std::map<std::string, std::map<std::string, std::array<double, 2>>> PaperDollVP::ACTION_WINDOW = {
    {"brawler",
     {{"jab", {0.2, 0.75}},
      {"uppercut", {0.3, 1.2}},
      {"knee", {0.5, 1.6}},
      {"slam", {0.6, 2.2}},
      {"kick", {0.35, 1.2}},
      {"barrage", {0.4, 1.8}},
      {"power", {0.3, 1.6}}}},
};

namespace {

constexpr double BLEND = 0.12, SWING_BLEND = 0.05, ACTION_BLEND = 0.06;
constexpr double FLASH_TIME = 0.12, FLASH_FROM = 3.0;
constexpr double PI = 3.14159265358979323846;

// The unsigned char cast is required: std::tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void loop(eng::AnimationPlayer* p, const std::string& clip) {
    if (eng::AnimationRef a = p->get_animation(clip)) a->set_loop_mode(eng::LoopMode::LINEAR);
}

std::string set_file(const std::string& race, const std::string& set) {
    return eng::format(Appearance::ROOT, Appearance::faction_of(race).c_str()) + "/anims/" + set + ".gltf";
}

} // namespace

// ---- clips ----

void PaperDollVP::_read_body_clips() {
    // Registers the body's own clips from the unnamed library, matching names without regard to
    // case. Idle and run also go into _base, which keeps them reachable after a weapon set has
    // overwritten the same keys in clips.
    eng::AnimationPlayer* p = anim_player.get();
    if (!p) return;
    eng::AnimationLibraryRef own = p->get_animation_library("");
    if (!own) return;
    for (const std::string& name : own->animation_names()) {
        const std::string key = lower(name);
        if (key == "idle" || key == "run" || key == "attack") clips[key] = name;
    }
    for (const char* key : {"idle", "run"}) {
        auto it = clips.find(key);
        if (it == clips.end()) continue;
        loop(p, it->second);
        _base[key] = it->second;
    }
}

void PaperDollVP::_load_anim_set() {
    eng::AnimationPlayer* p = anim_player.get();
    if (!p || anim_set == _loaded_set) return;
    // Recorded before the file check, so a set without a file is tried once and not again on every
    // call.
    _loaded_set = anim_set;
    const std::string path = set_file(race, anim_set);
    if (anim_set.empty() || !eng::Content::exists(path)) return;
    if (!p->has_animation_library(anim_set)) {
        eng::ModelSceneRef scene = eng::ModelImport::load(path);
        auto lib = std::make_shared<eng::AnimationLibrary>();
        // The clips are copied because their loop mode is changed below; the imported scene's own
        // clips keep theirs.
        if (scene && scene->animations)
            for (const auto& [name, clip] : scene->animations->clips())
                lib->add_animation(name, clip->copy());
        p->add_animation_library(anim_set, lib);
    }
    eng::AnimationLibraryRef lib = p->get_animation_library(anim_set);
    // Set clips replace body clips of the same name, and "library/clip" is the name the player
    // knows them by.
    for (const std::string& n : lib->animation_names())
        clips[n] = anim_set + "/" + n;
    for (const char* key : {"idle", "run", "walk"})
        if (lib->has_animation(key)) loop(p, anim_set + "/" + key);
    // Must follow the loop above, since it overwrites the idle entry that the loop may just have
    // written.
    _borrow_idle();
    // _play() ignores a request for the current state, so without this a figure already idling
    // would stay on the old set's clip.
    _state.clear();
    _play("idle");
}

// Gives a set listed in IDLE_BORROW another set's idle. A loaded brawler ends up with
// clips["idle"] = "greatsword/idle", while its other clips stay its own. If the lender has no file
// or no idle, the entry is left as it was.
void PaperDollVP::_borrow_idle() {
    auto b = IDLE_BORROW.find(_loaded_set);
    eng::AnimationPlayer* p = anim_player.get();
    if (b == IDLE_BORROW.end() || !p) return;
    const std::string& lender = b->second;
    const std::string path = set_file(race, lender);
    if (!eng::Content::exists(path)) return;
    if (!p->has_animation_library(lender)) {
        auto lib = std::make_shared<eng::AnimationLibrary>();
        eng::ModelSceneRef scene = eng::ModelImport::load(path);
        if (scene && scene->animations)
            if (eng::AnimationRef idle = scene->animations->get_animation("idle"))
                lib->add_animation("idle", idle->copy());
        p->add_animation_library(lender, lib);
    }
    if (!p->get_animation_library(lender)->has_animation("idle")) return;
    loop(p, lender + "/idle");
    clips["idle"] = lender + "/idle";
}

// Starts a looping state once; repeated calls with the same state return early, so the clip is not
// restarted each frame. Code that needs a restart clears _state first.
void PaperDollVP::_play(const std::string& state) {
    eng::AnimationPlayer* p = anim_player.get();
    if (!p || !clips.contains(state) || state == _state) return;
    _state = state;
    auto base = _base.find(state);
    // With the weapon sheathed, the body's own clip is preferred over the set's version.
    p->play(_sheathed && base != _base.end() ? base->second : clips[state], BLEND);
    // Swings, actions and cadence matching all leave their own speed behind.
    p->set_speed_scale(1.0);
}

// ---- per frame ----

void PaperDollVP::animate(bool moving, double delta, double ground_speed) {
    moving_now = moving;
    ground_speed_now = ground_speed;
    _auto_sheathe_check();

    // Takes the short way round. From yaw 3.0 to target -3.0 the raw difference is -6.0, which
    // becomes about 0.28. fmod keeps the value within one full turn, so a single correction is
    // enough.
    double diff = std::fmod(_yaw_target - _yaw, 2.0 * PI);
    if (diff > PI) diff -= 2.0 * PI;
    if (diff < -PI) diff += 2.0 * PI;
    // The cap at 1.0 stops a long frame from turning past the target.
    _yaw += diff * std::min(1.0, TURN * delta);
    if (eng::Node3D* m = model.get()) m->set_rotation({0.0f, static_cast<float>(_yaw), 0.0f});

    // _attack_t counts up to _attack_len while _action_t counts down to zero; a negative value
    // means not running in both.
    if (_attack_t >= 0.0) {
        _attack_t += delta;
        if (_attack_t >= _attack_len) _attack_t = -1.0;
    }
    if (_action_t >= 0.0) {
        _action_t -= delta;
        if (_action_t < 0.0) {
            _action_t = -1.0;
            // An action may have used any clip name as its state, even "idle", and _play() would
            // then refuse to start the real one.
            _state.clear();
        }
    }
    if (_attack_t >= 0.0 || _action_t >= 0.0) return;

    std::string want = moving ? "run" : "idle";
    // Two thresholds prevent flicker between walk and run: a walk starts below WALK_BELOW, but one
    // already playing holds until 1.5. An unknown speed of zero gives run.
    if (moving && clips.contains("walk") && ground_speed > 0.0 &&
        (ground_speed < WALK_BELOW || (_state == "walk" && ground_speed < 1.5)))
        want = "walk";
    _play(want);
    eng::AnimationPlayer* p = anim_player.get();
    if (!p || ground_speed <= 0.0 || (_state != "run" && _state != "walk")) return;
    double ref = WALK_STRIDE;
    if (_state == "run") {
        // The reference speed must belong to the clip that is really playing, which is the body's
        // own run while sheathed. Sets without an entry use RUN_STRIDE.
        auto rs = RUN_SPEED.find(_sheathed && _base.contains("run") ? "" : _loaded_set);
        ref = rs != RUN_SPEED.end() ? rs->second : RUN_STRIDE;
    }
    // Matches the steps to the ground covered. With a reference of 1.93, a ground speed of 3.86
    // wants 2.0, and 5.0 would want 2.59 but is held at 2.2.
    const double wanted = std::clamp(ground_speed / ref, 0.6, 2.2);
    const double now = p->speed_scale();
    // Eases towards the wanted speed; at 60 frames per second each frame closes a fifth of the
    // gap.
    p->set_speed_scale(now + (wanted - now) * std::min(1.0, 12.0 * delta));
}

void PaperDollVP::swing(int step) {
    eng::AnimationPlayer* p = anim_player.get();
    if (!p || !clips.contains("attack")) return;
    _register_fight();
    // A step of zero or less continues the combo as 1, 2, 3, 1, starting over when the last swing
    // began more than COMBO_RESET ago. An explicit step becomes the position the next automatic
    // swing continues from.
    if (step <= 0) {
        if (_clock - _last_swing > COMBO_RESET) _combo = 0;
        _combo = _combo % 3 + 1;
        step = _combo;
    } else {
        _combo = step;
    }
    _last_swing = _clock;
    _attack_t = 0.0;
    _attack_len = step == 3 ? FINISH_TIME : ATTACK_TIME;
    _state = "attack";
    auto hits = COMBO_HITS.find(_loaded_set);
    if (hits != COMBO_HITS.end()) {
        const Segment& s = hits->second[static_cast<std::size_t>((step - 1) % 3)];
        p->play(clips.contains(s.clip) ? clips[s.clip] : clips["attack"], SWING_BLEND);
        p->seek(s.start, true);
        // Speed is chosen so the segment ends exactly with the attack timer: 0.6 s of clip in a
        // 0.3 s attack would play at 2.0.
        p->set_speed_scale((s.end - s.start) / _attack_len);
        return;
    }
    p->play(clips["attack"], SWING_BLEND);
    p->seek(0.0, true);
    p->set_speed_scale(p->current_animation_length() / _attack_len);
    if (_loaded_set == "rifle") _kick(step);
}

// Only arms the recoil; _process() moves the model. The finisher is deeper and kicks twice.
void PaperDollVP::_kick(int step) {
    _kick_t = 0.0;
    _kick_depth = step == 3 ? 0.09 : 0.06;
    _kick_reps = step == 3 ? 2 : 1;
}

void PaperDollVP::action(const std::string& name, double max_time) {
    _register_fight();
    // An unknown action falls back to "jab", then to "attack"; with neither clip nothing plays.
    const std::string key = clips.contains(name) ? name : clips.contains("jab") ? "jab" : "attack";
    eng::AnimationPlayer* p = anim_player.get();
    if (!p || !clips.contains(key)) return;
    eng::AnimationRef clip = p->get_animation(clips[key]);
    if (!clip) return;
    std::array<double, 2> window{0.0, clip->length()};
    if (auto set = ACTION_WINDOW.find(_loaded_set); set != ACTION_WINDOW.end())
        if (auto w = set->second.find(key); w != set->second.end()) window = w->second;
    const double span = window[1] - window[0];
    // Long windows are sped up to fit, short ones are not stretched. The brawler's slam spans 1.6
    // s: a max_time of 0.8 plays it at 2.0, a max_time of 3 at normal speed.
    const double t = std::min(span, max_time);
    _action_t = t;
    _attack_t = -1.0;
    _state = key;
    p->play(clips[key], ACTION_BLEND);
    p->seek(window[0], true);
    // The floor of 0.05 keeps a zero time from dividing by zero.
    p->set_speed_scale(span / std::max(t, 0.05));
}

void PaperDollVP::face(glm::vec2 v) {
    if (glm::length(v) <= 0.1f) return;
    // Sets only the target; animate() does the turning. Dividing y undoes the shortening of depth
    // in the tilted view, so (0, 1) gives yaw 0 and (1, 0) gives a quarter turn.
    _yaw_target = std::atan2(double(v.x), double(v.y) / World3DView::SIN_ELEV);
}

void PaperDollVP::_process(double delta) {
    _clock += delta;
    if (_flash_t >= 0.0) {
        // Clamped so that the last update writes exactly 1.0 and restores the normal tint before
        // the timer is switched off. Halfway, at 0.06 s, the factor is 2.0.
        _flash_t = std::min(FLASH_TIME, _flash_t + delta);
        _set_flash(FLASH_FROM + (1.0 - FLASH_FROM) * (_flash_t / FLASH_TIME));
        if (_flash_t >= FLASH_TIME) _flash_t = -1.0;
    }
    if (_kick_t >= 0.0) {
        _kick_t += delta;
        // Out in 0.04 s and back in 0.1 s; the finisher kicks again, back in 0.12 s.
        const double out = 0.04, back1 = 0.1, back2 = 0.12;
        const double first = out + back1, total = _kick_reps > 1 ? first + out + back2 : first;
        double k = 0.0;
        if (_kick_t < out)
            k = _kick_t / out;
        else if (_kick_t < first)
            k = 1.0 - (_kick_t - out) / back1;
        else if (_kick_t < first + out)
            k = (_kick_t - first) / out;
        else if (_kick_t < total)
            k = 1.0 - (_kick_t - first - out) / back2;
        // k is still 0 here, so this last pass also puts the model back at its origin. One kick
        // lasts 0.14 s, two last 0.30 s.
        if (_kick_t >= total) _kick_t = -1.0;
        const glm::vec3 dir(std::sin(_yaw), 0.0, std::cos(_yaw));
        if (eng::Node3D* m = model.get()) m->set_position(dir * static_cast<float>(-_kick_depth * k));
    }
    _place(delta);
}

void PaperDollVP::_place(double delta) {
    if (eng::Node3D* a = _anchor.get()) {
        // Eased onto bridges, stairs and ramps; the 2D game below stays flat.
        const double wy = WalkPieces::follow(a->position().y, global_position(), delta);
        a->set_position(World3DView::to_3d(global_position()) +
                        glm::vec3(0.0f, static_cast<float>(wy), 0.0f));
        const float now = static_cast<float>(wy * World3DView::COS_ELEV * PPU);
        // A redraw is requested only when the lift crosses half a pixel, not on every small
        // change.
        if ((now > 0.5f) != (lift > 0.5f)) queue_redraw();
        lift = now;
        a->set_visible(is_visible_in_tree());
    }
    _trail_sample();
}

// ---- outline and flash ----

void PaperDollVP::set_outline(bool on, eng::Color color) {
    // The materials are built once; calling again while the outline is on only changes the colour.
    if (on && !_outline) {
        _outline = std::make_shared<eng::Material>(eng::Shader::load("hero_outline_mask"));
        _outline->set_render_priority(120);
        _outline_rim = std::make_shared<eng::Material>(eng::Shader::load("hero_outline_rim"));
        _outline_rim->set_render_priority(121);
        _outline->set_next_pass(_outline_rim);
    } else if (!on) {
        _outline.reset();
        _outline_rim.reset();
    }
    if (_outline_rim) _outline_rim->set_uniform("color", color.to_vec4());
    // Needed when switching off too, so the figure's materials let go of the old outline pass.
    _rechain();
}

// Rebuilds each material's pass chain as material, ink, outline. Ink is bypassed when
// World3DView::ink_on is off, except on armour, which keeps it. A null _outline simply ends the
// chain.
void PaperDollVP::_rechain() {
    for (const eng::MaterialRef& m : figure_materials()) {
        auto ink = m->get_meta_as<eng::MaterialRef>("ink");
        if (!ink) {
            m->set_next_pass(_outline);
            continue;
        }
        ink->set_next_pass(_outline);
        const bool armour = m->get_meta_as<std::string>("ink_kind", "actor") == "armour";
        m->set_next_pass(World3DView::ink_on || armour ? ink : _outline);
    }
}

void PaperDollVP::flash() {
    _flash_t = 0.0;
    _set_flash(FLASH_FROM);
}

void PaperDollVP::_set_flash(double v) {
    if (eng::Sprite* s = view.get()) {
        const float f = static_cast<float>(v);
        s->set_modulate(eng::Color(f, f, f, 1.0f));
        return;
    }
    const float f = static_cast<float>(v);
    // Maps the factor to whiteness: 3 gives 1, 2 gives 0.5 and 1 gives 0, before scaling by
    // hit_white.
    const double white = std::clamp((v - 1.0) / 2.0, 0.0, 1.0) * World3DView::hit_white;
    for (const eng::MaterialRef& m : figure_materials()) {
        m->set_uniform("tint", glm::vec4(f, f, f, 1.0f));
        m->set_uniform("flash", white);
    }
}

} // namespace tol
