// HBoxContainer: a row of children.
#pragma once
#include "engine/ui/box_container.hpp"

namespace eng {

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "") : BoxContainer(false, std::move(name)) {}
};

} // namespace eng
