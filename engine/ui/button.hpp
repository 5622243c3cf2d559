// Button: a themed push (or toggle) button with text and an optional icon.
// Each state draws its own style (normal, hover, pressed, hover_pressed,
// disabled, and focus on top) and font colour.
#pragma once
#include <memory>
#include <string>

#include "engine/canvas/texture.hpp"
#include "engine/ui/base_button.hpp"

namespace eng {

class Button : public BaseButton {
public:
    explicit Button(std::string text = "", std::string name = "");

    const std::string& text() const { return _text; }
    void set_text(std::string t);
    const std::shared_ptr<Texture>& icon() const { return _icon; }
    void set_icon(std::shared_ptr<Texture> t);
    // No face drawn (owners that paint their own).
    bool is_flat() const { return _flat; }
    void set_flat(bool on) { _flat = on; queue_redraw(); }
    HAlignment text_alignment() const { return _align; }
    void set_text_alignment(HAlignment a) { _align = a; queue_redraw(); }
    // Cuts text that does not fit instead of growing the minimum width.
    void set_clip_text(bool on) { _clip = on; update_minimum_size(); queue_redraw(); }
    // The icon is scaled to fit the button's height.
    void set_expand_icon(bool on) { _expand_icon = on; update_minimum_size(); queue_redraw(); }

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "Button"; }

    // The style and font colour names of a draw mode.
    static const char* style_name(DrawMode m);
    static const char* font_color_name(DrawMode m);

protected:
    void _draw() override;
    // Space a subclass keeps free on the left and right of the content.
    virtual float content_left_reserve() const { return 0.0f; }
    virtual float content_right_reserve() const { return 0.0f; }
    StyleBoxRef current_style() const;
    Rect2 content_rect() const;

private:
    std::string _text;
    std::shared_ptr<Texture> _icon;
    bool _flat = false, _clip = false, _expand_icon = false;
    HAlignment _align = HAlignment::CENTER;
};

} // namespace eng
