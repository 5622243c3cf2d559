/*
 * Builds the trade window once, then redraws it from the world's trade records. A record enters
 * through on_trade, which opens or closes the window and lets show_state copy the record's offer
 * over the local one. Presses go the other way: step_credits and toggle_item change the local
 * offer, and send_offer passes it to the world and redraws the own side. Both directions share
 * offer_credits and offer_items, and rebuild_own draws from them. The title bar has a path of its
 * own, where bar_input moves the panel inside its parent.
 */
#include "net/trade_panel.hpp"

#include <algorithm>

#include "engine/core/text.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "hud/hud.hpp"
#include "net/social_world.hpp"
#include "net/trade_popup.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

namespace {

const eng::Color WAITING = eng::Color::from_hex("7ef9ff");

// Returns a reference in every case: when the key is absent or holds something other than a
// record, it refers to one shared empty object, so show_state can read fields from it and get
// their defaults.
const eng::Json& member(const eng::Json& rec, const char* key) {
    static const eng::Json none = eng::Json::object();
    const eng::Json& v = eng::jget(rec, key);
    return v.is_object() ? v : none;
}

// Two flags, own side first; anything but a list of booleans counts as false.
std::array<bool, 2> flags(const eng::Json& rec, const char* key) {
    std::array<bool, 2> out{false, false};
    const eng::Json& v = eng::jget(rec, key);
    if (!v.is_array()) return out;
    // A short list leaves the rest false: [true] gives true for the own side and false for the
    // partner.
    for (std::size_t i = 0; i < 2 && i < v.size(); ++i)
        out[i] = v[i].is_boolean() && v[i].get<bool>();
    return out;
}

// Confirmed is tested first, so a side with both flags set reads CONFIRMED.
const char* side_word(bool locked, bool confirmed) {
    return confirmed ? "CONFIRMED" : locked ? "LOCKED" : "editing";
}

} // namespace

TradePanel::TradePanel() : SocialPanel("TradePanel", "") {
    hide();
}

// Without a HUD or a game the hero counts as having 0 credits, which makes step_credits clamp the
// offer to 0.
std::int64_t TradePanel::hero_credits() const {
    return hud && hud->game ? hud->game->credits : 0;
}

// Call it after hud and the world are set and the panel has its parent: the popup is made only
// under a parent and takes over hud and the world here, and the signals are connected only if the
// world is there now. A second call does nothing.
void TradePanel::build() {
    if (_built) return;
    _built = true;
    auto outer = UITheme::vbox(0);

    auto bar = std::make_unique<eng::PanelContainer>("TitleBar");
    bar->set_theme_type_variation("TitleBar");
    bar->set_mouse_filter(eng::MouseFilter::STOP);
    auto bar_row = UITheme::hbox(6);
    auto tick = std::make_unique<eng::ColorRect>(UITheme::GOLD);
    tick->set_custom_minimum_size({3.0f, 14.0f});
    tick->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
    _tick = bar_row->add_child(std::move(tick));
    auto title = UITheme::label("TRADE", "TitleLabel");
    title->set_custom_minimum_size({0.0f, 22.0f});
    _title = bar_row->add_child(std::move(title));
    bar->add_child(std::move(bar_row));
    _bar = outer->add_child(std::move(bar));
    _bar->gui_input.connect(this, [this](eng::InputEvent& e) { bar_input(e); });

    auto margin = std::make_unique<eng::MarginContainer>();
    margin->set_margins(8, 8, 8, 8);
    auto body = UITheme::vbox(5);
    auto sides = UITheme::hbox(8);

    auto left = UITheme::vbox(4);
    left->set_custom_minimum_size({LEFT_W, 0.0f});
    left->add_child(UITheme::label("YOU OFFER", "HeaderLabel"));
    auto steps = UITheme::hbox(3);
    for (std::size_t i = 0; i < STEPS.size(); ++i) {
        // A constant of its own for each round, copied into the press handler. The label format
        // prints the sign, as in -100 and +10.
        const int step = STEPS[i];
        auto b = UITheme::button(eng::format("%+d", step), "", {41.0f, UITheme::TOUCH});
        b->pressed.connect(this, [this, step] { step_credits(step); });
        _steps[i] = steps->add_child(std::move(b));
    }
    left->add_child(std::move(steps));
    _credits = left->add_child(UITheme::label("", "", UITheme::FS_BODY, UITheme::GOLD));
    auto scroll = std::make_unique<eng::ScrollContainer>();
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_custom_minimum_size({LEFT_W, 104.0f});
    _own = scroll->add_child(UITheme::vbox(2));
    left->add_child(UITheme::inset(std::move(scroll)));
    sides->add_child(std::move(left));

    auto right = UITheme::vbox(4);
    right->set_custom_minimum_size({RIGHT_W, 0.0f});
    right->add_child(UITheme::label("THEY OFFER", "HeaderLabel"));
    auto theirs = UITheme::vbox(3);
    theirs->set_custom_minimum_size({124.0f, 128.0f});
    // Taken before the move, since the inset call returns the wrapper and not this list.
    _theirs = theirs.get();
    right->add_child(UITheme::inset(std::move(theirs)));
    sides->add_child(std::move(right));
    body->add_child(std::move(sides));

    auto status = UITheme::label("", "DimLabel");
    status->set_horizontal_alignment(eng::HAlignment::CENTER);
    _status = body->add_child(std::move(status));
    auto row = UITheme::hbox(6);
    row->set_alignment(eng::BoxContainer::Alignment::CENTER);
    // One maker for the three action buttons, which differ in the world method they call. The
    // world is looked up at the press, so the button does nothing once the world is gone. The row
    // is captured by reference, so act must not be used after the row moves into the body.
    auto act = [this, &row](const char* text, const char* look, void (SocialWorld::*call)()) {
        auto b = UITheme::button(text, look, {ACTION_W, UITheme::TOUCH});
        b->pressed.connect(this, [this, call] {
            if (SocialWorld* w = net()) (w->*call)();
        });
        return row->add_child(std::move(b));
    };
    _lock = act("Lock", "AccentButton", &SocialWorld::lock_trade);
    _confirm = act("Confirm", "GoodButton", &SocialWorld::confirm_trade);
    _cancel = act("Cancel", "DangerButton", &SocialWorld::cancel_trade);
    body->add_child(std::move(row));
    margin->add_child(std::move(body));
    outer->add_child(std::move(margin));
    add_child(std::move(outer));

    // The popup is a sibling, not a child, so that a request can be shown while this panel is
    // hidden.
    if (eng::Node* parent = this->parent()) popup = parent->add<TradePopup>();
    if (popup) {
        popup->hud = hud;
        // SocialWorld is no node type itself, so the cast crosses over to the node side of the
        // same object, which is what set_net takes.
        if (SocialWorld* w = net()) popup->set_net(dynamic_cast<eng::Node*>(w));
    }
    if (SocialWorld* w = net()) {
        w->trade_signal().connect(this, [this](const eng::Json& rec) { on_trade(rec); });
        w->bag_signal().connect(this, [this] { rebuild_own(); });
    }
    hide();
    rebuild_own();
}

