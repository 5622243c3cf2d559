// OptionButton: the list popup and the arrow.
#include "engine/ui/option_button.hpp"

#include <cmath>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/popup_list.hpp"

namespace eng {

// Shows the chosen item as the button's text and offers the others in a popup list. The popup is
// created on the first press, lives in the Gui's popup layer and is reached through a handle, so
// this class has to free it on leaving the tree or on destruction. A pick in the list goes through
// select() and then emits item_selected.
OptionButton::OptionButton(std::string name) : Button("", std::move(name)) {
    set_text_alignment(HAlignment::LEFT);
    set_action_mode(ActionMode::PRESS);
}

OptionButton::~OptionButton() {
    if (PopupList* p = _popup.get()) p->queue_free();
}

void OptionButton::_exit_tree() {
    if (PopupList* p = _popup.get()) {
        p->close();
        p->queue_free();
    }
    // An empty handle makes the next press build a new popup.
    _popup.reset();
    Button::_exit_tree();
}

void OptionButton::add_item(std::string text, int id) {
    // A negative id is replaced by the item's index, so the third item gets 2. Ids aren't checked
    // for duplicates.
    _items.push_back({std::move(text), id < 0 ? int(_items.size()) : id});
    // While nothing is selected, adding an item selects the first one, without a signal.
    if (_selected < 0) select(0);
    update_minimum_size();
}

void OptionButton::clear() {
    _items.clear();
    _selected = -1;
    set_text("");
}

const std::string& OptionButton::item_text(int i) const {
    // Returned by reference for a bad index, so it has to outlive the call.
    static const std::string none;
    return i >= 0 && i < item_count() ? _items[std::size_t(i)].text : none;
}

int OptionButton::item_id(int i) const { return i >= 0 && i < item_count() ? _items[std::size_t(i)].id : -1; }

void OptionButton::select(int i) {
    // -1 is valid and clears the choice; other indexes outside the list change nothing.
    if (i < -1 || i >= item_count()) return;
    _selected = i;
    set_text(i >= 0 ? _items[std::size_t(i)].text : std::string());
}

bool OptionButton::is_popup_open() const { return _popup.get() && _popup->is_open(); }

PopupList* OptionButton::popup() const { return _popup.get(); }

float OptionButton::content_right_reserve() const {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    return std::ceil((font ? font->height(fs) : fs) * 0.6f) + float(get_theme_constant("arrow_margin"));
}

void OptionButton::_pressed() {
    Gui* g = gui();
    if (!g || _items.empty()) return;
    if (is_popup_open()) {
        _popup->close();
        return;
    }
    PopupList* p = _popup.get();
    // The signal is connected only on creation, so reopening doesn't add a second handler.
    if (!p) {
        p = g->popup_layer()->add<PopupList>("OptionPopup");
        _popup = Handle<PopupList>(p);
        p->item_pressed.connect(this, [this](int i) {
            if (i == _selected) return;
            // Selecting first lets handlers read the new choice from selected().
            select(i);
            item_selected.emit(i);
        });
    }
    // Refilling on each opening picks up items changed since the last one.
    p->clear_items();
    for (auto& it : _items) p->add_item(it.text);
    p->set_selected(_selected);
    Rect2 r = screen_rect();
    glm::vec2 s(1.0f);
    if (CanvasLayer* l = get_canvas_layer()) s = l->scale();
    // The popup sits outside this button's branch of the tree, so the theme is passed on by hand.
    if (ThemeRef t = find_theme(); t && t != p->theme()) p->set_theme(t);
    // The list's size is in layer units; the popup rectangle is in screen pixels.
    glm::vec2 ps = p->get_combined_minimum_size() * s;
    // Opens at the button's lower edge, at least as wide as the button. At scale 2 a 100 by 80
    // list needs 200 by 160, so a 150-wide button gets a 200-wide popup.
    p->popup(Rect2(glm::vec2(r.position.x, r.position.y + r.size.y), glm::vec2(std::max(r.size.x, ps.x), ps.y)), this);
}

void OptionButton::_draw() {
    Button::_draw();
    Rect2 cr = current_style()->content_rect(Rect2(glm::vec2(0.0f), size()));
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    // Must match the size in content_right_reserve, or the text could run under the arrow.
    float a = std::ceil((font ? font->height(fs) : fs) * 0.6f);
    glm::vec2 c(cr.position.x + cr.size.x - a * 0.5f, cr.position.y + cr.size.y * 0.5f);
    Color col = get_theme_color("arrow_color");
    if (is_disabled()) col.a *= 0.5f;
    draw_colored_polygon({c + glm::vec2(-a * 0.5f, -a * 0.25f), c + glm::vec2(a * 0.5f, -a * 0.25f), c + glm::vec2(0.0f, a * 0.3f)}, col);
}

} // namespace eng
