// The chat window: tabs, the linked log and the input row.
#include "windows/chat_window.hpp"

#include "engine/core/text.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "engine/ui/utf32.hpp"
#include "hud/chat_box.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

// The six tab names share their order with FILTERS and SEND_CHANNELS, which are read by tab index;
// a tab added or moved here has to change in both tables too.
ChatWindow::ChatWindow() {
    title = "Chat";
    big = false;
    window_size = {380.0f, 230.0f};
    tab_names = {"All", "Zone", "Faction", "Party", "Whisper", "System"};
}

ChatBox* ChatWindow::chat() const {
    return ui && ui->hud ? ui->hud->chat : nullptr;
}

// Falls back to tab 0 when the tab bar is missing or its index is outside 0 to 5, so the result
// can index the six-entry channel tables without a further check.
int ChatWindow::tab() const {
    const int t = tabs ? tabs->current_tab() : 0;
    return t >= 0 && t < 6 ? t : 0;
}

void ChatWindow::_build(eng::BoxContainer* c) {
    auto log = std::make_unique<eng::RichTextLabel>("Log");
    log->set_scroll_active(true);
    log->set_scroll_following(true);
    log->set_custom_minimum_size({350.0f, 140.0f});
    log->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    log->add_theme_font_size_override("font_size", UITheme::FS_BODY);
    log->meta_clicked.connect(this, [this](const std::string& idx) {
        // The markup carries an index into this refresh's payloads.
        const int i = std::atoi(idx.c_str());
        // Comparing the text with the number printed back rejects what atoi lets through: "abc"
        // parses to 0 and "3x" to 3, but neither equals "0" or "3", so no wrong link opens.
        if (i >= 0 && std::size_t(i) < _links.size() && idx == std::to_string(i))
            open_link(_links[std::size_t(i)]);
    });
    _log = log.get();
    auto panel = UITheme::inset(std::move(log));
    panel->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    c->add_child(std::move(panel));

    auto row = UITheme::hbox(6);
    auto input = std::make_unique<eng::LineEdit>();
    input->set_placeholder("Say something...   /w name text   /invite name");
    input->set_max_length(ChatBox::INPUT_MAX);
    input->set_custom_minimum_size({0.0f, UITheme::TOUCH});
    input->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    input->text_submitted.connect(this, [this](const std::string&) { send_input(); });
    input->gui_input.connect(this, [this](eng::InputEvent& e) {
        const eng::InputEventKey* k = eng::as_key_press(e);
        if (!k || k->key != eng::Key::ESCAPE) return;
        _input->release_focus();
        close_window();
        _input->accept_event();
    });
    _input = row->add_child(std::move(input));
    auto send = UITheme::button("Send", "GoodButton", {56.0f, UITheme::TOUCH});
    send->pressed.connect(this, [this] { send_input(); });
    _send = row->add_child(std::move(send));
    c->add_child(std::move(row));
}

void ChatWindow::_refresh() {
    // Retried on each refresh until the HUD's chat box exists, then the flag stops a second
    // connection, which would redraw the log twice per line.
    if (!_listening)
        if (ChatBox* cb = chat()) {
            _listening = true;
            cb->line_added.connect(this, [this](const eng::Json&) { refresh(); });
        }
    if (!_log) return;
    const std::string filter = FILTERS[tab()];
    // Links and markup are rebuilt together, because the indices in the new markup count from the
    // start of this list.
    _links.clear();
    std::string markup;
    for (const eng::Json& line : ChatBox::history) {
        // A line without a channel counts as "z"; an empty filter lets all lines through.
        if (!filter.empty() && eng::jstr(line, "ch", "z") != filter) continue;
        if (!markup.empty()) markup += "\n";
        markup += ChatBox::format_line(line, &_links);
    }
    _log->set_text(markup);
}

void ChatWindow::_on_opened() {
    _refresh();
}

void ChatWindow::_on_closed() {
    if (_input) _input->release_focus();
}

// An empty prefill keeps the draft already typed.
void ChatWindow::focus_input(const std::string& prefill) {
    if (!_input) return;
    if (!prefill.empty()) _input->set_text(prefill);
    _input->grab_focus();
    // The caret column counts characters, not bytes: "é" is two bytes in UTF-8 but one column.
    _input->set_caret_column(int(eng::utf8_to_u32(_input->text()).size()));
}

void ChatWindow::send_input() {
    if (!_input) return;
    const std::string text = _input->text();
    _input->set_text("");
    // The tab picks the channel: Party, index 3, sends to "p", while All and System send to "z".
    if (ChatBox* cb = chat()) cb->submit(text, SEND_CHANNELS[tab()]);
    _input->grab_focus();
}

void ChatWindow::open_link(const std::string& payload) {
    const std::size_t bar = payload.find('|');
    if (bar == std::string::npos) return;
    // Splits at the first bar, so "u1|Ann|x" gives uid "u1" and name "Ann|x".
    const std::string uid = payload.substr(0, bar), name = payload.substr(bar + 1);
    Hud* h = ui ? ui->hud : nullptr;
    NetWorld* n = game ? game->net_world.get() : nullptr;
    if (h && h->net.get() && n && !uid.empty() && uid == n->my_uid()) return;
    if (h) h->open_player_menu(uid, name);
}

} // namespace tol
