// PopupList layout, input and drawing.
#include "engine/ui/popup_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"

namespace eng {

// Keeps a column of text rows in one vector and uses the row's index throughout: for hit testing,
// hover, the chosen mark and the emitted signal. Drawing and item_at both start below the panel's
// top margin and step by item_height, so the row under the pointer is the row seen there; a change
// to one has to be made in the other. Motion moves the hover index, and a release on an enabled
// row closes the popup and then reports the index.
PopupList::PopupList(std::string name) : Popup(std::move(name)) {}

void PopupList::add_item(std::string text, bool disabled) {
    _items.push_back({std::move(text), disabled});
    update_minimum_size();
    queue_redraw();
}

void PopupList::clear_items() {
    _items.clear();
    // Both indices refer to the items just removed, so they go back to -1.
    _selected = _hover = -1;
    update_minimum_size();
    queue_redraw();
}

const std::string& PopupList::item_text(int i) const {
    static const std::string none;
    return i >= 0 && i < item_count() ? _items[std::size_t(i)].text : none;
}

float PopupList::item_height() const {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    return std::ceil((font ? font->height(fs) : fs) + float(get_theme_constant("v_separation")));
}

int PopupList::item_at(glm::vec2 p) const {
    StyleBoxRef st = get_theme_stylebox("panel");
    // With a top margin of 4 and rows of 20, a point at y 50 gives 46 / 20, which is row 2. The
    // test for negative y comes before the cast because int() cuts towards zero and would turn
    // -0.5 into row 0.
    float y = p.y - st->get_margin(SIDE_TOP);
    if (p.x < 0 || p.x >= size().x || y < 0) return -1;
    int i = int(y / item_height());
    return i < item_count() ? i : -1;
}

glm::vec2 PopupList::get_minimum_size() const {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    float w = 0.0f;
    // Without a font the texts count as zero wide, while item_height falls back to the font size.
    for (auto& it : _items) w = std::max(w, font ? font->string_width(it.text, fs) : 0.0f);
    float m = float(get_theme_constant("item_margin"));
    return get_theme_stylebox("panel")->get_minimum_size() + glm::ceil(glm::vec2(w + 2.0f * m, item_height() * float(item_count())));
}

void PopupList::_gui_input(InputEvent& e) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        int h = item_at(mm->position);
        if (h != _hover) {
            _hover = h;
            queue_redraw();
        }
        e.handled = true;
        return;
    }
    glm::vec2 at;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        e.handled = true;
        if (mb->button != MOUSE_LEFT || mb->pressed) return; // chosen on release
        at = mb->position;
    } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&e)) {
        // Finger 0 also arrives as a mouse event while emulation is on, so taking it here too
        // would choose twice.
        if (t->index == 0 && Input::is_emulating_mouse_from_touch()) return;
        e.handled = true;
        if (t->pressed) return;
        at = t->position;
    } else {
        return;
    }
    int i = item_at(at);
    // A release on a disabled row or outside the rows has been consumed by now, but the list stays
    // open.
    if (i < 0 || _items[std::size_t(i)].disabled) return;
    // Closing comes first, so popup_hide goes out before item_pressed and a handler that opens the
    // list again is not undone.
    close();
    item_pressed.emit(i);
}

void PopupList::_draw() {
    Rect2 full(glm::vec2(0.0f), size());
    StyleBoxRef st = get_theme_stylebox("panel");
    st->draw(*this, full);
    auto font = get_theme_font("font");
    if (!font) return;
    float fs = get_theme_font_size("font_size");
    float ih = item_height();
    float m = float(get_theme_constant("item_margin"));
    float top = st->get_margin(SIDE_TOP), left = st->get_margin(SIDE_LEFT), right = st->get_margin(SIDE_RIGHT);
    for (int i = 0; i < item_count(); ++i) {
        Rect2 r(left, top + ih * float(i), full.size.x - left - right, ih);
        if (i == _hover && !_items[std::size_t(i)].disabled) get_theme_stylebox("hover")->draw(*this, r);
        const char* cn = _items[std::size_t(i)].disabled ? "font_disabled_color"
                         : i == _hover                    ? "font_hover_color"
                         : i == _selected                 ? "font_selected_color"
                                                          : "font_color";
        // Centres the text in its row: row top 4, height 24, font height 16 and ascent 12 give a
        // baseline of 20.
        float base = std::round(r.position.y + (ih - font->height(fs)) * 0.5f + font->ascent(fs));
        draw_string(font, glm::vec2(r.position.x + m, base), _items[std::size_t(i)].text, HAlign::LEFT, r.size.x - m, fs,
                    get_theme_color(cn));
    }
}

} // namespace eng
