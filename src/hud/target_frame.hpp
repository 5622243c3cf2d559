// TargetFrame: the frame at the top centre for the hero's live lock on a
// monster or hostile hero: name (with level), health bar, a medallion with
// a class portrait or a glyph, gold wings and tags by rank. Hidden without a
// live target; a new target starts a fresh bar.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/canvas/rect2.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/control.hpp"
#include "ui/hp_bar.hpp"

namespace eng {
class Node2D;
}

namespace tol {

class Game;
class Hud;

class TargetFrame : public eng::Control {
  public:
    static constexpr float PAD = 17.0f;
    static constexpr glm::vec2 MED{31.0f, 17.5f};
    static constexpr float MED_R = 14.0f;
    static constexpr eng::Rect2 PLATE{30.0f, 4.0f, 178.0f, 27.0f};
    static constexpr eng::Rect2 BAR{46.0f, 13.5f, 159.0f, 12.0f};
    static constexpr float W = 2.0f * PAD + 13.0f + 178.0f;
    static constexpr float H = 36.0f;

    TargetFrame();

    Game* game = nullptr;
    Hud* hud = nullptr;
    HpBar bar;

    eng::Handle<eng::Node2D> target;
    int kind = HpBar::MONSTER;
    std::string shown_name;
    std::shared_ptr<eng::Texture> portrait;
    // Monster look id -> name and level, from the map's catalogue.
    std::map<std::string, std::pair<std::string, int>> names;
    int repaints = 0;

    std::string name_of(eng::Node2D* n) const;

    void _ready() override;
    void _process(double delta) override;

  protected:
    void _draw() override;

  private:
    void test_step(double delta);
    void draw_glyph(const eng::Rect2& inner);

    std::string _test;
    bool _test_shield = false;
    double _test_t = 0.0;
    std::array<double, 4> _sig{-1, -1, -1, -1};
};

} // namespace tol
