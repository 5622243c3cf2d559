// Control: placement, minimum sizes, theme lookups and the hooks the Gui calls.
#include "engine/ui/control.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/xform2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/ui/container.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/style_box_empty.hpp"

namespace eng {

// Describes a rectangle by four anchors, as fractions of the parent area, plus four offsets, and
// apply_anchors turns them into _pos and _size. Changes to these pass through set_rect_internal,
// which updates the transform, passes layout on to the children and emits resized. Minimum sizes
// are cached and invalidated upwards through Container parents, which place their children by
// sorting. Theme values are resolved by lookup, from local overrides through the themes of the
// parent chain to the default theme. Layout requests are deferred to the Gui's queue, which is
// reachable only while the control is in a tree.
Control::Control(std::string name) : CanvasItem(std::move(name)) {
    visibility_changed.connect([this] { on_visibility(); });
}

Control::~Control() = default;

Control* Control::parent_control() const { return dynamic_cast<Control*>(parent()); }

Gui* Control::gui() const { return _gui; }

void Control::_enter_tree() {
    _gui = Gui::of(tree());
    _gui->add_control(this);
    // The cached minimum may rest on theme values found through a different parent chain, so it is
    // computed afresh.
    _min_valid = false;
    // A sort requested outside the tree left the flag set without a queue entry. It has to be
    // cleared first, or queue_sort would return early and the container would not be sorted.
    if (_sort_queued) {
        _sort_queued = false;
        if (auto* c = dynamic_cast<Container*>(this)) c->queue_sort();
    }
    // Under a Container the parent's sort sets the rectangle, so only other controls queue their
    // own anchors.
    if (!dynamic_cast<Container*>(parent())) queue_layout();
    _theme_changed();
    queue_redraw();
}

// Clearing _layout_queued lets the next entry into a tree queue a layout again. _sort_queued is
// left alone because _enter_tree renews a pending sort.
void Control::_exit_tree() {
    if (_gui) _gui->remove_control(this);
    _gui = nullptr;
    _layout_queued = false;
}

// --- placement ---------------------------------------------------------------

glm::vec2 Control::parent_area_size() const {
    if (Control* p = parent_control()) return p->_size;
    glm::vec2 view = CanvasView::size();
    if (CanvasLayer* l = get_canvas_layer()) {
        glm::vec2 s = l->scale();
        // The view is converted to the layer's units: a width of 1280 at scale 2 is 640. A scale
        // close to zero is ignored, as dividing by it would blow the size up.
        if (s.x > 1e-6f && s.y > 1e-6f) view /= s;
    }
    return view;
}

// Each edge is anchor times parent size plus offset: in a parent 800 wide, anchors 0 and 1 with
// offsets 10 and -10 give edges 10 and 790. If the minimum is larger, the control grows right and
// down from its top left corner. The offsets are not rewritten, so it can shrink back once the
// minimum drops.
void Control::apply_anchors() {
    glm::vec2 p = parent_area_size();
    _last_parent_size = p;
    glm::vec2 a(_anchor[SIDE_LEFT] * p.x + _offset[SIDE_LEFT], _anchor[SIDE_TOP] * p.y + _offset[SIDE_TOP]);
    glm::vec2 b(_anchor[SIDE_RIGHT] * p.x + _offset[SIDE_RIGHT], _anchor[SIDE_BOTTOM] * p.y + _offset[SIDE_BOTTOM]);
    glm::vec2 sz = glm::max(b - a, get_combined_minimum_size());
    set_rect_internal(a, sz);
}

// The flag allows one pending entry at a time. Outside a tree this does nothing; _enter_tree makes
// the request then.
void Control::queue_layout() {
    if (_gui && !_layout_queued) {
        _layout_queued = true;
        _gui->queue(this);
    }
}

// The inverse of apply_anchors: it finds the offsets that reproduce the rectangle with the present
// anchors. A right edge at 790 with anchor 1 in a parent of 800 stores -10. Without this step the
// next layout would undo set_position, set_size or set_rect.
void Control::compute_offsets_from_rect(glm::vec2 pos, glm::vec2 size) {
    glm::vec2 p = parent_area_size();
    _offset[SIDE_LEFT] = pos.x - _anchor[SIDE_LEFT] * p.x;
    _offset[SIDE_TOP] = pos.y - _anchor[SIDE_TOP] * p.y;
    _offset[SIDE_RIGHT] = pos.x + size.x - _anchor[SIDE_RIGHT] * p.x;
    _offset[SIDE_BOTTOM] = pos.y + size.y - _anchor[SIDE_BOTTOM] * p.y;
}

void Control::set_rect_internal(glm::vec2 pos, glm::vec2 size) {
    bool moved = pos != _pos;
    bool sized = size != _size;
    // Stopping when nothing changed keeps repeated layouts from triggering more redraws, sorts and
    // signals.
    if (!moved && !sized) return;
    // Both values are stored before any hook or signal runs, so handlers see the complete new
    // rectangle.
    _pos = pos;
    _size = size;
    if (moved) _transform_changed();
    // A pure move ends here: the children are placed relative to this control, so their rectangles
    // still hold.
    if (!sized) return;
    queue_redraw();
    // A container places its children in its sort, while the children of a plain control depend on
    // its size through their anchors.
    if (auto* c = dynamic_cast<Container*>(this)) {
        c->queue_sort();
    } else {
        for (int i = 0, n = child_count(); i < n; ++i)
            if (auto* ch = dynamic_cast<Control*>(child(i))) ch->queue_layout();
    }
    _resized();
    resized.emit();
}

void Control::set_position(glm::vec2 p) {
    compute_offsets_from_rect(p, _size);
    set_rect_internal(p, _size);
}

void Control::set_size(glm::vec2 s) {
    // Raised before the offsets are computed, so that offsets and actual size agree.
    s = glm::max(s, get_combined_minimum_size());
    compute_offsets_from_rect(_pos, s);
    set_rect_internal(_pos, s);
}

void Control::set_rect(const Rect2& r) {
    glm::vec2 s = glm::max(r.size, get_combined_minimum_size());
    compute_offsets_from_rect(r.position, s);
    set_rect_internal(r.position, s);
}

// With keep_offset false the edge stays put: moving the left anchor from 0 to 0.5 in a parent 800
// wide takes 400 off the offset. With true the offset is kept and the edge itself moves by 400.
// Either way the minimum size still applies.
void Control::set_anchor(Side s, float a, bool keep_offset) {
    glm::vec2 p = parent_area_size();
    float axis = (s == SIDE_LEFT || s == SIDE_RIGHT) ? p.x : p.y;
    if (!keep_offset) {
        // Keep the edge where it is: move the offset by what the anchor moved.
        _offset[s] += (_anchor[s] - a) * axis;
    }
    _anchor[s] = a;
    apply_anchors();
}

void Control::set_offset(Side s, float o) {
    _offset[s] = o;
    apply_anchors();
}

void Control::set_anchors_preset(LayoutPreset p, bool keep_offsets) {
    // All anchors start at 0, so each case names only the edges that differ, and TOP_LEFT needs
    // none.
    float l = 0, t = 0, r = 0, b = 0;
    switch (p) {
    case LayoutPreset::TOP_LEFT: break;
    case LayoutPreset::TOP_RIGHT: l = r = 1; break;
    case LayoutPreset::BOTTOM_LEFT: t = b = 1; break;
    case LayoutPreset::BOTTOM_RIGHT: l = r = t = b = 1; break;
    case LayoutPreset::CENTER_LEFT: t = b = 0.5f; break;
    case LayoutPreset::CENTER_TOP: l = r = 0.5f; break;
    case LayoutPreset::CENTER_RIGHT: l = r = 1; t = b = 0.5f; break;
    case LayoutPreset::CENTER_BOTTOM: l = r = 0.5f; t = b = 1; break;
    case LayoutPreset::CENTER: l = r = t = b = 0.5f; break;
    case LayoutPreset::LEFT_WIDE: b = 1; break;
    case LayoutPreset::TOP_WIDE: r = 1; break;
    case LayoutPreset::RIGHT_WIDE: l = r = 1; b = 1; break;
    case LayoutPreset::BOTTOM_WIDE: t = b = 1; r = 1; break;
    case LayoutPreset::VCENTER_WIDE: t = b = 0.5f; r = 1; break;
    case LayoutPreset::HCENTER_WIDE: l = r = 0.5f; b = 1; break;
    case LayoutPreset::FULL_RECT: r = b = 1; break;
    }
    // The order must match the Side values, which index _anchor and _offset in the loop below.
    float a[4] = {l, t, r, b};
    glm::vec2 ps = parent_area_size();
    for (int i = 0; i < 4; ++i) {
        float axis = (i == SIDE_LEFT || i == SIDE_RIGHT) ? ps.x : ps.y;
        // This needs the old anchor, so it has to run before _anchor[i] is overwritten.
        if (!keep_offsets) _offset[i] += (_anchor[i] - a[i]) * axis;
        _anchor[i] = a[i];
    }
    apply_anchors();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset p, float margin) {
    // The old offsets can be kept here because all four are replaced below.
    set_anchors_preset(p, true);
    glm::vec2 sz = glm::max(_size, get_combined_minimum_size());
    // Edges on an anchor of 0 or 1 keep the margin; others centre the size.
    for (int axis = 0; axis < 2; ++axis) {
        Side lo = axis == 0 ? SIDE_LEFT : SIDE_TOP, hi = axis == 0 ? SIDE_RIGHT : SIDE_BOTTOM;
        float a0 = _anchor[lo], a1 = _anchor[hi];
        float len = axis == 0 ? sz.x : sz.y;
        // With equal anchors the offsets alone carry the length. For len 100 and margin 8, anchor
        // 0 gives 8 and 108, anchor 1 gives -108 and -8, and anchor 0.5 gives -50 and 50 without
        // any margin. With different anchors the length follows the parent, less the margin at
        // both ends.
        if (a0 == a1) {
            if (a0 == 0.0f) { _offset[lo] = margin; _offset[hi] = margin + len; }
            else if (a0 == 1.0f) { _offset[lo] = -margin - len; _offset[hi] = -margin; }
            else { _offset[lo] = std::floor(-len * 0.5f); _offset[hi] = _offset[lo] + len; }
        } else {
            _offset[lo] = margin;
            _offset[hi] = -margin;
        }
    }
    apply_anchors();
}

glm::vec2 Control::global_position() const { return xform_origin(get_global_transform()); }

void Control::set_global_position(glm::vec2 p) {
    // _pos is relative to the parent item, so the point is first taken into that item's space.
    // Without a parent item it is used as it is.
    if (CanvasItem* pi = get_parent_item()) p = xform_point(xform_inverse(pi->get_global_transform()), p);
    set_position(p);
}

Rect2 Control::global_rect() const { return xform_rect(get_global_transform(), Rect2(glm::vec2(0.0f), _size)); }

Rect2 Control::screen_rect() const { return xform_rect(screen_transform(), Rect2(glm::vec2(0.0f), _size)); }

// Scale, pivot and rotation act on the transform only: _size, the offsets and the minimum size
// stay as they are, so no layout is queued.
void Control::set_scale(glm::vec2 s) {
    _scale = s;
    _transform_changed();
}

void Control::set_pivot_offset(glm::vec2 p) {
    _pivot = p;
    _transform_changed();
}

void Control::set_rotation(float r) {
    _rotation = r;
    _transform_changed();
}

glm::mat3 Control::get_transform() const {
    if (_scale == glm::vec2(1.0f) && _rotation == 0.0f) return xform_translate(_pos);
    // Read from right to left: the pivot goes to the origin, rotation and scale are applied, and
    // the result moves to _pos + _pivot. The pivot therefore stays in place; with pivot (50, 50),
    // scale 2 and _pos 0, the top left corner lands at (-50, -50).
    return xform_translate(_pos + _pivot) * xform_make(glm::vec2(0.0f), _rotation, _scale) * xform_translate(-_pivot);
}

glm::vec2 Control::to_local_from_screen(glm::vec2 sp) const {
    return xform_point(xform_inverse(screen_transform()), sp);
}

bool Control::has_point(glm::vec2 local) const { return Rect2(glm::vec2(0.0f), _size).has_point(local); }

// --- minimum size and flags ---------------------------------------------------

void Control::set_custom_minimum_size(glm::vec2 s) {
    if (s == _custom_min) return;
    _custom_min = s;
    update_minimum_size();
}

// The result is cached until _min_valid is cleared. Whatever a get_minimum_size override depends
// on must call update_minimum_size when it changes, or the old value stays in use.
glm::vec2 Control::get_combined_minimum_size() const {
    if (!_min_valid) {
        _min_cache = glm::max(_custom_min, get_minimum_size());
        _min_valid = true;
    }
    return _min_cache;
}

// Through update_minimum_size this climbs from Container to Container, clearing each cache and
// queueing each sort. It ends at the first one whose parent is not a Container, which queues its
// own layout.
void Control::notify_parent_min_changed() {
    Control* p = parent_control();
    if (auto* c = dynamic_cast<Container*>(p)) {
        c->update_minimum_size();
        c->queue_sort();
    }
}

void Control::update_minimum_size() {
    // The cache is dropped before the signal, so a handler that asks for the minimum gets the new
    // one.
    _min_valid = false;
    minimum_size_changed.emit();
    if (dynamic_cast<Container*>(parent())) notify_parent_min_changed();
    else queue_layout();
}

// Flags change how the parent shares and fills space, not the minimum size, so a sort of the
// parent is enough.
void Control::set_size_flags_horizontal(int f) {
    if (f == _hflags) return;
    _hflags = f;
    if (auto* c = dynamic_cast<Container*>(parent())) c->queue_sort();
}

void Control::set_size_flags_vertical(int f) {
    if (f == _vflags) return;
    _vflags = f;
    if (auto* c = dynamic_cast<Container*>(parent())) c->queue_sort();
}

void Control::set_stretch_ratio(float r) {
    if (r == _stretch) return;
    _stretch = r;
    if (auto* c = dynamic_cast<Container*>(parent())) c->queue_sort();
}

void Control::on_visibility() {
    // layout_children skips hidden controls, so showing or hiding one changes both the parent's
    // minimum and its arrangement.
    if (dynamic_cast<Container*>(parent())) notify_parent_min_changed();
    if (_gui) _gui->control_visibility_changed(this);
    if (is_visible()) queue_layout();
    _visibility_changed();
}

void Control::raise_to_front() {
    if (Node* p = parent()) {
        if (p->child(p->child_count() - 1) != this) p->move_child(this, -1);
    }
}

// --- focus ----------------------------------------------------------------------

void Control::set_focus_mode(FocusMode m) {
    _focus_mode = m;
    // A control that can no longer take focus must not remain its owner.
    if (m == FocusMode::NONE && has_focus()) release_focus();
}

bool Control::has_focus() const { return _gui && _gui->focus_owner() == this; }

void Control::grab_focus() {
    // A request outside a tree or with focus mode NONE is ignored without notice.
    if (_focus_mode == FocusMode::NONE || !_gui) return;
    _gui->set_focus(this);
}

void Control::release_focus() {
    // has_focus is true only with a Gui, so _gui needs no check of its own.
    if (has_focus()) _gui->set_focus(nullptr);
}

bool Control::is_hovered() const { return _gui && _gui->hovered() == this; }

void Control::accept_event() {
    if (_gui) _gui->accept_current_event();
}

// --- theme ----------------------------------------------------------------------

void Control::set_theme(ThemeRef t) {
    _theme = std::move(t);
    propagate_theme_changed();
}

void Control::set_theme_type_variation(std::string v) {
    if (v == _variation) return;
    _variation = std::move(v);
    propagate_theme_changed();
}

// The walk also enters children with a theme of their own, because lookup goes on to the
// ancestors' themes for names theirs lacks. It stops at a child that is not a Control, just as
// parent_control ends the upward search there.
void Control::propagate_theme_changed() {
    _theme_changed();
    theme_changed.emit();
    queue_redraw();
    update_minimum_size();
    for (int i = 0, n = child_count(); i < n; ++i)
        if (auto* c = dynamic_cast<Control*>(child(i))) c->propagate_theme_changed();
}

// Stores v under the empty type, which is the key lookup asks _overrides for; name and v are the
// parameters of the method that uses the macro. Only this control is refreshed, since lookup does
// not read the overrides of ancestors.
#define UI_OVERRIDE(fn, setter)                                                                                     \
    if (!_overrides) _overrides = std::make_unique<Theme>();                                                        \
    _overrides->setter("", name, v);                                                                                \
    _theme_changed();                                                                                               \
    queue_redraw();                                                                                                 \
    update_minimum_size();

void Control::add_theme_stylebox_override(std::string_view name, StyleBoxRef v) { UI_OVERRIDE(s, set_stylebox) }
void Control::add_theme_color_override(std::string_view name, Color v) { UI_OVERRIDE(c, set_color) }
void Control::add_theme_constant_override(std::string_view name, int v) { UI_OVERRIDE(k, set_constant) }
void Control::add_theme_font_size_override(std::string_view name, float v) { UI_OVERRIDE(z, set_font_size) }
void Control::add_theme_font_override(std::string_view name, std::shared_ptr<Font> v) { UI_OVERRIDE(f, set_font) }
void Control::add_theme_icon_override(std::string_view name, std::shared_ptr<Texture> v) { UI_OVERRIDE(i, set_icon) }
#undef UI_OVERRIDE

// Returns the nearest theme set on this control or above it. Null means none was set; the default
// theme is not substituted.
ThemeRef Control::find_theme() const {
    for (const Control* c = this; c; c = c->parent_control())
        if (c->_theme) return c->_theme;
    return nullptr;
}

void Control::remove_theme_overrides() {
    _overrides.reset();
    propagate_theme_changed();
}

namespace {
// The types one theme is asked, in order (a variation, its bases, the class and its base).
int type_chain(const Theme& th, std::string_view variation, std::string_view cls, std::string_view base,
               std::string_view* out) {
    int n = 0;
    std::string_view v = variation;
    // The limit of five ends the walk even if variations name each other in a circle. With the
    // class and its base that makes seven entries at most, which fit the caller's array of eight.
    while (!v.empty() && n < 5) {
        out[n++] = v;
        v = th.variation_base(v);
    }
    if (!variation.empty() && variation == cls) return n; // an explicit type replaces the class chain
    if (!cls.empty()) out[n++] = cls;
    if (!base.empty()) out[n++] = base;
    return n;
}
} // namespace

// Tries the whole type chain in one theme before moving to the next ancestor. For a CheckBox, a
// "Button" entry in its parent's theme therefore wins over a "CheckBox" entry in the
// grandparent's. out is written only on a hit, so callers can preset it with their fallback.
template <class T, class Find>
bool Control::lookup(std::string_view name, std::string_view type, Find find, T& out) const {
    // Overrides carry no type, so a query that names one passes them by.
    if (type.empty() && _overrides) {
        if (auto* p = find(*_overrides, std::string_view(""), name)) {
            out = *p;
            return true;
        }
    }
    // An explicit type serves as both variation and class, which makes type_chain follow its bases
    // and leave this control's own class out.
    std::string_view variation = type.empty() ? std::string_view(_variation) : type;
    std::string_view cls = type.empty() ? theme_class() : type;
    std::string_view base = type.empty() ? theme_base_class() : std::string_view();
    std::string_view chain[8];
    for (const Control* c = this; c; c = c->parent_control()) {
        if (!c->_theme) continue;
        int n = type_chain(*c->_theme, variation, cls, base, chain);
        for (int i = 0; i < n; ++i)
            if (auto* p = find(*c->_theme, chain[i], name)) {
                out = *p;
                return true;
            }
    }
    const Theme& def = *Theme::get_default();
    int n = type_chain(def, variation, cls, base, chain);
    for (int i = 0; i < n; ++i)
        if (auto* p = find(def, chain[i], name)) {
            out = *p;
            return true;
        }
    return false;
}

// Does not return null: a miss or a stored null yields one shared empty style, so callers such as
// Button::_draw can use the result unchecked.
StyleBoxRef Control::get_theme_stylebox(std::string_view name, std::string_view type) const {
    static const StyleBoxRef empty = std::make_shared<StyleBoxEmpty>();
    StyleBoxRef out;
    if (lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_stylebox(ty, n); }, out) && out)
        return out;
    return empty;
}

