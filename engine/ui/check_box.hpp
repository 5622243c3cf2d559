// CheckBox: a toggle button with a tick box before its text (theme icons
// "checked"/"unchecked" when present, else a drawn box and tick).
#pragma once
#include "engine/ui/button.hpp"

namespace eng {

class CheckBox : public Button {
public:
    explicit CheckBox(std::string text = "", std::string name = "");
    std::string_view theme_class() const override { return "CheckBox"; }
    std::string_view theme_base_class() const override { return "Button"; }

protected:
    void _draw() override;
    float content_left_reserve() const override;

private:
    float box_size() const;
};

} // namespace eng
