// UiSettings: the player's settings record and its file, the per-user
// settings.cfg: section "ui", one key per setting, each value in its own type
// (reals, integers, booleans, texts, records). Values keep the type the file
// holds; every use converts them. The window manager holds the record and
// applies it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace tol {

class UiSettings {
  public:
    UiSettings() = delete;
    static constexpr const char* FILE_NAME = "settings.cfg";
    static constexpr const char* SECTION = "ui";
    static inline const std::vector<double> HUD_SCALES{0.8, 1.0, 1.25, 1.5};
    static constexpr float WINDOW_FIT_W = 480.0f, WINDOW_FIT_H = 284.0f;

    // Every key with its default, in file order.
    static const eng::Json& defaults();
    // The defaults, each replaced by the file's value under "ui" when it has
    // one; keys the record lacks are ignored; a missing or unreadable file
    // leaves every default.
    static eng::Json load();
    // --hud-scale=, --msaa=, --ink= and --fps, in argument order (memory only).
    static void apply_overrides(eng::Json& s, const std::vector<std::string>& args);
    // Replaces the file with every key of the record; false when writing failed.
    static bool save(const eng::Json& s);

    // The window layer's scale for a visible size and HUD scale: never past
    // the HUD scale, never below 1 through the fit of 480 x 284.
    static float window_scale(float w, float h, float hud_scale);
};

} // namespace tol
