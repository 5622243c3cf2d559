// HeroBar: the own hero's frame in the top-left corner: class medallion,
// name, animated health bar with shield glow, level badge and experience
// bar. Repaints only when what it shows changes or its bar moves.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/canvas/rect2.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/ui/control.hpp"
#include "ui/hp_bar.hpp"

namespace tol {

class Game;

class HeroBar : public eng::Control {
  public:
    static constexpr glm::vec2 SIZE{182.0f, 36.0f};
    static constexpr glm::vec2 MED{17.0f, 17.0f};
    static constexpr float MED_R = 16.0f;
    static constexpr eng::Rect2 PLATE{18.0f, 4.0f, 162.0f, 27.0f};
    static constexpr eng::Rect2 BAR{32.0f, 12.5f, 144.0f, 12.5f};
    static constexpr eng::Rect2 XP{35.0f, 26.25f, 138.0f, 3.75f};
    static constexpr glm::vec2 BADGE{29.0f, 29.5f};
    static constexpr int PORTRAIT_PX = 96;
    static constexpr const char* PORTRAIT_PATH = "art/icons/ui/portrait_class_%s.png";

    HeroBar();

    Game* game = nullptr;
    HpBar bar;

    // The portrait of a class, looked up once per run (misses remembered).
    static std::shared_ptr<eng::Texture> portrait(const std::string& cls);
    static int portrait_lookups();
    static void reset_portraits();
    // The shield's strength from the time left of a damage-reduction buff.
    static double shield_strength(double dr, double left);

    // What is shown, read by tests.
    std::string name;
    std::string cls;
    double shield = 0.0;
    int level = 0;
    double xp_frac = -1.0;
    int repaints = 0;

    void _ready() override;
    void _process(double delta) override;

  protected:
    void _draw() override;

  private:
    std::array<double, 6> _sig{-1, -1, -1, -1, -1, -1};
    double _test_level = -1.0, _test_xp = -1.0;
    std::string work_out_name() const;
};

} // namespace tol
