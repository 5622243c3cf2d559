// The chat box: history, line formatting, typed commands and the HUD box.
#include "hud/chat_box.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input_state.hpp"
#include "engine/io/image.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "figures/paper_doll.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "windows/chat_window.hpp"

namespace tol {

// Turns server messages, system notices and typed text into JSON line records that share one
// capped history. Typed text enters at submit, which lets command interpret a leading slash and
// then either sends to the server or stores a local line. Stored lines go through add_line, which
// trims the history, restarts the fade, redraws the HUD box and then signals listeners. The
// history is static, so a new box picks up the lines of the previous one. place sets the box's
// width and corner, while _process owns its height and opacity.
std::vector<eng::Json> ChatBox::history;
// The other side of the last whisper from the server, whichever way it went. Whispers stored
// offline do not change it.
std::string ChatBox::reply_to;

namespace {

// key is the letter stored in a line's "ch", tag the label shown in brackets, and hex the colour
// without a leading #.
struct Channel {
    const char* key;
    const char* tag;
    const char* hex;
};
// add_net_line drops channels missing from this table, and typed channel commands are matched
// separately in command, so a new channel needs both.
constexpr Channel CHANNELS[] = {
    {"z", "Zone", "e8ecff"},    {"f", "Faction", "ffd2a8"}, {"p", "Party", "7ef9ff"},
    {"w", "Whisper", "ff8ad8"}, {"s", "System", "fff6a0"},
};

// The result points into the static table and stays valid; null means an unknown channel, which
// callers must handle.
const Channel* channel_of(const std::string& ch) {
    for (const Channel& c : CHANNELS)
        if (ch == c.key) return &c;
    return nullptr;
}

std::string hex(eng::Color c) {
    return c.to_hex(false);
}

// A 14 by 12 speech bubble with three dots.
std::shared_ptr<eng::Texture> bubble_icon() {
    // Built on the first call and shared by later boxes.
    static std::shared_ptr<eng::Texture> tex;
    if (tex) return tex;
    eng::Image img(14, 12);
    auto put = [&img](int x, int y, eng::Color c) {
        std::uint8_t* p = img.pixel(x, y);
        p[0] = std::uint8_t(c.r * 255.0f), p[1] = std::uint8_t(c.g * 255.0f),
        p[2] = std::uint8_t(c.b * 255.0f);
        p[3] = 255;
    };
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x) {
            // The ellipse is scaled to a unit circle and covers rows 0 to 9. The tail narrows
            // below it: columns 3 to 6 in row 8, only column 3 in row 11.
            const float dx = (float(x) - 6.5f) / 6.5f, dy = (float(y) - 4.5f) / 4.5f;
            const bool tail = y >= 8 && x >= 3 && x <= 6 && x - 3 <= 11 - y;
            if (dx * dx + dy * dy <= 1.0f || tail) put(x, y, eng::Color(0.9f, 0.95f, 1.0f));
        }
    // Drawn after the bubble, since these pixels overwrite its fill.
    for (int y : {4, 5})
        for (int x : {4, 7, 10})
            put(x, y, eng::Color(0.12f, 0.16f, 0.3f));
    tex = eng::Texture::from_image(std::move(img), false);
    return tex;
}

} // namespace

ChatBox::ChatBox() : eng::Control("ChatBox") {
    // The control's area also spans the text lines, so it must not take the mouse itself; the
    // button inside still does.
    set_mouse_filter(eng::MouseFilter::IGNORE);
}

bool ChatBox::is_channel(const std::string& ch) {
    return channel_of(ch) != nullptr;
}

eng::Color ChatBox::channel_color(const std::string& ch) {
    const Channel* c = channel_of(ch);
    return c ? eng::Color::from_hex(c->hex) : UITheme::TEXT;
}

