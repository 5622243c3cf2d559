// The potion button.
#include "hud/potion_button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/font.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input_state.hpp"
#include "hud/press_state.hpp"
#include "hud/touch_button.hpp"
#include "net/client_payloads.hpp"
#include "net/net_world.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/quests.hpp"
#include "ui/painted_icons.hpp"
#include "ui/potion_catalog.hpp"
#include "ui/ui_manager.hpp"

namespace tol {

namespace {
// Turns presses and a health check made every frame into potion requests. press and _process share
// _press_t and _held, so one press either drinks on release or opens the window, not both. Taps
// and auto_use meet in drink, which picks the potion and hands the request to the online world.
// _draw uses the same pick, so the face shows the potion a tap would ask for.
const eng::Color NOTE{0.85f, 0.85f, 0.95f};
}

PotionButton::PotionButton() : eng::Control("PotionButton") {
    set_focus_mode(eng::FocusMode::NONE);
    set_tooltip_text("Potion (Q): tap to drink. Hold for buying and the auto-use setting.");
}

NetWorld* PotionButton::online() const {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    return (n && n->is_online()) ? n : nullptr;
}

// A missing setting means 50 percent, while a button without a UI manager gets 0 and so never
// drinks by itself.
int PotionButton::threshold() const {
    return ui ? int(eng::jnum(ui->settings, "potion_pct", DEFAULT_PCT)) : 0;
}

// A potion chosen in the settings wins, even with none in stock. Otherwise the one with the
// highest min_lvl within the hero's level is taken: at level 12, with potions for levels 1, 10 and
// 20, that is the level 10 one if held, else the level 1 one. On equal levels the earlier
// definition stays. The result is empty when nothing fits.
std::string PotionButton::pick_id() const {
    if (ui) {
        const std::string chosen = eng::jstr(ui->settings, "potion_id", "");
        if (!chosen.empty()) return chosen;
    }
    NetWorld* n = online();
    // Level 1 stands in when there is no online world or it has no quests.
    int level = 1;
    if (const Quests* q = n ? n->quests.get() : nullptr) level = int(q->level);
    std::string best;
    int best_lvl = -1;
    for (const eng::Json& d : PotionCatalog::defs()) {
        const std::string id = eng::jstr(d, "id", "");
        const int min_lvl = int(eng::jnum(d, "min_lvl", 1));
        if (id.empty() || min_lvl > level) continue;
        // Stock is only known online; offline this test is skipped and the pick goes by level
        // alone.
        if (n && n->potion_count(id) < 1) continue;
        if (min_lvl > best_lvl) {
            best = id;
            best_lvl = min_lvl;
        }
    }
    return best;
}

// `manual` marks a tap by the player, who is told why nothing happens. Automatic attempts fail
// without a message.
void PotionButton::drink(bool manual) {
    NetWorld* n = online();
    if (!n) {
        if (manual)
            if (Fx* fx = Fx::get()) fx->message("Potions need the online server", NOTE);
        return;
    }
    if (n->in_arena()) {
        if (manual)
            if (Fx* fx = Fx::get()) fx->message("No potions in the Arena", NOTE);
        return;
    }
    n->potion_send(ClientPayloads::potion_use(pick_id()), manual);
}

void PotionButton::press(bool down) {
    if (down) {
        _press_t = 0.0;
        _held = false;
        return;
    }
    // Drinking waits for the release, because only then is it certain that the press was not a
    // hold.
    if (_press_t >= 0.0 && !_held) drink(true);
    _press_t = -1.0;
}

void PotionButton::_gui_input(eng::InputEvent& e) {
    auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e);
    // Handled ahead of press_state, which reports nothing for the right button.
    if (mb && mb->button == eng::MOUSE_RIGHT && mb->pressed) {
        if (ui) ui->open("potions");
        e.handled = true;
    } else if (auto down = press_state(e)) {
        press(*down);
        e.handled = true;
    }
}

