// TabBar layout, input and drawing.
#include "engine/ui/tab_bar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"

namespace eng {

// Lays the tabs out left to right from their text width and style box, and uses the same
// rectangles for hit testing and drawing. No layout is cached: tab_rect measures again through
// tab_width and style_for. The shared state is the tab list plus the current and hovered indices,
// where -1 means none. A press goes through tab_at, and on an enabled tab it emits tab_clicked
// before set_current_tab emits tab_changed.
TabBar::TabBar(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::NONE); }

int TabBar::add_tab(std::string title) {
    _tabs.push_back({std::move(title), false});
    int i = int(_tabs.size()) - 1;
    // The first tab becomes current by itself, without a tab_changed signal.
    if (_current < 0) _current = 0;
    update_minimum_size();
    queue_redraw();
    return i;
}

void TabBar::clear_tabs() {
    _tabs.clear();
    _current = -1;
    update_minimum_size();
    queue_redraw();
}

const std::string& TabBar::tab_title(int i) const {
    // Static, so the returned reference stays valid for an index out of range.
    static const std::string none;
    return i >= 0 && i < tab_count() ? _tabs[std::size_t(i)].title : none;
}

void TabBar::set_tab_title(int i, std::string t) {
    if (i < 0 || i >= tab_count()) return;
    _tabs[std::size_t(i)].title = std::move(t);
    update_minimum_size();
    queue_redraw();
}

void TabBar::set_tab_disabled(int i, bool on) {
    if (i < 0 || i >= tab_count()) return;
    _tabs[std::size_t(i)].disabled = on;
    queue_redraw();
}

bool TabBar::is_tab_disabled(int i) const { return i >= 0 && i < tab_count() && _tabs[std::size_t(i)].disabled; }

// Disabled tabs are not refused here; only the press path checks for them. _current is stored
// before the signal, so handlers already read the new tab.
void TabBar::set_current_tab(int i) {
    if (i < 0 || i >= tab_count() || i == _current) return;
    _current = i;
    queue_redraw();
    tab_changed.emit(i);
}

// The order decides: current wins over disabled, and disabled over hovered. The index must be
// valid.
const char* TabBar::style_for(int i) const {
    if (i == _current) return "tab_selected";
    if (_tabs[std::size_t(i)].disabled) return "tab_disabled";
    if (i == _hover_tab) return "tab_hovered";
    return "tab_unselected";
}

float TabBar::tab_width(int i) const {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    float w = font ? font->string_width(_tabs[std::size_t(i)].title, fs) : 0.0f;
    glm::vec2 sm = get_theme_stylebox(style_for(i))->get_minimum_size();
    // Rounded up so the text is not squeezed: 40.3 of text plus 16 of style gives 57.
    return std::ceil(w + sm.x);
}

Rect2 TabBar::tab_rect(int i) const {
    float sep = float(get_theme_constant("h_separation"));
    float x = 0.0f;
    for (int k = 0; k < tab_count(); ++k) {
        // With widths 50 and 60 and a separation of 4, tab 1 starts at 54.
        float w = tab_width(k);
        if (k == i) return Rect2(x, 0.0f, w, size().y);
        x += w + sep;
    }
    return Rect2();
}

int TabBar::tab_at(glm::vec2 p) const {
    if (p.y < 0 || p.y >= size().y) return -1;
    for (int i = 0; i < tab_count(); ++i)
        if (tab_rect(i).has_point(p)) return i;
    return -1;
}

glm::vec2 TabBar::get_minimum_size() const {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    float sep = float(get_theme_constant("h_separation"));
    glm::vec2 m(0.0f);
    for (int i = 0; i < tab_count(); ++i) {
        m.x += tab_width(i) + (i > 0 ? sep : 0.0f);
        glm::vec2 sm = get_theme_stylebox(style_for(i))->get_minimum_size();
        m.y = std::max(m.y, std::ceil((font ? font->height(fs) : 0.0f) + sm.y));
    }
    return m;
}

void TabBar::_gui_input(InputEvent& e) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        int h = tab_at(mm->position);
        if (h != _hover_tab) {
            _hover_tab = h;
            queue_redraw();
        }
        return;
    }
    glm::vec2 at;
    bool press = false;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        if (mb->button != MOUSE_LEFT) return;
        e.handled = true;
        press = mb->pressed;
        at = mb->position;
    } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&e)) {
        // With emulation on, finger 0 also arrives as a mouse button, so taking it here would
        // click twice.
        if (t->index == 0 && Input::is_emulating_mouse_from_touch()) return;
        e.handled = true;
        press = t->pressed;
        at = t->position;
    }
    // Releases are marked handled but do no more, and event types not matched above leave press
    // false and stop here too.
    if (!press) return;
    int i = tab_at(at);
    if (i < 0 || is_tab_disabled(i)) return;
    tab_clicked.emit(i);
    set_current_tab(i);
}

void TabBar::_draw() {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    for (int i = 0; i < tab_count(); ++i) {
        Rect2 r = tab_rect(i);
        StyleBoxRef st = get_theme_stylebox(style_for(i));
        st->draw(*this, r);
        if (!font) continue;
        // Same precedence as style_for; keep the two in step.
        const char* cn = i == _current ? "font_selected_color"
                         : _tabs[std::size_t(i)].disabled ? "font_disabled_color"
                         : i == _hover_tab ? "font_hovered_color"
                                           : "font_unselected_color";
        Rect2 cr = st->content_rect(r);
        // Text is placed by its baseline: content height 30, font height 20 and ascent 15 give 5 +
        // 15, so 20 below the content top.
        float base = std::round(cr.position.y + (cr.size.y - font->height(fs)) * 0.5f + font->ascent(fs));
        draw_string(font, glm::vec2(cr.position.x, base), _tabs[std::size_t(i)].title, HAlign::CENTER, cr.size.x, fs,
                    get_theme_color(cn));
    }
}

} // namespace eng
