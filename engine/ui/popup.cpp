// Popup: placement on the popup layer and closing.
#include "engine/ui/popup.hpp"

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/ui/gui.hpp"

namespace eng {

Popup::Popup(std::string name) : Control(std::move(name)) { hide(); }

void Popup::popup(const Rect2& screen_rect, const Control* owner) {
    Gui* g = gui();
    if (!g && owner) g = owner->gui();
    if (!g) return;
    CanvasLayer* layer = g->popup_layer();
    if (parent() != layer) {
        if (parent()) reparent(layer);
        else return; // must be owned by someone first
    }
    // The popup layer is unscaled; the popup takes its owner's layer scale
    // itself, so popups of differently scaled layers can be open together.
    glm::vec2 s(1.0f);
    if (owner) {
        if (ThemeRef t = owner->find_theme(); t && t != theme()) set_theme(t);
        if (CanvasLayer* ol = owner->get_canvas_layer()) s = ol->scale();
    }
    if (s.x <= 0.0f || s.y <= 0.0f) s = glm::vec2(1.0f);
    set_scale(s);
    set_rect(Rect2(screen_rect.position, screen_rect.size / s));
    show();
    raise_to_front();
    _open = true;
    g->push_popup(this);
}

void Popup::close() {
    if (!_open) return;
    _open = false;
    hide();
    if (Gui* g = gui()) g->remove_popup(this);
    popup_hide.emit();
}

void Popup::_exit_tree() {
    if (_open) {
        if (Gui* g = gui()) g->remove_popup(this);
        _open = false;
    }
    Control::_exit_tree();
}

} // namespace eng