eng::Color ChatBox::race_color(const std::string& race) {
    if (race == "terran") return eng::Color::from_hex("ff9a4a");
    if (race == "zyra") return eng::Color::from_hex("9cff6a");
    if (race == "solari") return eng::Color::from_hex("ffd86a");
    return UITheme::GOLD;
}

void ChatBox::_ready() {
    auto b = std::make_unique<eng::Button>();
    b->set_focus_mode(eng::FocusMode::NONE);
    b->set_icon(bubble_icon());
    b->set_tooltip_text("Chat (Enter)");
    b->add_to_group("ui_block");
    const eng::Color bg(0.12f, 0.16f, 0.3f, 0.85f);
    auto look = [](eng::Color c, eng::Color border) {
        auto st = std::make_shared<eng::StyleBoxFlat>(c);
        st->set_border_color(border);
        st->set_border_width_all(1);
        st->set_corner_radius_all(6);
        st->set_content_margin_all(0);
        return st;
    };
    b->add_theme_stylebox_override("normal", look(bg, UITheme::BORDER));
    b->add_theme_stylebox_override("hover", look(bg.lightened(0.12f), UITheme::ACCENT));
    b->add_theme_stylebox_override("pressed", look(bg.darkened(0.3f), UITheme::ACCENT));
    b->pressed.connect(this, [this] {
        if (Sound* s = Sound::get()) s->ui("click");
        open_window();
    });
    // add_child takes ownership; the raw pointer kept here is valid as long as the child is.
    _button = add_child(std::move(b));
    _button->set_size(BUTTON_SIZE);

    auto box = std::make_unique<eng::RichTextLabel>("Lines");
    box->set_mouse_filter(eng::MouseFilter::IGNORE);
    box->set_scroll_active(false);
    box->add_theme_font_size_override("font_size", 8);
    box->add_theme_color_override("default_color", UITheme::TEXT);
    box->add_theme_color_override("font_outline_color", eng::Color(0.03f, 0.02f, 0.06f, 0.9f));
    box->add_theme_constant_override("outline_size", 2);
    box->add_theme_constant_override("line_separation", 0);
    auto bg_box = std::make_shared<eng::StyleBoxFlat>(eng::Color(0.03f, 0.035f, 0.08f, 0.3f));
    bg_box->set_corner_radius_all(5);
    bg_box->set_content_margin(eng::SIDE_LEFT, 4), bg_box->set_content_margin(eng::SIDE_RIGHT, 4);
    bg_box->set_content_margin(eng::SIDE_TOP, 2), bg_box->set_content_margin(eng::SIDE_BOTTOM, 2);
    box->add_theme_stylebox_override("normal", bg_box);
    _box = add_child(std::move(box));
    _box->set_size({BOX_W, BOX_H});

    const std::vector<std::string> args = Launch::args();
    const bool demo = std::ranges::find(args, std::string("--chat-demo")) != args.end();
    // Only an empty history gets the demo lines, so a scene load does not add them twice. They
    // skip add_net_line and so leave reply_to alone.
    if (history.empty() && demo) {
        add_system("Planet Asterra: report to Commander Vale in Hearthport", eng::Color::from_hex("7ef9ff"));
        const char* lines[][3] = {{"z", "StarPilot42", "anyone for the Relay Warden?"},
                                  {"f", "Vexa", "Zyra raid at the Ferrune gate!"},
                                  {"p", "Korr", "pull the next pack"},
                                  {"w", "Mira", "trade later?"}};
        for (auto& l : lines)
            add_line(eng::Json{{"ch", l[0]}, {"n", l[1]}, {"u", ""}, {"r", "terran"}, {"t", l[2]}});
    } else if (!history.empty()) {
        // Shows the kept lines again after a scene load. Starting at 7 gives 6 seconds at full
        // opacity and 1 of fading, against 7 and 1 for a new line.
        _fade = SHOW_TIME;
    }
    redraw();
}

