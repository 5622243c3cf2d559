// The party invitation popup.
#include "hud/party_popup.hpp"

#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/net_world.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

PartyPopup::PartyPopup() : eng::PanelContainer("PartyPopup") {
    set_theme_type_variation("SmallPanel");
    add_to_group("ui_block");
    auto stack = UITheme::vbox(6);
    auto title = UITheme::label("", "", UITheme::FS_TITLE, UITheme::ACCENT);
    title->set_horizontal_alignment(eng::HAlignment::CENTER);
    _title = stack->add_child(std::move(title));
    auto row = UITheme::hbox(6);
    row->set_alignment(eng::BoxContainer::Alignment::CENTER);
    auto join = UITheme::button("Join", "GoodButton", {84.0f, UITheme::TOUCH});
    join->pressed.connect(this, [this] { answer(true); });
    _join = row->add_child(std::move(join));
    auto decline = UITheme::button("Decline", "DangerButton", {84.0f, UITheme::TOUCH});
    decline->pressed.connect(this, [this] { answer(false); });
    _decline = row->add_child(std::move(decline));
    stack->add_child(std::move(row));
    add_child(std::move(stack));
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
    if (_left <= 0.0) hide();
}

} // namespace tol