void PotionButton::_process(double delta) {
    if (_press_t >= 0.0) {
        _press_t += delta;
        // _held makes the window open once per press and also keeps the coming release from
        // drinking.
        if (_press_t >= HOLD && !_held) {
            _held = true;
            if (ui) ui->open("potions");
        }
    }
    auto_use();
    queue_redraw();
}

// Called every frame, so each condition that rules out a drink returns early and without a
// message.
void PotionButton::auto_use() {
    NetWorld* n = online();
    Hero* h = player.get();
    if (!n || !h || n->in_arena() || eng::Clock::ticks_msec() < _next_auto) return;
    const int pct = threshold();
    // Compared in reals, so health exactly at the threshold does not drink.
    if (pct <= 0 || h->hp <= 0.0 || h->max_hp <= 0.0 || h->hp * 100.0 >= h->max_hp * pct) return;
    if (n->potion_cd_left() > 0.0 || n->potion_count() < 1) return;
    // Set before the request, so the following frames stay quiet for 1200 ms even if the stock and
    // cooldown have not changed yet.
    _next_auto = eng::Clock::ticks_msec() + AUTO_GAP_MS;
    drink(false);
}

void PotionButton::_draw() {
    NetWorld* n = online();
    const std::string pid = pick_id();
    // Without a pick the world's overall count is shown; offline the count is 0, which also greys
    // the ring and fades the icon.
    const int count = n ? (pid.empty() ? n->potion_count() : n->potion_count(pid)) : 0;
    const float r = size().x * 0.5f;
    const glm::vec2 c = size() * 0.5f;
    draw_circle(c, r, eng::Color(0.06f, 0.07f, 0.14f, 0.9f));
    draw_arc(c, r - 1.0f, 0.0f, 6.2831853f, 32,
             count > 0 ? eng::Color::from_hex("5dff9a") : eng::Color(0.55f, 0.6f, 0.7f), 1.5f, true);
    if (auto tex = PaintedIcons::misc("icon_medical_pack")) {
        const float m = 0.17f * size().x;
        draw_texture_rect(tex, eng::Rect2(glm::vec2(m), size() - glm::vec2(2.0f * m)), false,
                          eng::Color(1, 1, 1, count > 0 ? 1.0f : 0.4f));
    }
    if (n && n->potion_cd_left() > 0.0)
        TouchButton::draw_cooldown(*this, c, r, n->potion_cd_left(),
                                   std::max(eng::jnum(n->potion, "cdf", 10.0), 0.01),
                                   eng::Color(0, 0, 0, 0.6f));
    auto font = eng::Font::default_font();
    if (!font) return;
    const eng::Color black(0, 0, 0, 1);
    if (!pid.empty()) {
        // The tag is the last character of the id in upper case. The cast matters because toupper
        // is undefined for negative char values.
        const std::string tag(1, char(std::toupper(static_cast<unsigned char>(pid.back()))));
        draw_string_outlined(font, {3.0f, 9.0f}, tag, eng::HAlign::LEFT, -1.0f, 8.0f,
                             eng::Color::from_hex("5dff9a"), 3.0f, black);
    }
    const std::string cnt = std::to_string(count);
    // Right-aligned by hand: the text starts its own width, plus a margin of 2, before the right
    // edge.
    draw_string_outlined(font, {size().x - 2.0f - font->string_width(cnt, 8.0f), size().y - 2.0f}, cnt,
                         eng::HAlign::LEFT, -1.0f, 8.0f, eng::Color(1, 1, 1), 3.0f, black);
    const int pct = threshold();
    const std::string label = pct > 0 ? eng::format("AUTO %d%%", pct) : "AUTO off";
    draw_string_outlined(font, {c.x - font->string_width(label, 6.0f) * 0.5f, -2.0f}, label,
                         eng::HAlign::LEFT, -1.0f, 6.0f,
                         pct > 0 ? eng::Color::from_hex("6dffb0") : eng::Color(0.7f, 0.72f, 0.8f), 3.0f,
                         eng::Color(0, 0, 0, 0.9f));
}

} // namespace tol