// Renames the message's "c" to the record's "ch" and fills gaps: no channel means zone, no sender
// name shows as "?".
void ChatBox::add_net_line(const eng::Json& d) {
    const std::string ch = eng::jstr(d, "c", "z");
    if (!is_channel(ch)) return;
    eng::Json line{{"ch", ch},
                   {"n", eng::jstr(d, "n", "?")},
                   {"u", eng::jstr(d, "u", "")},
                   {"r", eng::jstr(d, "r", "")},
                   {"t", eng::jstr(d, "t", "")}};
    // A string "to" marks a whisper this player sent; format_line relies on the same key to print
    // "To name".
    const bool has_to = d.is_object() && d.contains("to") && d["to"].is_string();
    if (has_to) line["to"] = d["to"];
    if (ch == "w") {
        // For a sent whisper the partner is the recipient, for a received one the sender, so /r
        // continues the same conversation either way.
        reply_to = has_to ? d["to"].get<std::string>() : line["n"].get<std::string>();
        if (!has_to)
            if (Sound* s = Sound::get()) s->ui("whisper");
    }
    add_line(line);
}

// The default colour has alpha 0, which means no colour of its own: "col" is then left out and the
// channel's colour applies. substr(1) drops the # so the record matches the table's form.
void ChatBox::add_system(const std::string& text, eng::Color color) {
    eng::Json line{{"ch", "s"}, {"n", ""}, {"u", ""}, {"r", ""}, {"t", text}};
    if (color.a > 0.0f) line["col"] = color.to_hex(false).substr(1);
    add_line(line);
}

void ChatBox::add_line(const eng::Json& line) {
    history.push_back(line);
    // Drops the oldest lines: at 151 entries one is erased, leaving 150.
    if (history.size() > std::size_t(MAX_LINES)) history.erase(history.begin(), history.end() - MAX_LINES);
    _fade = SHOW_TIME + FADE_TIME;
    redraw();
    // Emitted last, so listeners find the line already in history.
    line_added.emit(line);
}

std::string ChatBox::format_line(const eng::Json& line, std::vector<std::string>* links) {
    using eng::RichTextLabel;
    const std::string ch = eng::jstr(line, "ch", "z");
    const Channel* c = channel_of(ch);
    const eng::Color tag_col = channel_color(ch);
    // Zone and faction text keeps the neutral colour and only the tag is tinted; other channels
    // tint both. A "col" in the record overrides this.
    eng::Color text_col = (ch == "z" || ch == "f") ? UITheme::TEXT : tag_col;
    const std::string col = eng::jstr(line, "col", "");
    if (!col.empty()) text_col = eng::Color::from_hex(col, text_col);
    std::string out =
        "[color=" + hex(tag_col) + "][lb]" + RichTextLabel::escape(c ? c->tag : ch) + "][/color] ";
    const std::string n = eng::jstr(line, "n", "");
    if (!n.empty()) {
        const bool has_to = line.is_object() && line.contains("to") && line["to"].is_string();
        const std::string shown = has_to ? line["to"].get<std::string>() : n;
        const eng::Color name_col = ch == "w" ? channel_color("w") : race_color(eng::jstr(line, "r", ""));
        std::string name = "[color=" + hex(name_col) + "]" + RichTextLabel::escape(shown) + "[/color]";
        if (links) {
            // A sent whisper links to its recipient, whose id the record does not hold, so the
            // payload is "|Mira" with an empty uid.
            const std::string uid = has_to ? std::string() : eng::jstr(line, "u", "");
            links->push_back(uid + "|" + shown);
            // The index counts on from what links already holds, so one vector can serve several
            // lines; it must be kept as long as their markup is in use.
            name = "[url=" + std::to_string(links->size() - 1) + "]" + name + "[/url]";
        }
        out += (has_to ? "To " : "") + name + ": ";
    }
    out += "[color=" + hex(text_col) + "]" + RichTextLabel::escape(eng::jstr(line, "t", "")) + "[/color]";
    return out;
}

