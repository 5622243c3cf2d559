// Slider: a grabber dragged along a track; the value follows the pointer
// while dragging, and drag_ended tells when it was let go.
#pragma once
#include "engine/ui/range.hpp"

namespace eng {

class Slider : public Range {
public:
    explicit Slider(bool vertical, std::string name = "");

    bool is_vertical() const { return _vertical; }
    bool is_editable() const { return _editable; }
    void set_editable(bool on) { _editable = on; queue_redraw(); }
    // The wheel moves it by one step.
    void set_scrollable(bool on) { _scrollable = on; }
    bool is_dragging() const { return _dragging; }

    Signal<> drag_started;
    // Whether the value changed during the drag.
    Signal<bool> drag_ended;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return _vertical ? "VSlider" : "HSlider"; }
    std::string_view theme_base_class() const override { return "Slider"; }

protected:
    void _draw() override;
    void _gui_input(InputEvent& e) override;
    void _gui_cancel() override;
    void _hover_changed(bool) override { queue_redraw(); }

private:
    float grabber_size() const;
    void set_from_pointer(glm::vec2 local);
    void end_drag();

    bool _vertical;
    bool _editable = true, _scrollable = true;
    bool _dragging = false;
    double _drag_start_value = 0.0;
    int _drag_touch = -1;
};

} // namespace eng
