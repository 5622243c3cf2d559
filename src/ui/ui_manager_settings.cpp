// UIManager as the settings store: saving, changes, and applying the record
// to sound, graphics, the frame pacing, feedback, the hero, the camera zoom,
// the HUD scale and the window layer.
#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/os/frame_pacer.hpp"
#include "engine/os/window.hpp"
#include "figures/paper_doll_vp.hpp"
#include "hud/hud.hpp"
#include "scene/cam_zoom.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "world/graphics.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_settings.hpp"
#include "ui/ui_window.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Reads a setting as a number whatever type it was stored in. Booleans give 1 or 0, and strings
// are parsed from the front: "0.5x" gives 0.5, while "abc" gives the default.
double num(const eng::Json& s, const char* key, double def) {
    const eng::Json& v = eng::jget(s, key);
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) {
        char* end = nullptr;
        const std::string t = v.get<std::string>();
        const double d = std::strtod(t.c_str(), &end);
        // strtod leaves `end` at the start when it finds no number, which tells a failed parse
        // from a real zero.
        return end != t.c_str() ? d : def;
    }
    return eng::as_num(v, def);
}

// A string counts as true only when it is exactly "true"; "1" and "True" are false, and no string
// falls back to the default. Any number but 0 is true.
bool flag(const eng::Json& s, const char* key, bool def) {
    const eng::Json& v = eng::jget(s, key);
    if (v.is_string()) return v.get<std::string>() == "true";
    if (v.is_number()) return v.get<double>() != 0.0;
    return eng::as_bool(v, def);
}

// Strings come back without quotes; other values except null are written out as JSON, so the
// number 3 gives "3".
std::string text(const eng::Json& s, const char* key) {
    const eng::Json& v = eng::jget(s, key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return eng::json_dump(v);
}

Graphics* graphics() {
    return Graphics::get();
}

} // namespace

void UIManager::save_settings() {
    // Counts the calls, including those whose write fails.
    ++saves;
    UiSettings::save(settings); // a failed write is not reported
}

// Stores one value, then applies the whole record and saves it, so each change takes effect at
// once.
void UIManager::set_setting(const std::string& key, const eng::Json& value) {
    settings[key] = value;
    apply_settings();
    save_settings();
    // apply_settings leaves the window mode and size alone. They are applied here only when one of
    // them changed, so moving a volume slider does not touch the window.
    if (key == "win_mode" || key == "win_res")
        if (Graphics* g = graphics())
            g->apply_window(int(num(settings, "win_mode", 0)), text(settings, "win_res"));
}

// A preset starts afresh: the single overrides are dropped and both switches go back on. The other
// keys are written before set_setting, so one apply and one save cover them all.
void UIManager::set_gfx_preset(const std::string& id) {
    settings["gfx"] = id;
    settings["gfx_over"] = eng::Json::object();
    settings["msaa"] = true;
    settings["ink"] = true;
    set_setting("gfx", id);
}

// Changes one override and keeps the rest. It works on a copy, which replaces the stored object as
// a whole through set_setting.
void UIManager::set_gfx_option(const std::string& key, const eng::Json& value) {
    const eng::Json& cur = eng::jget(settings, "gfx_over");
    eng::Json copy = cur.is_object() ? cur : eng::Json::object();
    copy[key] = value;
    // Set to true even when the value turns the option down; the choice itself is kept in
    // "gfx_over".
    if (key == "aa") settings["msaa"] = true;
    if (key == "ink") settings["ink"] = true;
    set_setting("gfx_over", copy);
}

// Reloads and applies all graphics settings, not just the smoothing. A figure with its own
// viewport is then handled separately; a null figure skips that step.
void UIManager::apply_msaa(PaperDoll* doll) {
    Graphics* g = graphics();
    if (!g) return;
    g->load_from(settings);
    g->apply();
    auto* figure = dynamic_cast<PaperDollVP*>(doll);
    if (figure && figure->vp) g->apply_aa_to(figure->vp.get());
}

