#include "net/trade_popup.hpp"

#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/social_world.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

TradePopup::TradePopup() : SocialPanel("TradePopup", "SmallPanel") {
    auto col = UITheme::vbox(6);
    auto text = UITheme::label("", "", UITheme::FS_TITLE, UITheme::GOLD);
    text->set_horizontal_alignment(eng::HAlignment::CENTER);
    _text = col->add_child(std::move(text));
    auto row = UITheme::hbox(6);
    row->set_alignment(eng::BoxContainer::Alignment::CENTER);
    auto accept = UITheme::button("Accept", "GoodButton", {BUTTON_W, UITheme::TOUCH});
    accept->pressed.connect(this, [this] { answer(true); });
    _accept = row->add_child(std::move(accept));
    auto decline = UITheme::button("Decline", "DangerButton", {BUTTON_W, UITheme::TOUCH});
    decline->pressed.connect(this, [this] { answer(false); });
    _decline = row->add_child(std::move(decline));
    col->add_child(std::move(row));
    add_child(std::move(col));
    hide();
}

void TradePopup::ask(const std::string& from_uid, const std::string& from_name) {
    _from = from_uid;
    _text->set_text(eng::format("%s wants to trade", from_name.c_str()));
    show();
}

void TradePopup::answer(bool ok) {
    if (SocialWorld* w = net()) w->respond_trade(_from, ok);
    hide();
}

} // namespace tol
