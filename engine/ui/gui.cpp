// Gui: layout pass, event routing, focus, hover, capture, popups, tooltips.
#include "engine/ui/gui.hpp"

#include <algorithm>
#include <utility>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/xform2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"
#include "engine/os/sdl_events.hpp"
#include "engine/ui/container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/popup.hpp"

namespace eng {

namespace {
// Runs the interface of a scene tree: it places controls, picks which one an input event reaches,
// and tracks focus, hover, captures, popups and the tooltip. Gui::of makes one Gui per tree, and
// its constructor hooks it into the tree's input, draw and frame-end events. Input lays out first,
// takes the target from a capture or a hit test, lets ancestors intercept it, then bubbles it up
// with deliver. Focus, hover and captures are handles that may read as null, while _top and _roots
// hold raw pointers that add_control and remove_control must keep current.
struct Entry {
    SceneTree* tree;
    std::weak_ptr<void> root_life;
    std::unique_ptr<Gui> gui;
};
// Each entry owns its Gui, so erasing an entry destroys the interface with it.
std::vector<Entry>& registry() {
    static std::vector<Entry> r;
    return r;
}

// Pointer events are copied with their positions in a control's space.
std::unique_ptr<InputEvent> localize(const InputEvent& e, const glm::mat3& inv) {
    // The concrete type is found first so that the copy keeps all its fields. Handlers mark the
    // copy, not the original, so deliver has to carry the handled flag back itself.
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&e)) {
        auto c = std::make_unique<InputEventMouseButton>(*mb);
        c->position = xform_point(inv, mb->position);
        return c;
    }
    if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(&e)) {
        auto c = std::make_unique<InputEventMouseMotion>(*mm);
        c->position = xform_point(inv, mm->position);
        // A displacement has no origin, so it goes through xform_vector and not xform_point.
        c->relative = xform_vector(inv, mm->relative);
        return c;
    }
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&e)) {
        auto c = std::make_unique<InputEventScreenTouch>(*t);
        c->position = xform_point(inv, t->position);
        return c;
    }
    if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&e)) {
        auto c = std::make_unique<InputEventScreenDrag>(*d);
        c->position = xform_point(inv, d->position);
        c->relative = xform_vector(inv, d->relative);
        return c;
    }
    if (auto* g = dynamic_cast<const InputEventMagnifyGesture*>(&e)) {
        auto c = std::make_unique<InputEventMagnifyGesture>(*g);
        c->position = xform_point(inv, g->position);
        return c;
    }
    if (auto* p = dynamic_cast<const InputEventPanGesture*>(&e)) {
        auto c = std::make_unique<InputEventPanGesture>(*p);
        c->position = xform_point(inv, p->position);
        return c;
    }
    // For an event without a position, intercept skips the ancestor and deliver runs no handler.
    return nullptr;
}

// Writes out only when it returns true, so the caller may pass an unset vector but must check the
// result before reading it.
bool pointer_position(const InputEvent& e, glm::vec2& out) {
    if (auto* m = dynamic_cast<const InputEventMouse*>(&e)) out = m->position;
    else if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&e)) out = t->position;
    else if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&e)) out = d->position;
    else if (auto* g = dynamic_cast<const InputEventMagnifyGesture*>(&e)) out = g->position;
    else if (auto* p = dynamic_cast<const InputEventPanGesture*>(&e)) out = p->position;
    else return false;
    return true;
}

// Counts the controls above c: 0 for a top-level control, 2 for one with two control ancestors.
// update_layout sorts by this.
int depth_of(const Control* c) {
    int d = 0;
    for (const Control* p = c->parent_control(); p; p = p->parent_control()) ++d;
    return d;
}
} // namespace

// Unlike of, this neither creates an interface nor prunes the list, so it has to test the root's
// life token as well as the address.
Gui* Gui::find(const SceneTree* tree) {
    for (auto& e : registry())
        if (e.tree == tree && !e.root_life.expired()) return e.gui.get();
    return nullptr;
}