// Null unless the game is in online mode and its world is connected; callers take null as offline.
NetWorld* ChatBox::online_world() const {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    return game && game->online && n && n->is_online() ? n : nullptr;
}

// The default channel holds unless a slash command replaces it. Blank input is ignored.
void ChatBox::submit(const std::string& raw, const std::string& default_ch) {
    const std::string entry = eng::trim(raw);
    if (entry.empty()) return;
    std::string ch = default_ch, target, text = entry;
    if (entry[0] == '/') {
        // "/W Mira hi" gives the word "w" and the rest "Mira hi"; without a space the whole entry
        // is the word and the rest is empty.
        const std::size_t sp = entry.find(' ');
        const std::string word =
            eng::to_lower(entry.substr(1, sp == std::string::npos ? std::string::npos : sp - 1));
        const std::string rest = sp == std::string::npos ? std::string() : eng::trim(entry.substr(sp + 1));
        if (!command(word, rest, ch, target, text)) return;
    } else if (ch == "w") {
        target = reply_to;
    }
    // Catches a bare "/z" or "/r", which would otherwise send an empty message.
    if (text.empty()) return;
    if (ch == "w" && target.empty()) {
        system("Whisper: /w name message (or tap a name)");
        return;
    }
    if (NetWorld* n = online_world()) {
        // No local line is added on this path; online lines enter the history through
        // add_net_line.
        n->send_chat(ch, text, target);
        return;
    }
    // The flag belongs to this box, so the notice appears once per box and not on each message.
    if (!_offline_noted) {
        _offline_noted = true;
        system("Offline: chat is local only");
    }
    Hero* h = game ? game->player.get() : nullptr;
    PaperDoll* d = h ? h->doll.get() : nullptr;
    eng::Json line{{"ch", ch}, {"n", "You"}, {"u", ""}, {"r", d ? d->race : std::string()}, {"t", text}};
    if (ch == "w") line["to"] = target;
    add_line(line);
}

// Returns false when the command is done with; else it set the channel, target and text.
bool ChatBox::command(const std::string& word, const std::string& rest, std::string& ch, std::string& target,
                      std::string& text) {
    auto is = [&word](std::initializer_list<const char*> words) {
        return std::ranges::any_of(words, [&word](const char* w) { return word == w; });
    };
    NetWorld* net = online_world();
    if (is({"w", "whisper", "tell"})) {
        // The name ends at the first space, so it is a single word: "Mira hi there" gives the
        // target "Mira" and the text "hi there".
        const std::size_t sp = rest.find(' ');
        if (sp == std::string::npos) {
            system("Usage: /w name message");
            return false;
        }
        target = rest.substr(0, sp), text = eng::trim(rest.substr(sp + 1)), ch = "w";
        return true;
    }
    if (is({"r", "reply"})) {
        // reply_to may still be empty; submit then prints the whisper hint.
        target = reply_to, text = rest, ch = "w";
        return true;
    }
    if (is({"z", "zone", "s", "say"})) return ch = "z", text = rest, true;
    if (is({"f", "faction"})) return ch = "f", text = rest, true;
    if (is({"p", "party"})) return ch = "p", text = rest, true;
    // From here on the commands act by themselves and fall through to the final return false, so
    // submit sends nothing as chat.
    if (is({"invite"})) {
        if (rest.empty())
            system("Usage: /invite name");
        else if (net)
            net->party_invite_name(rest);
        else
            system("Parties need the server (offline)");
    } else if (is({"leave"})) {
        if (net) net->party_leave();
    } else if (is({"block", "ignore"})) {
        if (rest.empty())
            system("Usage: /block name");
        else if (net)
            net->block_player("", rest);
        else
            system("Blocking needs the server (offline)");
    } else if (is({"unblock", "unignore"})) {
        if (net) {
            // Unblocking works by uid, so the typed name is first looked up in the block list.
            const std::string uid = net->uid_of_blocked(rest);
            if (uid.empty())
                system(eng::format("%s is not on your block list", rest.c_str()));
            else
                net->unblock_player(uid);
        }
    } else if (is({"blocked", "blocklist"})) {
        if (net) {
            std::vector<std::string> names;
            for (const auto& [uid, name] : net->blocked)
                names.push_back(name);
            system("Blocked: " + (names.empty() ? std::string("nobody") : eng::join(names, ", ")));
        }
    } else if (is({"report"})) {
        if (rest.empty())
            system("Usage: /report name (or tap the hero and press Report)");
        else if (hud)
            hud->open_report("", rest);
    } else {
        // A mistyped command prints this list instead of going out as a message.
        system("Commands: /w name text, /r text, /z /f /p text, /invite name, /leave, /block name, /unblock "
               "name, /blocked, /report name");
    }
    return false;
}

