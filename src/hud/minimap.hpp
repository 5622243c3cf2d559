// Minimap: the small square map at the top right, centred on the hero, and
// the full-screen map of the zone whose tap sets an auto-travel route. Both
// draw the map's ground picture with NPCs, portals, the hero's route and the
// hero; online they add the quest goal and other heroes. Lives in HUD units.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"
#include "hud/hud_relayout.hpp"

namespace tol {

class Game;

class Minimap : public eng::Control, public HudRelayout {
  public:
    static constexpr float SIZE = 66.0f;
    static constexpr float VIEW_M = 130.0f;
    static constexpr glm::vec2 MARGIN{8.0f, 40.0f};
    static constexpr float QUEST_INSET = 3.0f;
    static constexpr float MIN_LEG = 0.5f;
    static const std::vector<std::string> PVP_MAPS;
    static const eng::Color OWN_RACE;

    struct Zone {
        std::string name;
        glm::vec2 centre{0.0f};
    };
    // The ground picture's source and destination rectangles of the small
    // view (destination in the square's own units); empty when the window
    // lies wholly off the map.
    struct Cut {
        eng::Rect2 src, dst;
        bool empty = true;
    };

    explicit Minimap(Game* g);

    Game* game;
    std::shared_ptr<eng::Texture> ground;
    glm::vec2 map_size{600.0f, 600.0f};
    float image_scale = 2.0f;
    bool big = false;
    std::vector<Zone> zones;
    eng::Rect2 map_box;

    void relayout() override;
    void toggle();
    // The press in layer units: routes when it falls on the full view's map, then toggles.
    void press(glm::vec2 at);

    // Map metres of a press inside the full view's map box.
    static glm::vec2 tap_goal(glm::vec2 at, const eng::Rect2& box, glm::vec2 map);
    static Cut small_cut(glm::vec2 hero_m, glm::vec2 map, float img_scale);
    static eng::Rect2 big_box(glm::vec2 layer, glm::vec2 map);
    // The dot colour of another hero, or none when it is not drawn.
    static std::optional<eng::Color> hero_colour(bool in_party, bool own_race, const std::string& map_id);
    // Both ends of a leg clamped into the area; none when it ends up shorter than MIN_LEG.
    static std::optional<std::pair<glm::vec2, glm::vec2>> clamp_leg(glm::vec2 a, glm::vec2 b,
                                                                    const eng::Rect2& area);
    // A point kept QUEST_INSET inside the area.
    static glm::vec2 clamp_inside(glm::vec2 p, const eng::Rect2& area);
    // "--travel-to=x,z": none without a comma; numbers read leniently.
    static std::optional<glm::vec2> parse_travel(const std::string& value);

    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(eng::InputEvent& event) override;
    void _gui_input(eng::InputEvent& e) override;

  protected:
    void _draw() override;

  private:
    struct View {
        eng::Rect2 area;
        float k = 1.0f;
        bool labels = false;
        // Map metres to drawing units: origin + p * scale.
        glm::vec2 origin{0.0f};
        float scale = 1.0f;
        glm::vec2 at(glm::vec2 p) const { return origin + p * scale; }
    };

    glm::vec2 layer_size() const;
    glm::vec2 hero_metres() const;
    void load_map();
    void draw_small();
    void draw_big();
    void draw_route(const View& v);
    void draw_markers(const View& v);
    void draw_online(const View& v);
    void draw_hero(glm::vec2 at, float outer, float inner);
    bool typing() const;
};

} // namespace tol
