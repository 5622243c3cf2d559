// Theme tables.
#include "engine/ui/theme.hpp"

namespace eng {

// Stores theme entries by type name and then by item name, with a separate map for each kind of
// entry. Setters go through type, which creates a missing type and raises _version; lookups go
// through find_type, which creates nothing. A lookup returns null when the type or item is absent,
// so an unset entry differs from a zero one. Lookups do not follow variations; variation_base only
// names the base.
Theme::Type& Theme::type(std::string_view t) {
    ++_version;
    auto it = _types.find(t);
    if (it == _types.end()) it = _types.emplace(std::string(t), Type{}).first;
    return it->second;
}

const Theme::Type* Theme::find_type(std::string_view t) const {
    auto it = _types.find(t);
    return it == _types.end() ? nullptr : &it->second;
}

// Looks up by view first, so a key string is built only for a new name; an existing value is
// replaced.
template <class M, class V> static void put(M& m, std::string_view k, V v) {
    auto it = m.find(k);
    if (it == m.end()) m.emplace(std::string(k), std::move(v));
    else it->second = std::move(v);
}

// The pointer leads into the map itself, so nothing is copied and the caller does not own it.
template <class M> static auto get(const M& m, std::string_view k) -> decltype(&m.begin()->second) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
}

void Theme::set_stylebox(std::string_view t, std::string_view n, StyleBoxRef s) { put(type(t).styles, n, std::move(s)); }
void Theme::set_color(std::string_view t, std::string_view n, Color c) { put(type(t).colors, n, c); }
void Theme::set_constant(std::string_view t, std::string_view n, int v) { put(type(t).constants, n, v); }
void Theme::set_font_size(std::string_view t, std::string_view n, float s) { put(type(t).font_sizes, n, s); }
void Theme::set_font(std::string_view t, std::string_view n, std::shared_ptr<Font> f) { put(type(t).fonts, n, std::move(f)); }
void Theme::set_icon(std::string_view t, std::string_view n, std::shared_ptr<Texture> i) { put(type(t).icons, n, std::move(i)); }

const StyleBoxRef* Theme::find_stylebox(std::string_view t, std::string_view n) const {
    const Type* ty = find_type(t);
    return ty ? get(ty->styles, n) : nullptr;
}
const Color* Theme::find_color(std::string_view t, std::string_view n) const {
    const Type* ty = find_type(t);
    return ty ? get(ty->colors, n) : nullptr;
}
const int* Theme::find_constant(std::string_view t, std::string_view n) const {
    const Type* ty = find_type(t);
    return ty ? get(ty->constants, n) : nullptr;
}
const float* Theme::find_font_size(std::string_view t, std::string_view n) const {
    const Type* ty = find_type(t);
    return ty ? get(ty->font_sizes, n) : nullptr;
}
// Non-null only says the name exists; the shared pointer behind it can itself be null if one was
// set.
const std::shared_ptr<Font>* Theme::find_font(std::string_view t, std::string_view n) const {
    const Type* ty = find_type(t);
    return ty ? get(ty->fonts, n) : nullptr;
}
const std::shared_ptr<Texture>* Theme::find_icon(std::string_view t, std::string_view n) const {
    const Type* ty = find_type(t);
    return ty ? get(ty->icons, n) : nullptr;
}

void Theme::set_type_variation(std::string_view variation, std::string_view base_type) {
    // Raised here because this setter does not go through type.
    ++_version;
    put(_variations, variation, std::string(base_type));
}

std::string_view Theme::variation_base(std::string_view variation) const {
    auto it = _variations.find(variation);
    // The view points into the stored string, so do not keep it across a later set_type_variation
    // for the same name. Empty means no base was found.
    return it == _variations.end() ? std::string_view() : std::string_view(it->second);
}

} // namespace eng