// Applies the whole record on every call, whichever key changed, so each step must bear repeating.
// Parts whose target does not exist yet, such as the hero or the HUD, are passed over.
void UIManager::apply_settings() {
    Hero* hero = game ? game->player.get() : nullptr;
    PaperDoll* doll = hero ? hero->doll.get() : nullptr;

    // 1. Volumes. A run started with --nosound keeps the master bus muted
    // whatever is stored (nothing of it is written to the record).
    const double v = std::clamp(num(settings, "volume", 1.0), 0.0, 1.0);
    eng::Mixer& mixer = eng::Mixer::get();
    if (mixer.has_bus("Master")) {
        // Turns the linear volume into decibels: 1.0 gives 0 dB and 0.5 about -6 dB. The floor of
        // 0.0001 stops at -80 dB, as the logarithm of 0 is minus infinity.
        mixer.set_bus_volume_db("Master", float(20.0 * std::log10(std::max(v, 0.0001))));
        Sound* snd = Sound::get();
        mixer.set_bus_mute("Master", v <= 0.001 || (snd && snd->nosound()));
    }
    if (Sound* snd = Sound::get()) {
        snd->set_volume("Music", num(settings, "music", 0.8));
        snd->set_volume("SFX", num(settings, "sfx", 1.0));
        // Interface sounds have no setting of their own and follow the effects volume.
        snd->set_volume("UI", num(settings, "sfx", 1.0));
        snd->set_volume("Amb", num(settings, "amb", 0.8));
    }
    // 2. Graphics.
    apply_msaa(doll);
    // 3. Auto-cast.
    if (const eng::Json& ac = eng::jget(settings, "auto_cast"); hero && ac.is_object()) {
        // Rebuilt from nothing so that skills switched off drop out: {"a": true, "b": false}
        // leaves only "a". Without a stored object the hero's set stays as it is.
        hero->auto_cast.clear();
        for (auto it = ac.begin(); it != ac.end(); ++it)
            if (eng::as_bool(it.value(), false)) hero->auto_cast.insert(it.key());
    }
    // 4, 5. Frame cap and vertical sync.
    eng::FramePacer::set_max_fps(int(num(settings, "fps", 0)));
    if (eng::Window* win = eng::Window::main()) win->set_vsync(flag(settings, "vsync", true));
    // 6. Feedback switches.
    if (Fx* fx = Fx::get()) {
        fx->shake_on = flag(settings, "shake", true);
        fx->hitstop_on = flag(settings, "hitstop", true);
        fx->numbers_on = flag(settings, "dmg_numbers", true);
    }
    // 7. The hero's outline.
    if (doll) doll->set_outline(flag(settings, "outline", true));
    // 8. Camera zoom.
    if (CamZoom* z = game ? game->cam_zoom.get() : nullptr) z->from_settings(num(settings, "cam_zoom", 1.0));
    // 9. HUD scale.
    const float s = float(std::clamp(num(settings, "hud_scale", 1.0), 0.6, 2.0));
    // The scale is already held between 0.6 and 2.0, so a stored 3.0 arrives as 2.0.
    if (hud) hud->set_ui_scale(s);
    // 10, 11. The window layer's scale and layout.
    const glm::vec2 view = eng::CanvasView::size();
    // The window scale depends on the view size as well as on the HUD scale.
    const float ws = UiSettings::window_scale(view.x, view.y, s);
    set_scale(glm::vec2(ws));
    // Runs after set_scale so that the layout works with the new scale.
    layout();
    // 12. Open windows redraw.
    for (const auto& [id, w] : windows)
        w->refresh();
}

// The one place besides a change of those two keys where the stored window mode and size are
// applied.
void UIManager::first_apply() {
    _applied_once = true;
    apply_settings();
    if (Graphics* g = graphics())
        g->apply_window(int(num(settings, "win_mode", 0)), text(settings, "win_res"));
}

} // namespace tol
