// The taunt button.
#include "hud/taunt_button.hpp"

#include <algorithm>

#include "audio/sound.hpp"
#include "engine/core/clock.hpp"
#include "net/client_payloads.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"

namespace tol {

// Offers the taunt while the world's taunt_until lies ahead of the clock. time_left drives
// everything: _process shows or hides the button by it, _draw turns it into a shrinking arc, and
// press sends only while it is positive.
TauntButton::TauntButton()
    : TouchButton("TauntButton", "Taunt (`): your recorded voice line + text to the hero you just defeated") {
    hide();
}

NetWorld* TauntButton::online_world() const {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    return (n && n->is_online()) ? n : nullptr;
}

double TauntButton::time_left() const {
    NetWorld* n = online_world();
    return n ? n->taunt_until - eng::Clock::ticks_sec() : 0.0;
}

// A positive time_left means online_world was not null, so n needs no check. Clearing taunt_until
// allows one taunt per window and hides the button on the next _process.
void TauntButton::press() {
    if (time_left() <= 0.0) return;
    NetWorld* n = online_world();
    n->rival_send(ClientPayloads::rival_taunt());
    n->taunt_until = 0.0;
    if (Sound* s = Sound::get()) s->ui("click");
}

void TauntButton::_process(double delta) {
    set_visible(time_left() > 0.0);
    TouchButton::_process(delta);
}

void TauntButton::_draw() {
    const float r = radius();
    dark_disc();
    draw_circle(centre(), 0.86f * r, eng::Color(0.6f, 0.2f, 0.12f, 0.8f));
    // With 7.5 of the 15 seconds left, half the circle is drawn.
    progress_arc(r - 1.0f, float(std::clamp(time_left() / WINDOW, 0.0, 1.0)), 2.0f,
                 eng::Color::from_hex("ff8a5c"));
    const float fs = 0.24f * size().x;
    centred_text("TAUNT", centre().x, centre().y + 0.36f * fs, fs, eng::Color::from_hex("ffe0d0"),
                 eng::Color(0, 0, 0, 0.85f));
}

} // namespace tol