Gui* Gui::of(SceneTree* tree) {
    if (!tree) return nullptr;
    auto& reg = registry();
    // Interfaces of trees that are gone go first (a new tree may reuse the address).
    std::erase_if(reg, [](const Entry& e) { return e.root_life.expired(); });
    for (auto& e : reg)
        if (e.tree == tree) return e.gui.get();
    // The constructor is private, which rules out std::make_unique. The raw pointer is taken
    // before the move leaves g empty.
    std::unique_ptr<Gui> g(new Gui(*tree));
    Gui* raw = g.get();
    reg.push_back(Entry{tree, tree->root()->life(), std::move(g)});
    return raw;
}

Gui::Gui(SceneTree& tree) : _tree(&tree) {
    // The hook keeps a raw this, so the Gui must stay at one address. The registry holds it by
    // unique_ptr, and growth of the vector therefore does not move it.
    tree.gui_input_hook = [this](InputEvent& e) { input(e); };
    tree.before_draw.connect(this, [this] { frame_tick(); });
    // Changes made by the end-of-frame work are laid out before the frame is drawn.
    tree.frame_ended.connect(this, [this] { update_layout(); });
}

Gui::~Gui() = default;

// --- registration and layout ----------------------------------------------------

void Gui::add_control(Control* c) {
    // Nested controls are not listed, because layout and hit testing reach them through their
    // parents. The flag makes control_at rebuild its ordered list.
    if (!c->parent_control()) {
        _top.push_back(c);
        _roots_dirty = true;
    }
}

// Lets go of c and of everything below it, so removing a panel also ends the focus of a field
// inside it.
void Gui::remove_control(Control* c) {
    if (std::erase(_top, c) > 0) _roots_dirty = true;
    drop_if_inside(_focus, c);
    drop_if_inside(_hover, c);
    drop_if_inside(_capture, c);
    for (auto& [i, h] : _touch) drop_if_inside(h, c);
    if (_tooltip_owner.get() && (c == _tooltip_owner.get() || c->is_ancestor_of(_tooltip_owner.get()))) hide_tooltip();
}

// The address of the handle tells which role it plays. Focus and hover go through their setters so
// that exit callbacks and signals run; captures and touches are just reset. The removed control
// must still be linked to its descendants, since is_ancestor_of decides what is dropped.
void Gui::drop_if_inside(Handle<Control>& h, Control* gone) {
    Control* c = h.get();
    if (!c || !(c == gone || gone->is_ancestor_of(c))) return;
    if (&h == &_focus) {
        set_focus(nullptr);
        return;
    }
    if (&h == &_hover) {
        set_hover(nullptr);
        return;
    }
    h.reset();
}

// Only hiding has an effect here; showing a control again does not give back focus, hover or
// capture.
void Gui::control_visibility_changed(Control* c) {
    if (c->is_visible()) return;
    drop_if_inside(_focus, c);
    drop_if_inside(_hover, c);
    drop_if_inside(_capture, c);
    for (auto& [i, h] : _touch) drop_if_inside(h, c);
    if (_tooltip_owner.get() && (c == _tooltip_owner.get() || c->is_ancestor_of(_tooltip_owner.get()))) hide_tooltip();
}

// Duplicates are not filtered. update_layout reads the control's own queued flags to see what work
// is due.
void Gui::queue(Control* c) { _queue.emplace_back(c); }

