// Stand-in NPC.
#include "standin/npc.hpp"

namespace tol {

// Keeps an NPC's map spot and draws a standing figure; a spot without an id leaves the node's name
// as it was.
void Npc::setup(const eng::Json& s, const std::string& m) {
    spot = s;
    map_id = m;
    std::string id = eng::jstr(s, "id");
    if (!id.empty()) set_name(id);
    queue_redraw();
}

void Npc::_enter_tree() {
    eng::Node2D::_enter_tree();
    add_to_group("npcs");
}

void Npc::_draw() {
    draw_circle({0, 0}, 10.0f, eng::Color(0, 0, 0, 0.3f));
    draw_rect(eng::Rect2(-8, -34, 16, 34), eng::Color::from_hex("b8bec6"));
    draw_circle({0, -42}, 7.0f, eng::Color::from_hex("e8c8a8"));
    // The marker's lower edge is at -54, clear of the head's top at -49.
    draw_circle({0, -58}, 4.0f, eng::Color::from_hex("ffd24a"));
}

} // namespace tol
