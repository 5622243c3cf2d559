// Radar: the small target list at the right edge of the HUD. Collapsed, a
// header with a sweeping emblem and the count of targets nearby; expanded,
// filter chips and the nearest targets, where a tap locks or releases one.
// Walks the target groups a few times a second, never every frame.
#pragma once
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/control.hpp"
#include "hud/hud_relayout.hpp"

namespace eng {
class Node2D;
}

namespace tol {

class Game;

class Radar : public eng::Control, public HudRelayout {
  public:
    static constexpr float RANGE = 720.0f;
    static constexpr int MAX_ROWS = 4;
    static constexpr float W_SMALL = 66.0f, W_BIG = 112.0f;
    static constexpr float HEAD_H = 12.0f, CHIP_H = 10.0f, ROW_H = 12.0f, TOP = 110.0f;
    static constexpr double SCAN_EVERY = 0.25;
    static const std::array<std::pair<const char*, const char*>, 3> FILTERS;

    struct Row {
        eng::Handle<eng::Node2D> target;
        std::string name;
        int lv = 0;
        double frac = 0.0;
        double m = 0.0;
        std::string kind;
    };

    explicit Radar(Game* g);

    Game* game;
    bool expanded = false;
    std::string filter = "all";
    std::vector<Row> rows;
    int count = 0;
    double scan_timer = 0.0;
    bool test_lock = false;
    std::map<std::string, std::pair<std::string, int>> names;
    int scans = 0;

    static eng::Color kind_colour(const std::string& kind);
    // Ground metres of a canvas offset, the vertical squash undone.
    static double metres_of(glm::vec2 d);
    glm::vec2 panel_size() const;

    void scan();
    void relayout() override;
    // A press at a point of the panel.
    void press(glm::vec2 at);

    void _ready() override;
    void _process(double delta) override;
    void _gui_input(eng::InputEvent& e) override;

  protected:
    void _draw() override;

  private:
    Row row_of(eng::Node2D* n, glm::vec2 d) const;
    void draw_row(const Row& r, int i, eng::Node2D* locked);
};

} // namespace tol
