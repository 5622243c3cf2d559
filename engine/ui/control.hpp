// Control: the base of every interface element. A rectangle placed by
// anchors and offsets (or by its container), with minimum sizes, size flags,
// scale about a pivot, themed looks, a mouse filter, focus and a tooltip.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/rect2.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/theme.hpp"

namespace eng {

class Gui;
class Container;

enum class MouseFilter { STOP, PASS, IGNORE };
// NONE: never takes keyboard focus; CLICK: by pointer press or code; ALL: also by Tab.
enum class FocusMode { NONE, CLICK, ALL };
enum class CursorShape { ARROW, IBEAM, POINTING_HAND, MOVE, CROSS, WAIT, FORBIDDEN, HSIZE, VSIZE, DRAG };
enum class HAlignment { LEFT, CENTER, RIGHT };
enum class VAlignment { TOP, CENTER, BOTTOM };

// How a container places a child along an axis.
enum SizeFlags : int {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_EXPAND_FILL = 3,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
};

enum class LayoutPreset {
    TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT,
    CENTER_LEFT, CENTER_TOP, CENTER_RIGHT, CENTER_BOTTOM, CENTER,
    LEFT_WIDE, TOP_WIDE, RIGHT_WIDE, BOTTOM_WIDE, VCENTER_WIDE, HCENTER_WIDE,
    FULL_RECT,
};

class Control : public CanvasItem {
public:
    explicit Control(std::string name = "");
    ~Control() override;

    // Placement relative to the parent control (or the layer's view):
    // each edge is anchor x parent size + offset.
    float anchor(Side s) const { return _anchor[s]; }
    float offset(Side s) const { return _offset[s]; }
    void set_anchor(Side s, float a, bool keep_offset = false);
    void set_offset(Side s, float o);
    void set_anchors_preset(LayoutPreset p, bool keep_offsets = false);
    // Anchors and offsets together, so the control fills the preset's area
    // (with `margin` kept from the edges where the preset touches them).
    void set_anchors_and_offsets_preset(LayoutPreset p, float margin = 0.0f);

    glm::vec2 position() const { return _pos; }
    glm::vec2 size() const { return _size; }
    Rect2 rect() const { return Rect2(_pos, _size); }
    void set_position(glm::vec2 p);
    void set_size(glm::vec2 s);
    void set_rect(const Rect2& r);
    // Shrinks to the combined minimum size.
    void reset_size() { set_size(glm::vec2(0.0f)); }
    glm::vec2 global_position() const;
    void set_global_position(glm::vec2 p);
    Rect2 global_rect() const;
    // The rectangle on the screen (through layer and camera).
    Rect2 screen_rect() const;

    glm::vec2 scale() const { return _scale; }
    void set_scale(glm::vec2 s);
    glm::vec2 pivot_offset() const { return _pivot; }
    void set_pivot_offset(glm::vec2 p);
    float rotation() const { return _rotation; }
    void set_rotation(float r);
    glm::mat3 get_transform() const override;
    // Control-local to screen and back (every ancestor, the layer and camera).
    glm::mat3 screen_transform() const { return get_global_transform_with_canvas(); }
    glm::vec2 to_local_from_screen(glm::vec2 screen_point) const;

    // Minimum sizes: the custom one, the content's, and the larger of both.
    glm::vec2 custom_minimum_size() const { return _custom_min; }
    void set_custom_minimum_size(glm::vec2 s);
    virtual glm::vec2 get_minimum_size() const { return glm::vec2(0.0f); }
    glm::vec2 get_combined_minimum_size() const;
    // Content changed so the minimum size may have: containers relayout.
    void update_minimum_size();

    int size_flags_horizontal() const { return _hflags; }
    int size_flags_vertical() const { return _vflags; }
    void set_size_flags_horizontal(int f);
    void set_size_flags_vertical(int f);
    float stretch_ratio() const { return _stretch; }
    void set_stretch_ratio(float r);