// Clears only the local copy; nothing is sent to the world.
void TradePanel::clear_offer() {
    offer_credits = 0;
    offer_items.clear();
}

// A request record leaves the window as it is and ends in a message or the popup. The phases open
// and confirm show the trade, and any other phase, an empty one included, ends it.
void TradePanel::on_trade(const eng::Json& record) {
    phase = eng::jstr(record, "phase");
    SocialWorld* w = net();
    if (phase == "request") {
        const std::string from = eng::jstr(record, "with");
        const std::string name = eng::jstr(record, "with_name", "someone");
        // Both sides get a request phase. If the id is the one the player has asked, it is the own
        // request and only a waiting message appears; otherwise somebody else is asking and the
        // popup takes over.
        if (w && from == w->pending_trade()) {
            if (Fx* fx = Fx::get())
                fx->message(eng::format("Waiting for %s to accept...", name.c_str()), WAITING);
        } else if (popup) {
            popup->ask(from, name);
        }
        return;
    }
    if (phase == "open" || phase == "confirm") {
        if (popup) popup->hide();
        const std::string with = eng::jstr(record, "with");
        // Must come before show_state, which overwrites only the fields the record carries.
        // Without it, an offer made to the last partner would carry over to the new one.
        if (with != partner) clear_offer();
        partner = with;
        partner_name = eng::jstr(record, "with_name", "?");
        show_state(record);
        // Runs only as the panel opens, so later records of the same trade leave other windows
        // alone. The panel is shown after it, not before.
        if (!is_visible() && hud && hud->ui) hud->ui->close_all();
        show();
        return;
    }
    if (popup) popup->hide();
    hide();
    partner.clear();
    clear_offer();
}

void TradePanel::show_state(const eng::Json& record) {
    _title->set_text(eng::format("TRADE  -  %s", partner_name.c_str()));
    const eng::Json& mine = member(record, "mine");
    const eng::Json& theirs = member(record, "theirs");
    // The record wins over the local offer, but only where it has a usable value: without a
    // numeric credits field or an items list the local value stays.
    if (eng::jget(mine, "credits").is_number()) offer_credits = eng::jint(mine, "credits");
    if (const eng::Json& items = eng::jget(mine, "items"); items.is_array()) {
        offer_items.clear();
        // The own items may come as records with an id or as bare id strings; other entries are
        // skipped.
        for (const eng::Json& it : items) {
            if (it.is_object())
                offer_items.push_back(eng::jstr(it, "id"));
            else if (it.is_string())
                offer_items.push_back(it.get<std::string>());
        }
    }

    WindowPieces::clear_children(_theirs);
    _theirs->add_child(
        UITheme::label(eng::format("%lld credits", static_cast<long long>(eng::jint(theirs, "credits"))), "",
                       UITheme::FS_BODY, UITheme::GOLD));
    if (const eng::Json& items = eng::jget(theirs, "items"); items.is_array())
        for (const eng::Json& it : items) {
            // The partner's items need a record, since the name and tier are read from it; a bare
            // id is skipped here.
            if (!it.is_object()) continue;
            auto l = UITheme::label(UITheme::item_name(it), "", UITheme::FS_SMALL,
                                    UITheme::tier_color(int(eng::jint(it, "tier", 1))));
            l->set_autowrap(true);
            l->set_custom_minimum_size({124.0f, 0.0f});
            _theirs->add_child(std::move(l));
        }

    const std::array<bool, 2> locked = flags(record, "locked");
    const std::array<bool, 2> confirmed = flags(record, "confirmed");
    // With locked [true, false] and nothing confirmed, the own side reads LOCKED and the partner's
    // reads editing.
    _status->set_text(eng::format("You: %s    %s: %s", side_word(locked[0], confirmed[0]),
                                  partner_name.c_str(), side_word(locked[1], confirmed[1])));
    _lock->set_disabled(locked[0]);
    // Confirm opens only in the confirm phase and closes again once the own side has confirmed.
    _confirm->set_disabled(phase != "confirm" || confirmed[0]);
    rebuild_own();
}

