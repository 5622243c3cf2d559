// ScrollContainer: shows part of a larger child, scrolled by its bars, the
// wheel, or a finger dragging anywhere over it (taking the touch over from
// the child it started on once it moved past a small dead zone).
#pragma once
#include "engine/ui/container.hpp"
#include "engine/ui/scroll_bar.hpp"

namespace eng {

class ScrollContainer : public Container {
public:
    // AUTO shows the bar when needed; NEVER scrolls without showing one.
    enum class ScrollMode { DISABLED, AUTO, ALWAYS, NEVER };

    explicit ScrollContainer(std::string name = "");

    ScrollMode horizontal_scroll_mode() const { return _hmode; }
    ScrollMode vertical_scroll_mode() const { return _vmode; }
    void set_horizontal_scroll_mode(ScrollMode m);
    void set_vertical_scroll_mode(ScrollMode m);

    float scroll_horizontal() const { return float(_hbar->value()); }
    float scroll_vertical() const { return float(_vbar->value()); }
    void set_scroll_horizontal(float px);
    void set_scroll_vertical(float px);
    // Scrolls so a descendant is fully visible.
    void ensure_control_visible(Control* c);
    ScrollBar* h_scroll_bar() const { return _hbar; }
    ScrollBar* v_scroll_bar() const { return _vbar; }
    // The pointer must move this far before a touch drag scrolls.
    void set_scroll_deadzone(float px) { _deadzone = px; }
    bool is_drag_scrolling() const { return _dragging; }

    Signal<> scroll_started;
    Signal<> scroll_ended;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "ScrollContainer"; }

protected:
    void _sort_children() override;
    void _children_changed() override;
    void _draw() override;
    void _gui_input(InputEvent& e) override;
    bool intercepts_child_input() const override { return true; }
    bool _gui_child_input(InputEvent& e, Control* target) override;
    void _gui_cancel() override;

private:
    void content_children(std::vector<Control*>& out) const;
    bool wheel(int button, float factor);
    // Shared by direct and intercepted pointer events; true once dragging.
    bool track_drag(InputEvent& e);
    void place_content();

    ScrollBar* _hbar = nullptr;
    ScrollBar* _vbar = nullptr;
    ScrollMode _hmode = ScrollMode::AUTO, _vmode = ScrollMode::AUTO;
    bool _reordering = false;
    float _deadzone = 8.0f;
    bool _candidate = false, _dragging = false;
    int _drag_finger = -1; // -1 = the (maybe emulated) mouse
    glm::vec2 _press{0.0f}, _last{0.0f};
};

} // namespace eng
