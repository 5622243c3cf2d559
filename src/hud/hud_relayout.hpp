// HudRelayout: what members of the node group "hud_relayout" answer after
// every HUD layout (widgets that place themselves, such as the minimap).
#pragma once

namespace tol {

class HudRelayout {
  public:
    virtual ~HudRelayout() = default;
    virtual void relayout() = 0;
};

} // namespace tol
