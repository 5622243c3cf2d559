// SkillIcon: a skill's painted picture, or a small vector symbol chosen from
// what the skill definition does.
#pragma once
#include <string>

#include "engine/canvas/rect2.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"

namespace eng {
class CanvasItem;
}

namespace tol {

class SkillIcon {
  public:
    SkillIcon() = delete;

    // "empty", "passive", "heal", "shield", "leap", "dash", "buff", "cone",
    // "line", "target", "spin" or "ring": the first rule that applies.
    static std::string glyph(const eng::Json& sk);
    // The picture stretched over `r`, else the symbol in colour `c`.
    static void draw(eng::CanvasItem& ci, const eng::Rect2& r, const eng::Json& sk, eng::Color c);
    // The symbol alone.
    static void draw_glyph(eng::CanvasItem& ci, const eng::Rect2& r, const std::string& glyph, eng::Color c);
};

} // namespace tol
