// EffectProps: the props record both effect entries take. Every key is
// optional; a key outside the record, or a value of the wrong type, is
// ignored, since other players' casts come from server data.
#pragma once
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"

namespace tol {

struct EffectProps {
    std::optional<eng::Color> color;
    std::optional<double> life;
    std::optional<float> radius, angle, dot, length, width;
    std::optional<glm::vec2> to;
    std::optional<std::string> skill, cls;
    std::optional<bool> remote;

    static EffectProps read(const eng::Json& props);
    // Colour from [r, g, b(, a)] or a colour code or name; else `def`.
    static eng::Color read_color(const eng::Json& v, eng::Color def);

    // Copies the keys given onto an effect's members of the same names.
    template <class Effect> void apply(Effect& fx) const {
        if (color) fx.color = *color;
        if (life) fx.life = *life;
        if (radius) fx.radius = *radius;
        if (angle) fx.angle = *angle;
        if (dot) fx.dot = *dot;
        if (length) fx.length = *length;
        if (width) fx.width = *width;
        if (to) fx.to = *to;
        if (skill) fx.skill = *skill;
        if (cls) fx.cls = *cls;
    }
};

} // namespace tol
