// UiSettings: defaults, the file, and the argument overrides.
#include "ui/ui_settings.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/core/config_file.hpp"
#include "engine/io/user_dir.hpp"

namespace tol {

namespace {

// Keeps the settings as one JSON object whose keys are fixed by the defaults, and moves it to and
// from a typed config file. Loading copies the defaults and lets file values replace them key by
// key; argument overrides can then change that record in memory, and saving writes whatever record
// it is given. The two converters bridge JSON values and the config file's variant, one for each
// direction.
eng::Json to_json(const eng::ConfigFile::Value& v) {
    struct Visit {
        eng::Json operator()(double d) const { return d; }
        eng::Json operator()(std::int64_t i) const { return i; }
        eng::Json operator()(bool b) const { return b; }
        eng::Json operator()(const std::string& s) const { return s; }
        eng::Json operator()(glm::vec2 p) const { return eng::Json::array({p.x, p.y}); }
        eng::Json operator()(const eng::Json& j) const { return j; }
    };
    return std::visit(Visit{}, v);
}

eng::ConfigFile::Value to_value(const eng::Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer() || j.is_number_unsigned()) return j.get<std::int64_t>();
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    return j;
}

} // namespace

const eng::Json& UiSettings::defaults() {
    static const eng::Json d = [] {
        eng::Json j = eng::Json::object();
        j["volume"] = 1.0;
        j["music"] = 0.8;
        j["sfx"] = 1.0;
        j["amb"] = 0.8;
        j["msaa"] = true;
        j["hud_scale"] = 1.0;
        j["cam_zoom"] = 1.0;
        j["auto_cast"] = eng::Json::object();
        j["fps"] = 0;
        j["vsync"] = true;
        j["shake"] = true;
        j["hitstop"] = true;
        j["dmg_numbers"] = true;
        j["outline"] = true;
        j["ink"] = true;
        j["gfx"] = "";
        j["gfx_over"] = eng::Json::object();
        j["win_mode"] = 0;
        j["win_res"] = "";
        j["potion_pct"] = 50;
        j["potion_id"] = "";
        j["taunt_voice"] = true;
        return j;
    }();
    return d;
}

eng::Json UiSettings::load() {
    eng::Json s = defaults();
    eng::ConfigFile cfg;
    if (!cfg.load(eng::UserDir::file(FILE_NAME)).empty()) return s;
    for (auto it = s.begin(); it != s.end(); ++it)
        if (auto v = cfg.get(SECTION, it.key())) it.value() = to_json(*v);
    return s;
}

void UiSettings::apply_overrides(eng::Json& s, const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a.rfind("--hud-scale=", 0) == 0) {
            const std::string v = a.substr(12);
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            // Taken only when strtod read something and reached the end: "1.25" is set, while ""
            // and "1.2x" leave the record as it was.
            if (end != v.c_str() && !*end) s["hud_scale"] = d;
        } else if (a.rfind("--msaa=", 0) == 0) {
            // Any text other than exactly "0" switches it on.
            s["msaa"] = a.substr(7) != "0";
        } else if (a.rfind("--ink=", 0) == 0) {
            s["ink"] = a.substr(6) != "0";
        } else if (a == "--fps") {
            s["vsync"] = false;
        }
    }
}

bool UiSettings::save(const eng::Json& s) {
    eng::ConfigFile cfg;
    for (auto it = s.begin(); it != s.end(); ++it)
        cfg.set_value(SECTION, it.key(), to_value(it.value()));
    return cfg.save(eng::UserDir::file(FILE_NAME)).empty();
}

float UiSettings::window_scale(float w, float h, float hud_scale) {
    // At 960 x 426 the fit is min(2, 1.5) = 1.5, so a HUD scale of 1.25 gives 1.25. A HUD scale of
    // 0.8 stays 0.8, because the outer min is applied last.
    return std::min(hud_scale, std::max(1.0f, std::min(w / WINDOW_FIT_W, h / WINDOW_FIT_H)));
}

} // namespace tol