// A miss gives opaque white; has_theme_color tells it apart from a white that was set.
Color Control::get_theme_color(std::string_view name, std::string_view type) const {
    Color out(1, 1, 1, 1);
    lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_color(ty, n); }, out);
    return out;
}

// A miss gives 0, so a container whose theme has no "separation" leaves no gaps.
int Control::get_theme_constant(std::string_view name, std::string_view type) const {
    int out = 0;
    lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_constant(ty, n); }, out);
    return out;
}

// Sizes of 0 or less count as unset. The default sizes are asked only after lookup has searched
// every theme, so a typed entry in the default theme wins over the default size of a nearer one.
float Control::get_theme_font_size(std::string_view name, std::string_view type) const {
    float out = 0.0f;
    if (lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_font_size(ty, n); }, out) &&
        out > 0.0f)
        return out;
    for (const Control* c = this; c; c = c->parent_control())
        if (c->_theme && c->_theme->default_font_size() > 0.0f) return c->_theme->default_font_size();
    return Theme::get_default()->default_font_size();
}

// Follows the same order as get_theme_font_size, with Font::default_font() as the last resort.
std::shared_ptr<Font> Control::get_theme_font(std::string_view name, std::string_view type) const {
    std::shared_ptr<Font> out;
    if (lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_font(ty, n); }, out) && out)
        return out;
    for (const Control* c = this; c; c = c->parent_control())
        if (c->_theme && c->_theme->default_font()) return c->_theme->default_font();
    if (auto& f = Theme::get_default()->default_font()) return f;
    return Font::default_font();
}

// Null means no icon was found, which is how CheckBox and CheckButton know to draw their own mark.
std::shared_ptr<Texture> Control::get_theme_icon(std::string_view name, std::string_view type) const {
    std::shared_ptr<Texture> out;
    lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_icon(ty, n); }, out);
    return out;
}

// A stored null style counts as absent here. The search includes the default theme, so true does
// not mean that this control or an ancestor set it.
bool Control::has_theme_stylebox(std::string_view name, std::string_view type) const {
    StyleBoxRef out;
    return lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_stylebox(ty, n); }, out) && out;
}
bool Control::has_theme_color(std::string_view name, std::string_view type) const {
    Color out;
    return lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_color(ty, n); }, out);
}
bool Control::has_theme_constant(std::string_view name, std::string_view type) const {
    int out = 0;
    return lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_constant(ty, n); }, out);
}
bool Control::has_theme_icon(std::string_view name, std::string_view type) const {
    std::shared_ptr<Texture> out;
    return lookup(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.find_icon(ty, n); }, out) && out;
}

} // namespace eng
