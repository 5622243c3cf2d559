// PetDraw: paints a pet species wherever the interface shows one: its
// picture fitted into a rectangle (plain, greyed or as a silhouette), or a
// small drawn creature or drone when it has none; rarity colours and star
// rows. Class-level only.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"

namespace eng {
class CanvasItem;
}

namespace tol {

class PetDraw {
  public:
    static const std::map<std::string, eng::Color> RARITY_COLOR;
    static constexpr const char* ICON_DIR = "art/icons/pets/";
    static const eng::Color GREY, SILHOUETTE, DARK_BODY, STAR_FILL;

    static eng::Color rarity_color(const eng::Json& sp);
    // The species' picture, or null; a missing file is remembered for the run.
    static std::shared_ptr<eng::Texture> icon(const std::string& id);
    // The tint a picture gets: none (white), grey for a dimmed colour, black for a silhouette.
    static eng::Color picture_tint(const eng::Json& sp, eng::Color col, bool dark);
    static void draw_pet(eng::CanvasItem& ci, const eng::Rect2& r, const eng::Json& sp, eng::Color col,
                         bool dark = false);
    static void draw_stars(eng::CanvasItem& ci, glm::vec2 at, int n, float sz, int total = 5);
    // The star's outline: ten points from straight up, clockwise, alternately outer and inner.
    static std::vector<glm::vec2> star_points(glm::vec2 c, float sz);
    // Misses too, so the next look-up reads the files again.
    static void clear_cache();
    static int lookups;

  private:
    static void draw_drone(eng::CanvasItem& ci, glm::vec2 p, float s, eng::Color body, bool dark);
    static void draw_creature(eng::CanvasItem& ci, glm::vec2 p, float s, eng::Color body, bool dark);
};

} // namespace tol