void Gui::update_layout() {
    // A nested call made while controls are being placed returns at once; the outer loop picks up
    // whatever was queued meanwhile.
    if (_in_layout) return;
    _in_layout = true;
    glm::vec2 view = CanvasView::size();
    bool view_changed = view != _last_view;
    _last_view = view;
    // Top-level controls have no parent control to pass on a size change, so the area around them
    // is compared with the last one seen.
    for (Control* c : _top)
        if (view_changed || c->parent_area_size() != c->_last_parent_size) c->queue_layout();
    std::vector<std::pair<int, Handle<Control>>> work;
    // Each round takes the whole queue, and controls queued during it wait for the next round. The
    // cap of 64 ends the pass even if controls keep requeueing one another; the remainder stays
    // queued for the next call.
    for (int guard = 0; guard < 64 && !_queue.empty(); ++guard) {
        work.clear();
        for (auto& h : _queue)
            if (Control* c = h.get()) work.emplace_back(depth_of(c), h);
        _queue.clear();
        // Parents come before children, so a control at depth 0 has its rectangle before one at
        // depth 1 is placed against it. Equal depths keep their queue order.
        std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [d, h] : work) {
            // The handle is read again because earlier work in this round may have removed the
            // control.
            Control* c = h.get();
            if (!c || !c->_gui) continue;
            if (c->_layout_queued) {
                c->_layout_queued = false;
                // A container places its own children, so anchors apply only under other parents.
                // This precedes the sort so that a container arranges its children within its new
                // size.
                if (!dynamic_cast<Container*>(c->parent())) c->apply_anchors();
            }
            if (c->_sort_queued) {
                if (auto* k = dynamic_cast<Container*>(c)) k->run_sort();
                else c->_sort_queued = false;
            }
        }
    }
    // Cleared before the signal, so a handler that calls update_layout gets a real pass.
    _in_layout = false;
    if (view_changed) {
        viewport_resized.emit(view);
        // An index is used because a handler may add or remove top-level controls, which would
        // invalidate iterators.
        for (std::size_t i = 0; i < _top.size(); ++i) _top[i]->_viewport_resized();
    }
}

void Gui::frame_tick() {
    update_tooltip(_tree->real_delta());
    update_layout();
}

// --- hit testing ----------------------------------------------------------------

Control* Gui::hit(Control* c, glm::vec2 sp, const glm::mat3& parent_xf) const {
    if (!c->is_visible()) return nullptr;
    // Transforms are carried down so each control costs one inverse.
    glm::mat3 xf = parent_xf * c->get_transform();
    glm::vec2 local = xform_point(xform_inverse(xf), sp);
    bool inside = c->has_point(local);
    // Outside a clipping control its whole subtree is skipped. Without clipping, a child that
    // sticks out of its parent can still be hit.
    if (c->clip_contents() && !inside) return nullptr;
    // Children are tried before c and the last child first, so the latest sibling wins an overlap.
    // A control with the IGNORE filter still lets its children be found.
    for (int i = c->child_count() - 1; i >= 0; --i)
        if (auto* ch = dynamic_cast<Control*>(c->child(i)))
            if (Control* r = hit(ch, sp, xf)) return r;
    if (c->mouse_filter() != MouseFilter::IGNORE && inside) return c;
    return nullptr;
}

// Stops at the first control on each branch, since focus_step walks on from there. Hidden layers
// and canvas items cut off their branch. focus_step reads only the controls, so Tab order follows
// the tree and not the layer number.
void Gui::collect_roots(Node* n, int layer, std::vector<std::pair<int, Control*>>& out) const {
    for (int i = 0, cnt = n->child_count(); i < cnt; ++i) {
        Node* ch = n->child(i);
        if (auto* c = dynamic_cast<Control*>(ch)) {
            out.emplace_back(layer, c);
            continue;
        }
        if (auto* l = dynamic_cast<CanvasLayer*>(ch)) {
            if (l->is_visible()) collect_roots(l, l->layer(), out);
            continue;
        }
        if (auto* ci = dynamic_cast<CanvasItem*>(ch); ci && !ci->is_visible()) continue;
        collect_roots(ch, layer, out);
    }
}

Control* Gui::control_at(glm::vec2 sp) const {
    // Top-level controls in tree order, found again only when one came or went
    // (the world's nodes are not walked for every pointer event).
    if (_roots_dirty) {
        _roots.clear();
        std::vector<std::pair<int, Control*>> found;
        collect_all_roots(_tree->root(), found);
        for (auto& f : found) _roots.push_back(f.second);
        _roots_dirty = false;
    }
    // Layer numbers are read on each call, because changing one does not mark the cached list
    // dirty.
    std::vector<std::pair<int, Control*>> roots;
    roots.reserve(_roots.size());
    for (Control* c : _roots) {
        CanvasLayer* l = c->get_canvas_layer();
        roots.emplace_back(l ? l->layer() : 0, c);
    }
    // The ascending stable sort is read backwards: the highest layer first, and within a layer the
    // last in tree order. For A, B, C on layers 0, 1000, 0 the order tried is B, C, A.
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Control* c = it->second;
        if (!c->is_visible_in_tree()) continue;
        glm::mat3 base = c->get_canvas_transform();
        // hit multiplies in the control's own transform, so the base must stop at its parent.
        if (CanvasItem* p = c->get_parent_item()) base = base * p->get_global_transform();
        if (Control* r = hit(c, sp, base)) return r;
    }
    return nullptr;
}

