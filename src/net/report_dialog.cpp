/*
 * Builds the report dialog once, hidden, and reuses it for each hero reported. open() stores the
 * hero and clears the last note and reason, pick() keeps the reason buttons and the send button in
 * step with _reason, and send() passes the reason, the note and the hero's chat lines to
 * SocialWorld, then hides the dialog. open() has to come before send(), because the uid and name
 * that go out are set there.
 */
#include "net/report_dialog.hpp"

#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/utf32.hpp"
#include "hud/chat_box.hpp"
#include "hud/hud.hpp"
#include "net/client_payloads.hpp"
#include "net/social_world.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

const std::array<std::pair<const char*, const char*>, 5> ReportDialog::REASONS{{
    {"spam", "Spam / advertising"},
    {"abuse", "Abusive chat"},
    {"cheat", "Cheating / bot"},
    {"name", "Offensive name"},
    {"other", "Other"},
}};

ReportDialog::ReportDialog() : SocialPanel("ReportDialog", "SmallPanel") {
    auto col = UITheme::vbox(5);
    col->add_child(UITheme::label("REPORT", "HeaderLabel"));
    auto name = UITheme::label("", "", UITheme::FS_TITLE, UITheme::GOLD);
    name->set_horizontal_alignment(eng::HAlignment::CENTER);
    _name_label = col->add_child(std::move(name));
    for (std::size_t i = 0; i < REASONS.size(); ++i) {
        auto b = UITheme::button(REASONS[i].second, "", {WIDE, UITheme::TOUCH});
        // A toggle button changes its own state when pressed, so pick() sets all five again to
        // leave just the chosen one down.
        b->set_toggle_mode(true);
        const std::string id = REASONS[i].first;
        b->pressed.connect(this, [this, id] { pick(id); });
        _reasons[i] = col->add_child(std::move(b));
    }
    auto note = std::make_unique<eng::LineEdit>();
    note->set_placeholder("What happened? (optional)");
    note->set_max_length(NOTE_MAX);
    note->set_custom_minimum_size({WIDE, UITheme::TOUCH});
    _note = col->add_child(std::move(note));
    auto row = UITheme::hbox(6);
    auto send_b = UITheme::button("Send report", "DangerButton", {ROW_BUTTON, UITheme::TOUCH});
    send_b->pressed.connect(this, [this] { send(); });
    _send = row->add_child(std::move(send_b));
    auto cancel = UITheme::button("Cancel", "", {ROW_BUTTON, UITheme::TOUCH});
    cancel->pressed.connect(this, [this] { hide(); });
    _cancel = row->add_child(std::move(cancel));
    col->add_child(std::move(row));
    add_child(std::move(col));
    // Has to follow the building above, since pick() uses _reasons and _send. The empty reason
    // matches no button and leaves sending disabled.
    pick("");
    hide();
}

void ReportDialog::pick(const std::string& reason) {
    _reason = reason;
    // A second press on the picked reason keeps it picked.
    for (std::size_t i = 0; i < REASONS.size(); ++i)
        _reasons[i]->set_pressed_no_signal(reason == REASONS[i].first);
    _send->set_disabled(_reason.empty());
}

void ReportDialog::open(const std::string& uid, const std::string& hero_name) {
    _uid = uid;
    _name = hero_name;
    _name_label->set_text(hero_name);
    _note->set_text("");
    pick("");
    reset_size();
    show();
    raise_to_front();
    // Centres on the size that reset_size() has just settled, rounded down to whole units: a
    // parent 641 wide and a dialog 200 wide give x = 220, not 220.5.
    if (eng::Control* parent = parent_control()) set_position(glm::floor((parent->size() - size()) / 2.0f));
}

std::vector<std::string> ReportDialog::lines_of(const std::string& uid, const std::string& hero_name) const {
    std::vector<std::string> out;
    if (!hud || !hud->chat) return out;
    for (const eng::Json& line : ChatBox::history) {
        const bool match = uid.empty() ? eng::jstr(line, "n") == hero_name : eng::jstr(line, "u") == uid;
        if (match)
            out.push_back(ClientPayloads::report_line(eng::jstr(line, "ch"), eng::jstr(line, "n"),
                                                      eng::jstr(line, "t")));
    }
    // The history is walked in order, so the surplus is cut from the front: of 15 matches the
    // first 3 go and the last 12 stay.
    if (out.size() > MAX_LINES) out.erase(out.begin(), out.end() - MAX_LINES);
    return out;
}

void ReportDialog::send() {
    SocialWorld* w = net();
    // Without a reason or a SocialWorld nothing is sent and the dialog stays open with its note.
    if (_reason.empty() || !w) return;
    // Cut as UTF-32, so the limit counts code points and can't split a multi-byte character in
    // half.
    std::u32string note = eng::utf8_to_u32(_note->text());
    if (note.size() > std::size_t(NOTE_MAX)) note.resize(NOTE_MAX);
    w->report_player(_uid, _name, _reason, eng::trim(eng::u32_to_utf8(note)), lines_of(_uid, _name));
    hide();
}

} // namespace tol
