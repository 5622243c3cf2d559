// The auto-hunt button.
#include "hud/auto_hunt_button.hpp"

#include "scene/hero.hpp"

namespace tol {

// Flips the hero's auto_hunt flag on a press and reads it again on each draw, so the button keeps
// no copy that could drift from the hero.
AutoHuntButton::AutoHuntButton()
    : TouchButton("AutoHuntButton", "Auto hunt (T): fight the monsters around you by itself. Move to stop.") {
}

void AutoHuntButton::_pressed() {
    if (Hero* h = player.get()) h->set_auto_hunt(!h->auto_hunt);
}

void AutoHuntButton::_draw() {
    Hero* h = player.get();
    // Without a hero the button draws as off.
    const bool on = h && h->auto_hunt;
    const float r = radius();
    const eng::Color gold = eng::Color::from_hex("ffd166");
    dark_disc();
    draw_circle(centre(), 0.86f * r,
                on ? eng::Color(0.55f, 0.42f, 0.1f, 0.75f) : eng::Color(0.18f, 0.2f, 0.3f, 0.6f));
    ring(on ? gold : eng::Color(0.55f, 0.6f, 0.7f), 1.5f, 32);
    if (on) spin_arcs(2, r + 2.0f, 1.6f, 2.0f, gold);
    const float fs = 0.3f * size().x;
    // Text is placed 0.36 of the font size below the centre: a width of 40 gives fs 12 and a shift
    // of 4.32.
    centred_text("AUTO", centre().x, centre().y + 0.36f * fs, fs,
                 on ? eng::Color::from_hex("fff6a0") : eng::Color(0.85f, 0.88f, 0.95f),
                 eng::Color(0, 0, 0, 0.85f));
}

} // namespace tol
