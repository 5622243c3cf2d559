// PaintedIcons: the packaged pictures of skills, items, misc and interface
// symbols, each loaded once per run (misses remembered), and weapon pictures
// that a race lacks made by recolouring the terran one.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/canvas/rect2.hpp"
#include "engine/core/color.hpp"
#include "engine/io/image.hpp"
#include "figures/appearance.hpp"
#include "rules/item_records.hpp"

namespace eng {
class CanvasItem;
class Control;
class Texture;
} // namespace eng

namespace tol {

class PaintedIcons {
  public:
    PaintedIcons() = delete;

    static constexpr const char* SKILL_DIR = "art/icons/skills/";
    static constexpr const char* ITEM_DIR = "art/icons/items/";
    static constexpr const char* MISC_DIR = "art/icons/misc/";
    static constexpr const char* UI_DIR = "art/icons/ui/";

    // Weapon family -> main picture id, off-hand picture id ("" = none);
    // any other family is its own main picture.
    static const std::map<std::string, std::pair<std::string, std::string>> WEAPON_ICON;

    // The race and weapon family the interface is showing.
    static std::string view_race;
    static std::string view_weapon;

    using TextureRef = std::shared_ptr<eng::Texture>;
    static TextureRef skill(const std::string& id);
    static TextureRef item(const ItemRecord& it);
    static TextureRef weapon_shield(const ItemRecord& it);
    static TextureRef misc(const std::string& id);
    static TextureRef ui(const std::string& id);

    // The misc symbol `id` at size x size followed by `label` in a row, or
    // the very label alone when the symbol is missing.
    static std::unique_ptr<eng::Control> icon_row(const std::string& id, std::unique_ptr<eng::Control> label,
                                                  float size = 18.0f);
    // `tex` cut to the ellipse inscribed in `r`.
    static void draw_round(eng::CanvasItem& ci, const eng::Rect2& r, const TextureRef& tex);

    // The YIQ chroma rotation with the lift toward a colour for pale areas.
    static eng::Image recolour(const eng::Image& src, const Recolour& rc);

    // Existence tests made so far (each path is tested once per run).
    static int lookups();
    // Forgets the cache and the view (tests).
    static void reset();

  private:
    static TextureRef find(const char* dir, std::string_view name, const std::string& race = "");
    static TextureRef load(const std::string& rel, const std::string& race = "");
    static TextureRef weapon_picture(const std::string& pic, int tier, const std::string& race);
    static std::string faction();
};

} // namespace tol
