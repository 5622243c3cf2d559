// Gui: the interface of one scene tree. Runs the layout pass before drawing,
// routes pointer, touch and key events to controls (installed as the tree's
// gui_input_hook), keeps focus, hover, per-pointer and per-finger capture,
// popups and hover tooltips.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace eng {

class SceneTree;
class CanvasLayer;
class Popup;
struct InputEvent;

class Gui : public Lifetime {
public:
    // The tree's interface, made and installed on first use.
    static Gui* of(SceneTree* tree);
    // The tree's interface if it has one.
    static Gui* find(const SceneTree* tree);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    SceneTree& tree() const { return *_tree; }

    // Runs pending sorts and anchor placement (also done before each draw
    // and before each event).
    void update_layout();
    bool layout_pending() const { return !_queue.empty(); }

    // The interface phase of input: what the tree's hook calls.
    void input(InputEvent& e);
    void accept_current_event() { _accepted = true; }

    // Queries.
    Control* focus_owner() const { return _focus.get(); }
    void set_focus(Control* c);
    // A text field has the keyboard focus.
    bool is_typing() const;
    Control* hovered() const { return _hover.get(); }
    Control* mouse_capture() const { return _capture.get(); }
    Control* touch_capture(int index) const;
    // The topmost control at a screen point that takes pointer events.
    Control* control_at(glm::vec2 screen_point) const;
    // The cursor the hovered control asks for.
    CursorShape cursor_shape() const;

    // Popups are drawn on a layer above everything else; a press outside the
    // topmost one closes it and is swallowed.
    CanvasLayer* popup_layer();
    void push_popup(Popup* p);
    void remove_popup(Popup* p);
    Popup* top_popup() const;

    // Hover tooltips, shown after the pointer rests this long (real seconds).
    void set_tooltip_delay(double seconds) { _tooltip_delay = seconds; }
    double tooltip_delay() const { return _tooltip_delay; }
    Control* tooltip() const { return _tooltip.get(); }
    void hide_tooltip();

    // The layer view changed size (screen size change).
    Signal<glm::vec2> viewport_resized;
    Signal<Control*> focus_changed;

private:
    friend class Control;
    friend class Container;
    explicit Gui(SceneTree& tree);

    void add_control(Control* c);
    void remove_control(Control* c);
    void control_visibility_changed(Control* c);
    void queue(Control* c);
    void frame_tick();

    Control* hit(Control* c, glm::vec2 sp, const glm::mat3& parent_xf) const;
    void collect_roots(Node* n, int layer, std::vector<std::pair<int, Control*>>& out) const;
    void collect_all_roots(Node* n, std::vector<std::pair<int, Control*>>& out) const;
    bool deliver(Control* target, InputEvent& e, bool pointer);
    bool intercept(Control* target, InputEvent& e, int touch_index);
    void set_hover(Control* c);
    void update_tooltip(double dt);
    void show_tooltip();
    void drop_if_inside(Handle<Control>& h, Control* gone);
    bool press_outside_popup(glm::vec2 sp);
    void focus_step(bool forward);

    SceneTree* _tree;
    std::vector<Control*> _top; // controls whose parent is not a control
    mutable std::vector<Control*> _roots; // the same in tree order
    mutable bool _roots_dirty = true;
    std::vector<Handle<Control>> _queue;
    bool _in_layout = false;
    glm::vec2 _last_view{-1.0f};

    Handle<Control> _focus, _hover, _capture;
    int _capture_mask = 0;
    std::map<int, Handle<Control>> _touch;
    bool _accepted = false;

    std::vector<Handle<Popup>> _popups;
    Handle<CanvasLayer> _popup_layer;

    double _tooltip_delay = 0.5;
    double _tooltip_timer = 0.0;
    Handle<Control> _tooltip;
    Handle<Control> _tooltip_owner;
    std::string _tooltip_text;
    glm::vec2 _mouse{0.0f};
};

} // namespace eng