bool ChatBox::is_typing() const {
    return eng::Input::text_focus();
}

bool ChatBox::window_open() const {
    return hud && hud->ui && hud->ui->is_open("chat");
}

void ChatBox::open_window(const std::string& prefill) {
    if (!hud || !hud->ui) return;
    hud->ui->open("chat");
    // The window is opened before its node is fetched; if the node is not a ChatWindow, the focus
    // step is skipped.
    if (auto* w = dynamic_cast<ChatWindow*>(hud->ui->get_window_node("chat"))) w->focus_input(prefill);
}

void ChatBox::redraw() {
    // Lines can arrive before _ready has made the box; they stay in history, and _ready redraws.
    if (!_box) return;
    std::string markup;
    // Takes the last 4 lines: with 6 in history it starts at index 2.
    const std::size_t from = history.size() > std::size_t(BOX_LINES) ? history.size() - BOX_LINES : 0;
    for (std::size_t i = from; i < history.size(); ++i)
        markup += (i > from ? "\n" : "") + format_line(history[i]);
    _box->set_text(markup);
}

void ChatBox::place(glm::vec2 screen, float right_limit) {
    _button->set_size(BUTTON_SIZE);
    _box_x = std::max(BUTTON_SIZE.x, _button->get_combined_minimum_size().x) + 4.0f;
    // With _box_x at 26, a limit of 200 gives a width of 170. Below 120 the minimum wins, even
    // past the limit.
    const float w = std::clamp(right_limit - 4.0f - _box_x, BOX_MIN_W, BOX_W);
    // Keeps the height _process chose and aligns the bottom edge to BOX_H.
    _box->set_position({_box_x, BOX_H - _box->size().y});
    _box->set_size({w, _box->size().y});
    set_size({_box_x + w, BOX_H});
    _button->set_position({0.0f, BOX_H - BUTTON_SIZE.y});
    set_position({std::floor((screen.x - size().x) / 2.0f) - 44.0f, screen.y - 10.0f - BOX_H});
}

void ChatBox::_process(double delta) {
    _fade = std::max(0.0, _fade - delta);
    if (!_box) return;
    // Opacity is full until the last second, then falls with _fade. An open chat window hides the
    // box, but the timer keeps running.
    const float alpha = window_open() ? 0.0f : float(std::clamp(_fade / FADE_TIME, 0.0, 1.0));
    _box->set_modulate(eng::Color(1, 1, 1, alpha));
    if (alpha <= 0.0f) return;
    // The box grows upwards: a content height of 40 gives 45 and y = 11, so the bottom stays at
    // 56. The half-pixel threshold avoids resizing over tiny differences.
    const float want = std::clamp(_box->get_content_height() + 5.0f, 14.0f, BOX_H);
    if (std::abs(want - _box->size().y) > 0.5f) {
        _box->set_size({_box->size().x, want});
        _box->set_position({_box_x, BOX_H - want});
    }
}

} // namespace tol
