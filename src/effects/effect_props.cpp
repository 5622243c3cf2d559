// EffectProps: reading the props record.
#include "effects/effect_props.hpp"

#include <algorithm>

namespace tol {

eng::Color EffectProps::read_color(const eng::Json& v, eng::Color def) {
    if (v.is_array() && v.size() >= 3) {
        // Elements after the fourth are ignored, but a fourth that is not a number rejects the
        // whole colour.
        for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 4); ++i)
            if (!v[i].is_number()) return def;
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                v.size() > 3 ? v[3].get<float>() : 1.0f};
    }
    if (v.is_string()) {
        eng::Color c;
        if (eng::Color::parse(v.get<std::string>(), c)) return c;
    }
    return def;
}

EffectProps EffectProps::read(const eng::Json& props) {
    EffectProps p;
    if (!props.is_object()) return p;
    // The optional's value_type selects float or double. A wrong type leaves the field unset, so
    // apply() keeps the effect's own default.
    auto num = [&](const char* key, auto& out) {
        auto it = props.find(key);
        if (it != props.end() && it->is_number())
            out = it->get<typename std::decay_t<decltype(out)>::value_type>();
    };
    auto str = [&](const char* key, std::optional<std::string>& out) {
        auto it = props.find(key);
        if (it != props.end() && it->is_string()) out = it->get<std::string>();
    };
    auto col = props.find("color");
    if (col != props.end()) {
        // An impossible colour marks an unreadable value, so that p.color stays unset instead of
        // being given a fallback.
        const eng::Color none(-1, -1, -1, -1);
        const eng::Color c = read_color(*col, none);
        if (c != none) p.color = c;
    }
    num("life", p.life);
    num("radius", p.radius);
    num("angle", p.angle);
    num("dot", p.dot);
    num("length", p.length);
    num("width", p.width);
    auto to = props.find("to");
    // Both coordinates must be numbers, as half a target is of no use; further elements are
    // ignored.
    if (to != props.end() && to->is_array() && to->size() >= 2 && (*to)[0].is_number() &&
        (*to)[1].is_number())
        p.to = glm::vec2((*to)[0].get<float>(), (*to)[1].get<float>());
    str("skill", p.skill);
    str("cls", p.cls);
    auto rem = props.find("remote");
    // apply() does not copy this field, so code that needs it has to read it from the record.
    if (rem != props.end() && rem->is_boolean()) p.remote = rem->get<bool>();
    return p;
}

} // namespace tol
