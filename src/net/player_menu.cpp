/*
 * Builds a hidden column of action buttons once, then refits it to a hero each time it is opened.
 * open() stores the hero's uid and name and decides from the world, party and chat which buttons
 * show. A press hides the menu and runs its handler, which uses the stored uid and name but looks
 * up the world again, since it may have changed or gone while the menu was open.
 */
#include "net/player_menu.hpp"

#include "creatures/pet_view.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "hud/chat_box.hpp"
#include "hud/hud.hpp"
#include "net/social_world.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

PlayerMenu::PlayerMenu() : SocialPanel("PlayerMenu", "SmallPanel") {
    auto col = UITheme::vbox(5);
    col->add_child(UITheme::label("HERO", "HeaderLabel"));
    auto name = UITheme::label("", "", UITheme::FS_TITLE, UITheme::GOLD);
    name->set_horizontal_alignment(eng::HAlignment::CENTER);
    _name_label = col->add_child(std::move(name));
    auto pet = UITheme::label("", "DimLabel");
    pet->set_horizontal_alignment(eng::HAlignment::CENTER);
    _pet = col->add_child(std::move(pet));
    // Must be set before the first add_button call, which adds to this column. The calls then give
    // the order of the buttons.
    _column = add_child(std::move(col));
    _trade = add_button("Trade", "GoodButton", &PlayerMenu::act_trade);
    _whisper = add_button("Whisper", "", &PlayerMenu::act_whisper);
    _invite = add_button("Invite to party", "", &PlayerMenu::act_invite);
    _lead = add_button("Make leader", "", &PlayerMenu::act_lead);
    _kick = add_button("Remove from party", "DangerButton", &PlayerMenu::act_kick);
    _block = add_button("Block", "", &PlayerMenu::act_block);
    _report = add_button("Report", "DangerButton", &PlayerMenu::act_report);
    _close = add_button("Close", "", &PlayerMenu::act_close);
    hide();
}

eng::Button* PlayerMenu::add_button(const std::string& text, const std::string& look,
                                    void (PlayerMenu::*act)()) {
    auto b = UITheme::button(text, look, {BUTTON_W, UITheme::TOUCH});
    // The handler is captured by value, as add_button has returned long before a press. Close
    // needs no work of its own beyond this hide, so its handler is empty.
    b->pressed.connect(this, [this, act] {
        hide();
        (this->*act)();
    });
    return _column->add_child(std::move(b));
}

// Matches the current text, so the block button is found as "Unblock" while the hero is blocked.
// Hidden buttons are found too.
eng::Button* PlayerMenu::button(const std::string& text) const {
    for (eng::Button* b : {_trade, _whisper, _invite, _lead, _kick, _block, _report, _close})
        if (b->text() == text) return b;
    return nullptr;
}

std::string PlayerMenu::pet_line(const std::string& token) {
    const eng::Json pt = PetView::parse_pt(token);
    if (pt.empty()) return "";
    const std::string id = eng::jstr(pt, "id");
    // A species without a name shows its id: id "fox" with star 3 gives "Pet: fox (3*)".
    const std::string name = eng::jstr(PetView::species_def(id), "name", id);
    return eng::format("Pet: %s (%lld*)", name.c_str(), static_cast<long long>(eng::jint(pt, "star", 1)));
}

void PlayerMenu::open(const std::string& uid, const std::string& display_name) {
    _uid = uid;
    _name = display_name;
    _name_label->set_text(display_name);
    SocialWorld* w = net();
    std::string token;
    if (const auto* pts = w ? w->pet_tokens() : nullptr)
        if (auto it = pts->find(uid); it != pts->end()) token = it->second;
    _pet->set_text(pet_line(token));
    // An empty line hides the label, so a hero without a pet leaves no blank row.
    _pet->set_visible(!_pet->text().empty());

    PartyOps* party = w ? w->party_ops() : nullptr;
    const bool in_view = w && w->in_view(uid);
    const bool mine = party && !uid.empty() && party->party_has(uid);
    const bool leader = party && party->is_party_leader();
    const bool moderation = w && !uid.empty();
    // Where the world has party operations the hero must also be in view; without them a known uid
    // is enough.
    _trade->set_visible(w && !uid.empty() && (!party || in_view));
    _whisper->set_visible(hud && hud->chat);
    // Someone in a party they do not lead cannot invite; someone in no party can, and so can a
    // leader, unless the hero is already a member.
    _invite->set_visible(party && !mine && (leader || !party->in_party()));
    _lead->set_visible(mine && leader);
    _kick->set_visible(mine && leader);
    _block->set_visible(moderation);
    _block->set_text(w && w->blocked_players().count(uid) ? "Unblock" : "Block");
    _report->set_visible(moderation);

    // Comes after the visibility changes, so the size can follow the buttons now shown.
    reset_size();
    show();
}

void PlayerMenu::act_trade() {
    if (SocialWorld* w = net()) w->request_trade(_uid);
}

void PlayerMenu::act_whisper() {
    // The trailing space lets the player type the message at once: "/w Ann ".
    if (hud && hud->chat) hud->chat->open_window(eng::format("/w %s ", _name.c_str()));
}

void PlayerMenu::act_invite() {
    SocialWorld* w = net();
    PartyOps* party = w ? w->party_ops() : nullptr;
    if (!party) return;
    // The uid is used only for a hero in view; otherwise the invitation goes by name.
    if (!_uid.empty() && w->in_view(_uid))
        party->party_invite_uid(_uid);
    else
        party->party_invite_name(_name);
}

void PlayerMenu::act_lead() {
    SocialWorld* w = net();
    if (PartyOps* party = w ? w->party_ops() : nullptr) party->party_lead(_uid);
}

void PlayerMenu::act_kick() {
    SocialWorld* w = net();
    if (PartyOps* party = w ? w->party_ops() : nullptr) party->party_kick(_uid);
}

void PlayerMenu::act_block() {
    SocialWorld* w = net();
    if (!w) return;
    // Decided from the blocked list at the time of the press, not from the button's text.
    if (w->blocked_players().count(_uid))
        w->unblock_player(_uid);
    else
        w->block_player(_uid, _name);
}

void PlayerMenu::act_report() {
    if (hud) hud->open_report(_uid, _name);
}

} // namespace tol
