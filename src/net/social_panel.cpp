/*
 * Sets up a panel that stops mouse input and resolves its world again at each net call, so callers
 * must test the result for null.
 */
#include "net/social_panel.hpp"

#include "net/social_world.hpp"

namespace tol {

SocialPanel::SocialPanel(std::string name, const std::string& look) : eng::PanelContainer(std::move(name)) {
    if (!look.empty()) set_theme_type_variation(look);
    add_to_group("ui_block");
    set_mouse_filter(eng::MouseFilter::STOP);
}

void SocialPanel::set_net(eng::Node* world_node) {
    _net = world_node;
}

SocialWorld* SocialPanel::net() const {
    return dynamic_cast<SocialWorld*>(_net.get());
}

} // namespace tol
