// HSlider: a horizontal slider.
#pragma once
#include "engine/ui/slider.hpp"

namespace eng {

class HSlider : public Slider {
public:
    explicit HSlider(std::string name = "") : Slider(false, std::move(name)) {}
};

} // namespace eng
