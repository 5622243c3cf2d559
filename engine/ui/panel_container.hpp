// PanelContainer: draws its "panel" style and fits every child inside the
// style's content margins.
#pragma once
#include "engine/ui/container.hpp"

namespace eng {

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = "");
    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "PanelContainer"; }

protected:
    void _sort_children() override;
    void _draw() override;
};

} // namespace eng