// Hidden branches are kept, because a visibility change does not rebuild the list; control_at
// tests visibility on each call instead.
void Gui::collect_all_roots(Node* n, std::vector<std::pair<int, Control*>>& out) const {
    for (int i = 0, cnt = n->child_count(); i < cnt; ++i) {
        Node* ch = n->child(i);
        if (auto* c = dynamic_cast<Control*>(ch)) out.emplace_back(0, c);
        else collect_all_roots(ch, out);
    }
}

Control* Gui::touch_capture(int index) const {
    auto it = _touch.find(index);
    return it == _touch.end() ? nullptr : it->second.get();
}

CursorShape Gui::cursor_shape() const {
    // A control that holds the pointer keeps its cursor shape even when the pointer is over
    // another one.
    Control* c = _capture.get() ? _capture.get() : _hover.get();
    if (!c) return CursorShape::ARROW;
    return c->get_cursor_shape(c->to_local_from_screen(_mouse));
}

// --- focus and hover ------------------------------------------------------------

void Gui::set_focus(Control* c) {
    Control* old = _focus.get();
    if (old == c) return;
    // Stored before any callback, so handlers of the old owner already see the new one through
    // focus_owner.
    _focus = Handle<Control>(c);
    if (old) {
        old->_focus_changed(false);
        old->focus_exited.emit();
        old->queue_redraw();
    }
    bool typing = c && c->is_text_input();
    // Text input is switched only when the state differs, so moving from one text field to another
    // leaves it on.
    if (typing != Input::text_focus()) {
        Input::set_text_focus(typing);
        SdlEvents::set_text_input(typing);
    }
    if (c) {
        c->_focus_changed(true);
        c->focus_entered.emit();
        c->queue_redraw();
    }
    focus_changed.emit(c);
}

bool Gui::is_typing() const {
    Control* f = _focus.get();
    return f && f->is_text_input();
}

void Gui::set_hover(Control* c) {
    Control* old = _hover.get();
    if (old == c) return;
    _hover = Handle<Control>(c);
    _tooltip_timer = 0.0;
    if (_tooltip.get() && _tooltip_owner.get() != c) hide_tooltip();
    if (old) {
        old->_hover_changed(false);
        old->mouse_exited.emit();
    }
    // A handler of the old control may have moved the hover or freed c. Reading the handle again
    // avoids entering a control that is no longer hovered.
    if (c && _hover.get() == c) {
        c->_hover_changed(true);
        c->mouse_entered.emit();
    }
}

void Gui::focus_step(bool forward) {
    std::vector<Control*> all;
    std::vector<std::pair<int, Control*>> roots;
    collect_roots(_tree->root(), 0, roots);
    auto walk = [&](auto&& self, Control* c) -> void {
        if (!c->is_visible()) return;
        if (c->focus_mode() == FocusMode::ALL) all.push_back(c);
        for (int i = 0; i < c->child_count(); ++i)
            if (auto* ch = dynamic_cast<Control*>(c->child(i))) self(self, ch);
    };
    for (auto& r : roots) walk(walk, r.second);
    if (all.empty()) return;
    auto it = std::find(all.begin(), all.end(), _focus.get());
    // Without a focused entry in the list, -1 makes a forward step land on the first control and 0
    // makes a backward step land on the last.
    std::ptrdiff_t i = it == all.end() ? (forward ? -1 : 0) : it - all.begin();
    std::ptrdiff_t n = std::ptrdiff_t(all.size());
    // Adding n keeps the index from going negative: with n = 4, a backward step from 0 gives -1,
    // and (-1 + 4) % 4 is 3.
    i = ((forward ? i + 1 : i - 1) % n + n) % n;
    all[std::size_t(i)]->grab_focus();
}

// --- popups -----------------------------------------------------------------------

