// Container: a control that places its child controls itself (on a sort
// pass after its size, its children or their minimum sizes changed).
#pragma once
#include "engine/ui/control.hpp"

namespace eng {

class Container : public Control {
public:
    explicit Container(std::string name = "");

    // Asks for a sort in the next layout pass.
    void queue_sort();
    // Places a child in a rectangle by its size flags and minimum size.
    void fit_child_in_rect(Control* child, const Rect2& r);

    Signal<> pre_sort_children;
    Signal<> sort_children;

    std::string_view theme_class() const override { return "Container"; }

protected:
    friend class Gui;
    // Sets the children's rectangles; the base keeps them where they are.
    virtual void _sort_children() {}
    void _children_changed() override;
    // The visible child controls that take part in layout, in order.
    void layout_children(std::vector<Control*>& out) const;
    void run_sort();
};

} // namespace eng
