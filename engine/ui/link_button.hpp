// LinkButton: underlined text that acts as a button; with an address set it
// opens it in the browser (web addresses only).
#pragma once
#include <string>

#include "engine/ui/base_button.hpp"

namespace eng {

class LinkButton : public BaseButton {
public:
    explicit LinkButton(std::string text = "", std::string name = "");

    const std::string& text() const { return _text; }
    void set_text(std::string t);
    const std::string& uri() const { return _uri; }
    void set_uri(std::string u) { _uri = std::move(u); }

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "LinkButton"; }

protected:
    void _draw() override;
    void _pressed() override;

private:
    std::string _text, _uri;
};

} // namespace eng
