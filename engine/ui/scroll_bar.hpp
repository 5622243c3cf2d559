// ScrollBar: a track with a grabber whose length is the shown page of the
// range; drag the grabber, press the track to page, or turn the wheel.
#pragma once
#include "engine/ui/range.hpp"

namespace eng {

class ScrollBar : public Range {
public:
    explicit ScrollBar(bool vertical, std::string name = "");
    bool is_vertical() const { return _vertical; }
    // How far one wheel step moves (0 = an eighth of the page).
    void set_custom_step(double s) { _custom_step = s; }
    double wheel_step() const;

    Signal<> scrolling;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return _vertical ? "VScrollBar" : "HScrollBar"; }
    std::string_view theme_base_class() const override { return "ScrollBar"; }

    // The grabber's rectangle at the current value.
    Rect2 grabber_rect() const;

protected:
    void _draw() override;
    void _gui_input(InputEvent& e) override;
    void _gui_cancel() override { _drag = false; queue_redraw(); }
    void _hover_changed(bool) override { queue_redraw(); }

private:
    bool _vertical;
    double _custom_step = 0.0;
    bool _drag = false;
    float _drag_grab = 0.0f;
};

} // namespace eng
