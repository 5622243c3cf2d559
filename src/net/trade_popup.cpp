/*
 * Puts one incoming trade request to the player: ask stores the requester's id and shows the
 * panel, and either button leads to answer, which replies to that id and hides it.
 */
#include "net/trade_popup.hpp"

#include "engine/core/text.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/social_world.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

TradePopup::TradePopup() : SocialPanel("TradePopup", "SmallPanel") {
    const UITheme::Question q = UITheme::question(this, UITheme::GOLD, "Accept", "Decline", BUTTON_W,
                                                  [this](bool ok) { answer(ok); });
    _text = q.text;
    _accept = q.yes;
    _decline = q.no;
    hide();
}

void TradePopup::ask(const std::string& from_uid, const std::string& from_name) {
    // Holds a single request; a newer one replaces the id.
    _from = from_uid;
    _text->set_text(eng::format("%s wants to trade", from_name.c_str()));
    show();
}

void TradePopup::answer(bool ok) {
    if (SocialWorld* w = net()) w->respond_trade(_from, ok);
    hide();
}

} // namespace tol
