// VBoxContainer: a column of children.
#pragma once
#include "engine/ui/box_container.hpp"

namespace eng {

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "") : BoxContainer(true, std::move(name)) {}
};

} // namespace eng
