// WeaponView: the forge's animated picture of one piece: its painted icon (or
// slot sign) in an inset box, glowing from +7 (stronger from +10), sparks
// from +10, rising motes at +12, the level tag, and a decaying result flash.
#pragma once
#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"

namespace tol {

class WeaponView : public eng::Control {
  public:
    static constexpr float SQUARE = 88.0f;
    static constexpr float FLASH_DECAY = 2.5f; // strength per second
    static constexpr int GLOW_FROM = 7, SPARKS_FROM = 10, MOTES_AT = 12;
    static constexpr int SPARKS = 8, MOTES = 14;

    WeaponView();

    int tier = 1;
    int forge = 0;
    std::string slot = "weapon";
    float flash = 0.0f;
    eng::Color flash_color{1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds since start; the animation's clock.
    double t = 0.0;

    void set_piece(int tier_, int forge_, const std::string& slot_);
    void start_flash(eng::Color c);
    // Lets the flash fade by `delta` seconds.
    void fade(double delta);

    // The glow's strength factor by level: 0 below +7, 1 below +10, then 1.6.
    static float glow_weight(int level);

    std::string_view theme_class() const override { return "WeaponView"; }
    void _process(double delta) override;
    void _draw() override;

  private:
    void draw_piece(const eng::Rect2& r, eng::Color tint, bool glow, float alpha);
};

} // namespace tol