void TradePanel::rebuild_own() {
    // The credits label and the list are null until build has run.
    if (!_built) return;
    _credits->set_text(eng::format("Credits: %lld   (you have %lld)", static_cast<long long>(offer_credits),
                                   static_cast<long long>(hero_credits())));
    WindowPieces::clear_children(_own);
    SocialWorld* w = net();
    if (!w) return;
    const eng::Json& bag = w->bag_list();
    if (!bag.is_array()) return;
    for (const eng::Json& it : bag) {
        if (!it.is_object()) continue;
        const std::string id = eng::jstr(it, "id");
        // Matched by id, so the marks follow offer_items even when the bag list is new or in
        // another order.
        const bool offered = std::ranges::find(offer_items, id) != offer_items.end();
        auto b = UITheme::button((offered ? "[x] " : "[ ] ") + UITheme::item_name(it),
                                 offered ? "AccentButton" : "", {160.0f, 24.0f});
        b->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
        const eng::Color c = UITheme::tier_color(int(eng::jint(it, "tier", 1)));
        // The same colour for the three states keeps the tier visible under hover and press.
        for (const char* key : {"font_color", "font_hover_color", "font_pressed_color"})
            b->add_theme_color_override(key, c);
        b->set_text_alignment(eng::HAlignment::LEFT);
        b->set_clip_text(true);
        // The id is captured by value, since the bag record may have changed by the time of the
        // press.
        b->pressed.connect(this, [this, id] { toggle_item(id); });
        _own->add_child(std::move(b));
    }
}

void TradePanel::step_credits(int step) {
    // With 30 offered and 100 owned, +100 gives 130, clamped to 100; a following -100 gives 0. The
    // inner max keeps the upper bound from falling below 0, which std::clamp requires.
    offer_credits =
        std::clamp<std::int64_t>(offer_credits + step, 0, std::max<std::int64_t>(0, hero_credits()));
    send_offer();
}

void TradePanel::toggle_item(const std::string& id) {
    if (auto it = std::ranges::find(offer_items, id); it != offer_items.end())
        offer_items.erase(it);
    else
        offer_items.push_back(id);
    send_offer();
}

void TradePanel::send_offer() {
    // Passes a copy, because a trade record that arrives during the call would let show_state
    // rewrite offer_items while the list is in use.
    if (SocialWorld* w = net()) w->offer_trade(offer_credits, std::vector<std::string>(offer_items));
    rebuild_own();
}

// Goes from the bar's space to global space and back into the parent's, the space that position()
// uses. The third component 1 makes the translation count. Without a parent the global point is
// returned.
glm::vec2 TradePanel::pointer_in_parent(glm::vec2 local) const {
    const glm::vec3 g = _bar->get_global_transform() * glm::vec3(local, 1.0f);
    auto* p = parent_control();
    if (!p) return glm::vec2(g);
    return glm::vec2(glm::inverse(p->get_global_transform()) * g);
}

void TradePanel::bar_input(eng::InputEvent& e) {
    if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e)) {
        if (mb->button != eng::MOUSE_LEFT) return;
        _dragging = mb->pressed;
        if (mb->pressed) {
            // The distance from the panel's corner to the pointer. Grabbed at (210, 110) with the
            // panel at (200, 100) it is (10, 10), so a pointer at (250, 130) puts the panel at
            // (240, 120).
            _grab = pointer_in_parent(mb->position) - position();
            raise_to_front();
        }
        _bar->accept_event();
    } else if (auto* mm = dynamic_cast<eng::InputEventMouseMotion*>(&e)) {
        if (!_dragging) return;
        glm::vec2 p = glm::floor(pointer_in_parent(mm->position) - _grab);
        // Keeps the panel inside its parent. If the panel is the larger one, the inner max turns
        // the negative limit into 0 and pins it to the near edge.
        if (auto* parent = parent_control())
            p = glm::clamp(p, glm::vec2(0.0f), glm::max(parent->size() - size(), glm::vec2(0.0f)));
        set_position(p);
        dragged = true;
        _bar->accept_event();
    }
}

} // namespace tol