CanvasLayer* Gui::popup_layer() {
    if (CanvasLayer* l = _popup_layer.get()) return l;
    auto* l = _tree->root()->add<CanvasLayer>("GuiPopups");
    l->set_layer(1000);
    _popup_layer = Handle<CanvasLayer>(l);
    return l;
}

void Gui::push_popup(Popup* p) {
    // Removing first leaves a popup that is pushed twice with one entry, at the top.
    remove_popup(p);
    _popups.emplace_back(p);
}

void Gui::remove_popup(Popup* p) {
    std::erase_if(_popups, [p](const Handle<Popup>& h) { return !h.get() || h.get() == p; });
}

Popup* Gui::top_popup() const {
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it)
        if (Popup* p = it->get(); p && p->is_open()) return p;
    return nullptr;
}

bool Gui::press_outside_popup(glm::vec2 sp) {
    Popup* p = top_popup();
    if (!p) return false;
    // The popup and its descendants count as inside. True is returned only when a popup was
    // closed, and the caller then swallows the press.
    if (Control* c = control_at(sp); c && (c == p || p->is_ancestor_of(c))) return false;
    p->close();
    return true;
}

// --- tooltips ---------------------------------------------------------------------

void Gui::hide_tooltip() {
    if (Control* t = _tooltip.get()) t->queue_free();
    // The handles are emptied here, so tooltip() reads null without waiting for the queued
    // deletion.
    _tooltip.reset();
    _tooltip_owner.reset();
    _tooltip_timer = 0.0;
}

void Gui::update_tooltip(double dt) {
    Control* h = _hover.get();
    if (!h || _capture.get() || !h->is_visible_in_tree()) {
        if (_tooltip.get()) hide_tooltip();
        return;
    }
    std::string text = h->get_tooltip(h->to_local_from_screen(_mouse));
    if (text.empty()) {
        if (_tooltip.get()) hide_tooltip();
        return;
    }
    if (_tooltip.get()) {
        // A changed text replaces the tooltip at once, since show_tooltip does not look at the
        // timer.
        if (text != _tooltip_text) {
            hide_tooltip();
            show_tooltip();
        }
        return;
    }
    // The timer restarts when the hovered control changes or a tooltip is hidden, not when the
    // pointer moves within the same control.
    _tooltip_timer += dt;
    if (_tooltip_timer >= _tooltip_delay) show_tooltip();
}

void Gui::show_tooltip() {
    Control* h = _hover.get();
    if (!h) return;
    _tooltip_text = h->get_tooltip(h->to_local_from_screen(_mouse));
    if (_tooltip_text.empty()) return;
    CanvasLayer* layer = popup_layer();
    glm::vec2 s(1.0f);
    if (CanvasLayer* ol = h->get_canvas_layer()) s = ol->scale();
    if (s.x <= 0 || s.y <= 0) s = glm::vec2(1.0f);
    std::unique_ptr<Control> tip = h->make_custom_tooltip(_tooltip_text);
    if (!tip) {
        auto panel = std::make_unique<PanelContainer>("Tooltip");
        panel->set_theme_type_variation("TooltipPanel");
        auto* label = panel->add<Label>(_tooltip_text);
        label->set_theme_type_variation("TooltipLabel");
        tip = std::move(panel);
    }
    // If the tooltip took pointer events, control_at could find it under the pointer and end the
    // hover that shows it.
    tip->set_mouse_filter(MouseFilter::IGNORE);
    for (int i = 0; i < tip->child_count(); ++i)
        if (auto* c = dynamic_cast<Control*>(tip->child(i))) c->set_mouse_filter(MouseFilter::IGNORE);
    // The tooltip sits on the popup layer, outside the hovered control's branch, so the theme
    // found there is handed over.
    if (ThemeRef t = h->find_theme()) tip->set_theme(t);
    tip->set_scale(s); // the hovered control's layer scale; the popup layer itself is unscaled
    Control* raw = layer->add_child(std::move(tip));
    // The size must be settled before the placement below reads it.
    raw->reset_size();
    update_layout();
    glm::vec2 view = CanvasView::size();
    glm::vec2 sz = raw->size() * s;
    glm::vec2 at = _mouse + glm::vec2(10.0f, 16.0f) * s;
    // Too far right, the tooltip slides left; too low, it goes above the pointer. With a view
    // height of 600, pointer y 580, scale 1 and tooltip height 30, 596 + 30 exceeds 600, so y
    // becomes 580 - 30 - 4 = 546.
    if (at.x + sz.x > view.x) at.x = std::max(0.0f, view.x - sz.x);
    if (at.y + sz.y > view.y) at.y = std::max(0.0f, _mouse.y - sz.y - 4.0f * s.y);
    raw->set_position(glm::floor(at));
    _tooltip = Handle<Control>(raw);
    _tooltip_owner = Handle<Control>(h);
}

