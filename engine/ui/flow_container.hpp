// FlowContainer: children in a row that wraps onto new lines when full
// (or, vertical, in columns that wrap).
#pragma once
#include "engine/ui/container.hpp"

namespace eng {

class FlowContainer : public Container {
public:
    explicit FlowContainer(bool vertical = false, std::string name = "");
    bool is_vertical() const { return _vertical; }
    int line_count() const { return _lines; }

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return _vertical ? "VFlowContainer" : "HFlowContainer"; }
    std::string_view theme_base_class() const override { return "FlowContainer"; }

protected:
    void _sort_children() override;
    void _resized() override { update_minimum_size(); }

private:
    // Places (or only measures) the children; returns the extent across lines.
    float flow(bool place);
    bool _vertical;
    int _lines = 0;
    mutable float _extent = 0.0f;
};

} // namespace eng
