// Stand-in for the per-hero part of the mount view: keeps the mount and state
// it was given and never builds a model, so it never reports riding and the
// figure keeps animating itself.
#pragma once
#include <string>

#include "creatures/mount_view.hpp"
#include "engine/core/node.hpp"

namespace tol {

class MountSeat : public eng::Node {
  public:
    MountSeat() : eng::Node("MountSeat") {}

    eng::Node* owner = nullptr;
    std::string mount_id;
    MountView::State state = MountView::NONE;
    int sets = 0;

    void setup(eng::Node* o) { owner = o; }
    void set_mount(const std::string& id, MountView::State s) {
        ++sets;
        mount_id = s == MountView::NONE ? "" : id;
        state = id.empty() ? MountView::NONE : s;
    }
    // Riding with a built model: never, while no model is built.
    bool riding() const { return false; }
    void animate(double /*delta*/, bool /*moving*/, double /*ground_speed*/) {}
};

} // namespace tol
