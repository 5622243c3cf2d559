// TextureButton: a button drawn from pictures, one per state (hover falls
// back to normal, pressed-while-hovered to pressed, focus to hover).
#pragma once
#include <memory>

#include "engine/canvas/texture.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/texture_rect.hpp"

namespace eng {

class TextureButton : public BaseButton {
public:
    explicit TextureButton(std::string name = "");

    void set_texture_normal(std::shared_ptr<Texture> t) { _normal = std::move(t); update_minimum_size(); queue_redraw(); }
    void set_texture_pressed(std::shared_ptr<Texture> t) { _pressed_tex = std::move(t); queue_redraw(); }
    void set_texture_hover(std::shared_ptr<Texture> t) { _hover = std::move(t); queue_redraw(); }
    void set_texture_disabled(std::shared_ptr<Texture> t) { _disabled_tex = std::move(t); queue_redraw(); }
    void set_texture_focused(std::shared_ptr<Texture> t) { _focused = std::move(t); queue_redraw(); }
    // Without it the normal picture's size is the minimum size.
    void set_ignore_texture_size(bool on) { _ignore = on; update_minimum_size(); }
    void set_stretch_mode(TextureRect::StretchMode m) { _stretch = m; queue_redraw(); }

    // The picture shown in the current state.
    std::shared_ptr<Texture> current_texture() const;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "TextureButton"; }

protected:
    void _draw() override;

private:
    std::shared_ptr<Texture> _normal, _pressed_tex, _hover, _disabled_tex, _focused;
    bool _ignore = false;
    TextureRect::StretchMode _stretch = TextureRect::StretchMode::SCALE;
};

} // namespace eng
