// The party invitation popup.
#include "hud/party_popup.hpp"

#include "engine/core/text.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/net_world.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

// Asks whether to join a party and sends the answer to the net world. invite fills in the name,
// restarts the countdown and brings the popup to the front; either button replies and hides it.
PartyPopup::PartyPopup() : eng::PanelContainer("PartyPopup") {
    set_theme_type_variation("SmallPanel");
    add_to_group("ui_block");
    const UITheme::Question q =
        UITheme::question(this, UITheme::ACCENT, "Join", "Decline", 84.0f, [this](bool ok) { answer(ok); });
    _title = q.text;
    _join = q.yes;
    _decline = q.no;
    hide();
}

void PartyPopup::invite(const std::string& from_name) {
    _title->set_text(eng::format("%s invites you to a party", from_name.c_str()));
    _left = TIMEOUT;
    show();
    raise_to_front();
}

void PartyPopup::answer(bool ok) {
    if (NetWorld* n = net.get()) n->party_respond(ok);
    hide();
}

void PartyPopup::_process(double delta) {
    if (!is_visible()) return;
    _left -= delta;
    // Running out of time just hides the popup; no reply is sent from here.
    if (_left <= 0.0) hide();
}

} // namespace tol
