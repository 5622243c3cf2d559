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
    glm::vec2 s = layer->scale();
    if (owner) {
        if (ThemeRef t = owner->find_theme(); t && t != theme()) set_theme(t);
        if (CanvasLayer* ol = owner->get_canvas_layer()) s = ol->scale();
        else s = glm::vec2(1.0f);
        layer->set_scale(s);
    }
    glm::vec2 inv(s.x > 0 ? 1.0f / s.x : 1.0f, s.y > 0 ? 1.0f / s.y : 1.0f);
    set_rect(Rect2(screen_rect.position * inv, screen_rect.size * inv));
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
