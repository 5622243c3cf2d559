// CheckButton: a toggle button with an on/off switch after its text.
#pragma once
#include "engine/ui/button.hpp"

namespace eng {

class CheckButton : public Button {
public:
    explicit CheckButton(std::string text = "", std::string name = "");
    std::string_view theme_class() const override { return "CheckButton"; }
    std::string_view theme_base_class() const override { return "Button"; }

protected:
    void _draw() override;
    float content_right_reserve() const override;

private:
    glm::vec2 switch_size() const;
};

} // namespace eng
