// SocialPanel: the common ground of the panels that act on another hero: a
// panel of the window layer that swallows world input, bound to the HUD and
// to the world it acts on (which may be freed before the panel).
#pragma once
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/panel_container.hpp"

namespace tol {

class Hud;
class SocialWorld;

class SocialPanel : public eng::PanelContainer {
  public:
    SocialPanel(std::string name, const std::string& look);

    Hud* hud = nullptr;
    void set_net(eng::Node* world_node);
    // Null once the world is gone, or when the node is no social world.
    SocialWorld* net() const;

  private:
    eng::Handle<eng::Node> _net;
};

} // namespace tol
