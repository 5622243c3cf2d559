// Separator: a themed line ("separator" style) with room around it
// ("separation" constant); HSeparator and VSeparator pick the direction.
#pragma once
#include "engine/ui/control.hpp"

namespace eng {

class Separator : public Control {
public:
    explicit Separator(bool vertical, std::string name = "");
    bool is_vertical() const { return _vertical; }

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return _vertical ? "VSeparator" : "HSeparator"; }

protected:
    void _draw() override;

private:
    bool _vertical;
};


} // namespace eng
