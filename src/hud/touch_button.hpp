// TouchButton: the base of the round HUD buttons. A flat button that never
// takes the focus, draws itself inside its square and shares the dark disc,
// the rim and the spinning marks; any finger presses it (the base button
// keeps each pointer apart).
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/base_button.hpp"

namespace tol {

class Game;
class Hero;

class TouchButton : public eng::BaseButton {
  public:
    static constexpr float SPIN = 0.004f; // radians per millisecond
    static constexpr float OUTLINE = 3.0f;
    static const eng::Color DISC;

    explicit TouchButton(std::string name, std::string tooltip);

    eng::Handle<Hero> player;
    Game* game = nullptr;

    // The dark sweep of a cooldown with `left` of `full` seconds to go: from
    // twelve o'clock clockwise over the part still left; nothing under 3 %.
    static void draw_cooldown(eng::CanvasItem& ci, glm::vec2 c, float r, double left, double full,
                              eng::Color col);

    float radius() const { return size().x * 0.5f; }
    glm::vec2 centre() const { return size() * 0.5f; }

  protected:
    void dark_disc(float alpha = 0.9f);
    void ring(eng::Color c, float width, int segments);
    // `n` arcs of `len` radians spread evenly, turning with the clock.
    void spin_arcs(int n, float rad, float len, float width, eng::Color c);
    // An arc from twelve o'clock clockwise over the part `f` of the circle.
    void progress_arc(float rad, float f, float width, eng::Color c, int segments = 32);
    // Outlined text centred on x, on the baseline y.
    void centred_text(const std::string& text, float x, float y, float font_size, eng::Color c,
                      eng::Color outline = eng::Color(0, 0, 0, 1));
    void _process(double delta) override;
};

} // namespace tol
