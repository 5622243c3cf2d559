// Stand-in HUD's painter: draws the message line and the status line.
#pragma once
#include "engine/canvas/canvas_item.hpp"

namespace tol {

class Hud;

class HudDraw : public eng::CanvasItem {
public:
    explicit HudDraw(Hud* h) : eng::CanvasItem("HudDraw"), hud(h) {}
    Hud* hud;
    void _draw() override;
};

} // namespace tol
