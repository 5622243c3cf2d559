// The skill buttons.
#include "hud/skill_button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/font.hpp"
#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input_state.hpp"
#include "engine/os/os.hpp"
#include "rules/class_data.hpp"
#include "scene/hero.hpp"
#include "ui/painted_icons.hpp"
#include "ui/skill_icon.hpp"

namespace tol {

// Adds an upward swipe and a skill's face to TouchButton. _gui_input records where a press began,
// and pointer_move compares later positions with it and emits swiped_up. Everything but a right
// press also goes on to TouchButton. _draw asks the hero for the skill at this button's index on
// each redraw, so no skill is stored here.
SkillButton::SkillButton() : TouchButton("SkillButton", "") {}

// Up is negative y. The move must rise more than SWIPE and be steeper than 45 degrees: past that
// distance (10, -40) counts and (40, -40) does not.
bool SkillButton::is_swipe(glm::vec2 d) {
    return d.y < -SWIPE && std::abs(d.x) < -d.y;
}

// Whole seconds are rounded up, so 2.1 shows "3" and the text never reads 0 early; below one
// second 0.42 shows "0.4".
std::string SkillButton::cooldown_text(double left) {
    if (left < 1.0) return eng::format("%.1f", left);
    return eng::format("%d", int(std::ceil(left)));
}

// Reading the flag clears it, so a swipe is reported once. A new press clears it as well.
bool SkillButton::take_swipe() {
    const bool was = _swiped;
    _swiped = false;
    return was;
}

void SkillButton::pointer_move(glm::vec2 p) {
    if (!_press_at || _swiped) return;
    if (!is_swipe(p - *_press_at)) return;
    // Set before the signal, so a listener that calls take_swipe already finds it true.
    _swiped = true;
    swiped_up.emit();
}

void SkillButton::_gui_input(eng::InputEvent& e) {
    // True when the first finger arrives as touch events only. Otherwise it comes in as the mouse,
    // and its touch and drag events are skipped below while further fingers are still followed.
    const bool own_touch_index0 = !eng::Input::is_emulating_mouse_from_touch();
    if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e)) {
        // A right press stands for the swipe and returns, so TouchButton never sees it.
        if (mb->button == eng::MOUSE_RIGHT && mb->pressed) {
            e.handled = true;
            swiped_up.emit();
            return;
        }
        if (mb->button == eng::MOUSE_LEFT) {
            if (mb->pressed) {
                _press_at = mb->position;
                _swiped = false;
            } else {
                // Ends the tracking but leaves _swiped alone, so the swipe can still be asked
                // about after the release.
                _press_at.reset();
            }
        }
    } else if (auto* mm = dynamic_cast<eng::InputEventMouseMotion*>(&e)) {
        pointer_move(mm->position);
    } else if (auto* t = dynamic_cast<eng::InputEventScreenTouch*>(&e)) {
        if (t->index > 0 || own_touch_index0) {
            if (t->pressed) {
                _press_at = t->position;
                _swiped = false;
            } else {
                _press_at.reset();
            }
        }
    } else if (auto* d = dynamic_cast<eng::InputEventScreenDrag*>(&e)) {
        if (d->index > 0 || own_touch_index0) pointer_move(d->position);
    }
    // Comes last, so the press position and swipe flag are up to date when TouchButton handles the
    // event.
    TouchButton::_gui_input(e);
}

void SkillButton::_draw() {
    Hero* h = player.get();
    const eng::Json sk = h ? h->bar_skill(index) : eng::Json::object();
    const bool empty = !sk.is_object() || sk.empty();
    const float r = radius();
    const glm::vec2 c = centre();
    const float w = size().x;
    const eng::Color cls = eng::Color::from_hex(h ? h->class_color() : "#5ee7ff");
    dark_disc(empty ? 0.4f : 0.85f);
    if (eng::jbool(sk, "ult", false))
        ring(eng::Color::from_hex("ffd166"), 2.0f, 32);
    else
        ring(cls.with_alpha(0.75f), 1.5f, 32);
    // Also covers a missing hero, whose skill is an empty object; the code below uses h without a
    // check because of it.
    if (empty) return;

    const std::string id = eng::jstr(sk, "id", "");
    if (auto tex = PaintedIcons::skill(id)) {
        PaintedIcons::draw_round(*this, eng::Rect2(glm::vec2(2.5f), size() - glm::vec2(5.0f)), tex);
    } else {
        const float m = 0.12f * w;
        SkillIcon::draw_glyph(*this, eng::Rect2(glm::vec2(m), size() - glm::vec2(2.0f * m)),
                              SkillIcon::glyph(sk), cls);
    }
    // A skill the hero does not know is darkened and marked "BOOK", with no cooldown, auto-cast
    // mark or key hint drawn.
    if (!h->knows_skill(sk)) {
        draw_circle(c, r - 1.0f, eng::Color(0, 0, 0, 0.66f));
        const float fs = 0.2f * w;
        centred_text("BOOK", c.x, c.y + 0.36f * fs, fs, eng::Color::from_hex("ffd166"));
        return;
    }
    const double left = h->cd_left(id);
    if (left > 0.0) {
        draw_cooldown(*this, c, r, left, eng::jnum(sk, "cd", 0.0), eng::Color(0, 0, 0, 0.62f));
        const float fs = 0.34f * w;
        // The shift of 0.36 times the font size lowers the baseline so the digits look centred.
        centred_text(cooldown_text(left), c.x, c.y + 0.36f * fs, fs, eng::Color(1, 1, 1));
    }
    if (h->is_auto_cast(id)) {
        const eng::Color mint = eng::Color::from_hex("6dffb0");
        spin_arcs(3, r + 1.5f, 1.3f, 2.0f, mint);
        if (auto font = eng::Font::default_font())
            draw_string_outlined(font, {w * 0.5f - 9.0f, 6.0f}, "AUTO", eng::HAlign::LEFT, -1.0f, 6.0f, mint,
                                 OUTLINE, eng::Color(0, 0, 0, 0.9f));
    }
    // Key hints are left out on mobile systems and when no key is set.
    if (!eng::OS::is_mobile() && !key_hint.empty())
        if (auto font = eng::Font::default_font())
            draw_string(font, {w - 8.0f, size().y - 1.0f}, key_hint, eng::HAlign::LEFT, -1.0f, 7.0f,
                        eng::Color(1, 1, 1, 0.6f));
}

} // namespace tol