// --- routing ----------------------------------------------------------------------

bool Gui::deliver(Control* target, InputEvent& e, bool pointer) {
    // The wheel goes on up past controls that stop other pointer events but
    // do not use it (a list of buttons inside a scroll container).
    auto* mb = dynamic_cast<InputEventMouseButton*>(&e);
    bool wheel = mb && mb->button >= MOUSE_WHEEL_UP && mb->button <= MOUSE_WHEEL_RIGHT;
    bool stopped = false;
    for (Control* c = target; c; c = c->parent_control()) {
        if (!pointer || c->mouse_filter() != MouseFilter::IGNORE) {
            _accepted = false;
            // Taken before the handlers run, because c must not be touched afterwards if one of
            // them freed it.
            std::weak_ptr<void> alive = c->life();
            if (pointer) {
                std::unique_ptr<InputEvent> local = localize(e, xform_inverse(c->screen_transform()));
                if (local) {
                    // Signal listeners come first; the control's own handler runs only if they
                    // left the event unused.
                    c->gui_input.emit(*local);
                    if (!local->handled && !_accepted) c->_gui_input(*local);
                    if (local->handled) _accepted = true;
                }
            } else {
                c->gui_input.emit(e);
                if (!e.handled && !_accepted) c->_gui_input(e);
                if (e.handled) _accepted = true;
            }
            if (alive.expired()) {
                // Freed by its own handler: the event counts as taken.
                e.handled = true;
                _accepted = false;
                return true;
            }
            if (_accepted) {
                e.handled = true;
                _accepted = false;
                return true;
            }
            if (pointer && c->mouse_filter() == MouseFilter::STOP) {
                if (!wheel) {
                    e.handled = true;
                    return true;
                }
                stopped = true;
            }
        }
        // A handler may have taken c out of the tree or moved it to another interface, so its
        // ancestors no longer apply.
        if (!c->is_inside_tree() || c->_gui != this) break;
    }
    // A wheel event that passed a STOP control counts as handled even if no ancestor used it.
    if (stopped) e.handled = true;
    return stopped;
}

bool Gui::intercept(Control* target, InputEvent& e, int touch_index) {
    Control* chain[64];
    int n = 0;
    // Collected from the inside out and read backwards, so the outermost ancestor is asked first.
    // At most the 64 nearest ancestors take part.
    for (Control* c = target ? target->parent_control() : nullptr; c && n < 64; c = c->parent_control()) chain[n++] = c;
    for (int i = n - 1; i >= 0; --i) {
        Control* a = chain[i];
        if (!a->intercepts_child_input()) continue;
        std::unique_ptr<InputEvent> local = localize(e, xform_inverse(a->screen_transform()));
        if (!local || !a->_gui_child_input(*local, target)) continue;
        // The ancestor takes the pointer over from the target.
        if (touch_index < 0) {
            // The control losing the pointer is told to cancel. Later events then go straight to
            // the new holder, and only its own ancestors can intercept them. A negative index
            // means the mouse.
            if (Control* old = _capture.get(); old && old != a) old->_gui_cancel();
            _capture = Handle<Control>(a);
        } else {
            if (Control* old = touch_capture(touch_index); old && old != a) old->_gui_cancel();
            _touch[touch_index] = Handle<Control>(a);
        }
        e.handled = true;
        return true;
    }
    return false;
}

