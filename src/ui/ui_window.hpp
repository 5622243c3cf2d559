// UiWindow: the base of every game window. A themed panel with a title bar
// (icon, upper-case title, grip, close button), an optional tab strip and a
// content box the subclass fills; open and close tweens; dragging by the
// title bar with the mouse or a finger; the position remembered per window id.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/signal.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/panel_container.hpp"

namespace eng {
class BoxContainer;
class Label;
class TabBar;
struct InputEvent;
} // namespace eng

namespace tol {

class Game;
class UIManager;

class UiWindow : public eng::PanelContainer {
  public:
    UiWindow();
    ~UiWindow() override;

    // Set by the subclass's constructor.
    std::string title = "Window";
    bool big = true;
    std::vector<std::string> tab_names;
    glm::vec2 window_size{360.0f, 240.0f};
    std::string icon_id;

    // Set by the window manager before the window enters the tree.
    UIManager* ui = nullptr;
    Game* game = nullptr;
    std::string window_id;

    // Built by the base.
    eng::BoxContainer* content = nullptr;
    eng::TabBar* tabs = nullptr;
    eng::Label* title_label = nullptr;
    eng::PanelContainer* title_bar = nullptr;
    // The title icon, or null when the accent bar stands in for it.
    eng::Control* title_icon = nullptr;

    bool is_open = false;
    bool dragged = false;

    eng::Signal<> closed;
    eng::Signal<int> tab_changed;
    // Raised above its siblings (the manager keeps its stack in step).
    eng::Signal<> brought_to_front;

    void open_window();
    void close_window();
    void refresh();
    void center();
    void bring_to_front();
    // Switches the tab strip to tab i; nothing without tabs or past the last one.
    void show_tab(int i);
    // Places the window at its saved fraction (unless a drag runs) and keeps it inside its parent.
    void clamp_to_parent();
    void reset_window_positions();
    // Clears every saved position; the given windows forget theirs and the visible ones centre.
    static void reset_positions(const std::vector<UiWindow*>& windows);
    // Test hooks of --open=: the bag shows its first item's details, the
    // character window a sample tooltip. Windows without them do nothing.
    virtual void select_first() {}
    virtual void demo_tooltip() {}

    std::optional<glm::vec2> saved_fraction() const { return _saved; }
    bool dragging() const { return _mouse_drag || _touch_index >= 0; }
    // The open or close tween while it runs.
    const eng::TweenRef& animation() const { return _anim; }

    void _ready() override;
    void _process(double delta) override;

  protected:
    virtual void _build(eng::BoxContainer* /*c*/) {}
    virtual void _refresh() {}
    virtual void _on_tab(int /*idx*/) { _refresh(); }
    virtual void _tick(double /*delta*/) {}
    virtual void _on_opened() {}
    virtual void _on_closed() {}

    void _gui_input(eng::InputEvent& e) override;

  private:
    void build();
    void animate(float to_scale, float to_alpha, double scale_time, double alpha_time, eng::Ease ease);
    void title_input(eng::InputEvent& e);
    glm::vec2 to_parent(glm::vec2 title_local) const;
    void drag_to(glm::vec2 parent_point);
    void store_position();
    void start_drag_test(glm::vec2 d);
    void drag_test_step();

    bool _built = false;
    bool _mouse_drag = false;
    glm::vec2 _grab{0.0f};
    int _touch_index = -1;
    eng::TweenRef _anim;
    std::optional<glm::vec2> _saved;

    // The --drag-window run: wait, press, six motions, release, report.
    struct DragTest {
        glm::vec2 d{0.0f};
        glm::vec2 start{0.0f};
        double wait = -1.0;
        int step = -1;
    };
    std::vector<DragTest> _drag_tests;
};

} // namespace tol