    // Pointer and keyboard.
    MouseFilter mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter f) { _mouse_filter = f; }
    FocusMode focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode m);
    bool has_focus() const;
    void grab_focus();
    void release_focus();
    bool is_hovered() const;
    // Marks the event being delivered as consumed.
    void accept_event();

    const std::string& tooltip_text() const { return _tooltip; }
    void set_tooltip_text(std::string t) { _tooltip = std::move(t); }
    // The tooltip at a local point (controls with parts override it).
    virtual std::string get_tooltip(glm::vec2 /*local*/) const { return _tooltip; }
    // A control to show as the tooltip instead of the themed text panel.
    virtual std::unique_ptr<Control> make_custom_tooltip(const std::string& /*text*/) const { return nullptr; }
    CursorShape default_cursor_shape() const { return _cursor; }
    void set_default_cursor_shape(CursorShape c) { _cursor = c; }
    virtual CursorShape get_cursor_shape(glm::vec2 /*local*/) const { return _cursor; }

    // Whether a local point is inside (the rectangle by default).
    virtual bool has_point(glm::vec2 local) const;
    // Whether a screen point is inside, through the full transform.
    bool has_screen_point(glm::vec2 screen_point) const { return has_point(to_local_from_screen(screen_point)); }

    // Drawn last among its siblings.
    void raise_to_front();

    bool clip_contents() const { return clip_children(); }
    void set_clip_contents(bool on) { set_clip_children(on); queue_redraw(); }
    Rect2 get_clip_rect() const override { return Rect2(glm::vec2(0.0f), _size); }

    // Theme: the theme this control (and its subtree) uses, the type
    // variation it looks itself up by, and per-control overrides.
    const ThemeRef& theme() const { return _theme; }
    void set_theme(ThemeRef t);
    const std::string& theme_type_variation() const { return _variation; }
    void set_theme_type_variation(std::string v);
    void add_theme_stylebox_override(std::string_view name, StyleBoxRef s);
    void add_theme_color_override(std::string_view name, Color c);
    void add_theme_constant_override(std::string_view name, int v);
    void add_theme_font_size_override(std::string_view name, float size);
    void add_theme_font_override(std::string_view name, std::shared_ptr<Font> f);
    void add_theme_icon_override(std::string_view name, std::shared_ptr<Texture> t);
    void remove_theme_overrides();
    // The theme of the nearest control (this or an ancestor) that carries one.
    ThemeRef find_theme() const;

    // Lookups: override, then the variation, then the control's own type and
    // its base type, in the nearest ancestor's theme and then the default
    // theme. `type` names another type to look up instead.
    StyleBoxRef get_theme_stylebox(std::string_view name, std::string_view type = {}) const;
    Color get_theme_color(std::string_view name, std::string_view type = {}) const;
    int get_theme_constant(std::string_view name, std::string_view type = {}) const;
    float get_theme_font_size(std::string_view name, std::string_view type = {}) const;
    std::shared_ptr<Font> get_theme_font(std::string_view name, std::string_view type = {}) const;
    std::shared_ptr<Texture> get_theme_icon(std::string_view name, std::string_view type = {}) const;
    bool has_theme_stylebox(std::string_view name, std::string_view type = {}) const;
    bool has_theme_color(std::string_view name, std::string_view type = {}) const;
    bool has_theme_constant(std::string_view name, std::string_view type = {}) const;
    bool has_theme_icon(std::string_view name, std::string_view type = {}) const;

    // The theme type of the class, and the one it falls back to.
    virtual std::string_view theme_class() const { return "Control"; }
    virtual std::string_view theme_base_class() const { return ""; }

    // Text-editing controls (keys go to them; movement keys are left alone).
    virtual bool is_text_input() const { return false; }

    Control* parent_control() const;
    // The interface of this control's tree (null outside a tree).
    Gui* gui() const;

    Signal<> resized;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> minimum_size_changed;
    Signal<> theme_changed;
    // Every pointer or key event delivered to this control (local position),
    // before the control handles it itself; accept_event() stops it.
    Signal<InputEvent&> gui_input;

protected:
    friend class Gui;
    friend class Container;

    // The event in local coordinates; set e.handled or call accept_event().
    virtual void _gui_input(InputEvent& /*e*/) {}
    // The pointer or touch this control captured was taken by another
    // control (a scroll container that started a drag).
    virtual void _gui_cancel() {}
    // Ancestors that return true here see pointer events meant for their
    // descendants first (in their local coordinates) and may take them by
    // returning true from _gui_child_input.
    virtual bool intercepts_child_input() const { return false; }
    virtual bool _gui_child_input(InputEvent& /*e*/, Control* /*target*/) { return false; }

    virtual void _resized() {}
    virtual void _theme_changed() {}
    virtual void _hover_changed(bool /*hovered*/) {}
    virtual void _focus_changed(bool /*focused*/) {}
    virtual void _visibility_changed() {}
    // The layer's view size changed (for top-level controls and those that ask).
    virtual void _viewport_resized() {}

    // Subclasses that override these must call the Control versions (they
    // register the control with its Gui).
    void _enter_tree() override;
    void _exit_tree() override;

    // The size of what anchors are relative to.
    glm::vec2 parent_area_size() const;
    // Places the control from its anchors and offsets (grown to its minimum).
    void apply_anchors();
    void queue_layout();

private:
    void set_rect_internal(glm::vec2 pos, glm::vec2 size);
    void compute_offsets_from_rect(glm::vec2 pos, glm::vec2 size);
    void on_visibility();
    void propagate_theme_changed();
    template <class T, class Find> bool lookup(std::string_view name, std::string_view type, Find find, T& out) const;
    void notify_parent_min_changed();

    float _anchor[4] = {0, 0, 0, 0};
    float _offset[4] = {0, 0, 0, 0};
    glm::vec2 _pos{0.0f}, _size{0.0f};
    glm::vec2 _scale{1.0f}, _pivot{0.0f};
    float _rotation = 0.0f;
    glm::vec2 _custom_min{0.0f};
    mutable glm::vec2 _min_cache{0.0f};
    mutable bool _min_valid = false;
    int _hflags = SIZE_FILL, _vflags = SIZE_FILL;
    float _stretch = 1.0f;
    MouseFilter _mouse_filter = MouseFilter::STOP;
    FocusMode _focus_mode = FocusMode::NONE;
    CursorShape _cursor = CursorShape::ARROW;
    std::string _tooltip;
    ThemeRef _theme;
    std::string _variation;
    std::unique_ptr<Theme> _overrides;
    glm::vec2 _last_parent_size{-1.0f};
    bool _layout_queued = false;
    bool _sort_queued = false;
    Gui* _gui = nullptr;
};

} // namespace eng
