// Theme: styles, colours, constants, font sizes, fonts and icons per control
// type, plus named type variations that fall back to a base type.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/font.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/color.hpp"
#include "engine/ui/style_box.hpp"

namespace eng {

class Theme {
public:
    Theme() = default;
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // The built-in look every control falls back to (a neutral dark style).
    static std::shared_ptr<Theme> get_default();

    void set_stylebox(std::string_view type, std::string_view name, StyleBoxRef s);
    void set_color(std::string_view type, std::string_view name, Color c);
    void set_constant(std::string_view type, std::string_view name, int v);
    void set_font_size(std::string_view type, std::string_view name, float size);
    void set_font(std::string_view type, std::string_view name, std::shared_ptr<Font> f);
    void set_icon(std::string_view type, std::string_view name, std::shared_ptr<Texture> t);

    // Lookups of one type only (no fallbacks); false/null when absent.
    const StyleBoxRef* find_stylebox(std::string_view type, std::string_view name) const;
    const Color* find_color(std::string_view type, std::string_view name) const;
    const int* find_constant(std::string_view type, std::string_view name) const;
    const float* find_font_size(std::string_view type, std::string_view name) const;
    const std::shared_ptr<Font>* find_font(std::string_view type, std::string_view name) const;
    const std::shared_ptr<Texture>* find_icon(std::string_view type, std::string_view name) const;

    // A variation is looked up first, then its base type (and the base's base).
    void set_type_variation(std::string_view variation, std::string_view base_type);
    std::string_view variation_base(std::string_view variation) const;
    bool is_variation(std::string_view type) const { return !variation_base(type).empty(); }

    // Used when no type has a font or a font size (0 = not set here).
    void set_default_font(std::shared_ptr<Font> f) { _default_font = std::move(f); ++_version; }
    const std::shared_ptr<Font>& default_font() const { return _default_font; }
    void set_default_font_size(float s) { _default_font_size = s; ++_version; }
    float default_font_size() const { return _default_font_size; }

    // Bumped on every change (controls compare it to refresh cached looks).
    std::uint64_t version() const { return _version; }

private:
    template <class T> using Table = std::map<std::string, T, std::less<>>;
    struct Type {
        Table<StyleBoxRef> styles;
        Table<Color> colors;
        Table<int> constants;
        Table<float> font_sizes;
        Table<std::shared_ptr<Font>> fonts;
        Table<std::shared_ptr<Texture>> icons;
    };
    Type& type(std::string_view t);
    const Type* find_type(std::string_view t) const;

    Table<Type> _types;
    Table<std::string> _variations;
    std::shared_ptr<Font> _default_font;
    float _default_font_size = 0.0f;
    std::uint64_t _version = 1;
};

using ThemeRef = std::shared_ptr<Theme>;

} // namespace eng