void Gui::input(InputEvent& e) {
    // Hit tests below need current rectangles, so pending layout is finished first.
    update_layout();
    _accepted = false;

    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        _mouse = mb->position;
        bool wheel = mb->button >= MOUSE_WHEEL_UP && mb->button <= MOUSE_WHEEL_RIGHT;
        if (mb->pressed && !wheel) {
            if (_tooltip.get()) hide_tooltip();
            if (!_capture.get() && press_outside_popup(mb->position)) {
                e.handled = true;
                return;
            }
        }
        Control* target = nullptr;
        if (wheel) {
            target = _capture.get() ? _capture.get() : control_at(mb->position);
        } else if (mb->pressed) {
            target = _capture.get();
            if (!target) {
                target = control_at(mb->position);
                // The pressed control keeps receiving motion and releases even when the pointer
                // leaves it. A press on empty space clears the focus instead.
                _capture = Handle<Control>(target);
                if (target && target->focus_mode() != FocusMode::NONE) target->grab_focus();
                else if (!target && _focus.get()) set_focus(nullptr);
            }
            _capture_mask |= mouse_mask(mb->button);
        } else {
            target = _capture.get() ? _capture.get() : control_at(mb->position);
            // The capture lasts until the last button is up: after pressing left and right,
            // releasing left leaves the right bit set.
            _capture_mask &= ~mouse_mask(mb->button);
        }
        if (target && !intercept(target, e, -1)) deliver(target, e, true);
        if (!mb->pressed && !wheel && _capture_mask == 0 && _capture.get()) {
            _capture.reset();
            // Hover stood still during the capture, so it is found again where the pointer ended
            // up.
            set_hover(control_at(mb->position));
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        _mouse = mm->position;
        Control* target = _capture.get();
        if (!target) {
            target = control_at(mm->position);
            set_hover(target);
        }
        if (target && !intercept(target, e, -1)) deliver(target, e, true);
        return;
    }
    if (auto* t = dynamic_cast<InputEventScreenTouch*>(&e)) {
        if (t->pressed) {
            // With mouse emulation on, finger 0 is left to the mouse branch, so that one tap does
            // not close two popups.
            if (!(t->index == 0 && Input::is_emulating_mouse_from_touch()) && press_outside_popup(t->position)) {
                e.handled = true;
                return;
            }
            Control* target = control_at(t->position);
            if (target) _touch[t->index] = Handle<Control>(target);
            if (target && !intercept(target, e, t->index)) deliver(target, e, true);
        } else {
            // A release is not offered to intercept. The entry is erased only after delivery, so
            // handlers can still query the capture.
            Control* target = touch_capture(t->index);
            if (!target) target = control_at(t->position);
            if (target) deliver(target, e, true);
            _touch.erase(t->index);
        }
        return;
    }
    if (auto* d = dynamic_cast<InputEventScreenDrag*>(&e)) {
        Control* target = touch_capture(d->index);
        if (!target) target = control_at(d->position);
        if (target && !intercept(target, e, d->index)) deliver(target, e, true);
        return;
    }
    glm::vec2 gp;
    if ((dynamic_cast<InputEventMagnifyGesture*>(&e) || dynamic_cast<InputEventPanGesture*>(&e)) &&
        pointer_position(e, gp)) {
        if (Control* target = control_at(gp)) deliver(target, e, true);
        return;
    }
    // Keys and text go to the focus owner and up its ancestors.
    Control* f = _focus.get();
    // An ancestor may have been hidden since the focus was set, and an unseen control must not
    // receive keys.
    if (f && !f->is_visible_in_tree()) {
        set_focus(nullptr);
        f = nullptr;
    }
    if (auto* k = dynamic_cast<InputEventKey*>(&e)) {
        // Escape closes a popup here only when nothing has focus; otherwise the focused control
        // and its ancestors get the key.
        if (k->pressed && k->key == Key::ESCAPE && !f) {
            if (Popup* p = top_popup()) {
                p->close();
                e.handled = true;
                return;
            }
        }
        if (f) deliver(f, e, false);
        // Tab moves the focus only if the focus chain left the key unused, so a control can keep
        // Tab for itself.
        if (!e.handled && f && k->pressed && k->key == Key::TAB && !k->ctrl && !k->alt) {
            focus_step(!k->shift);
            e.handled = true;
        }
        return;
    }
    if (dynamic_cast<InputEventText*>(&e)) {
        if (f) deliver(f, e, false);
        return;
    }
}

} // namespace eng
