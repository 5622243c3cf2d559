#include "engine/core/task.hpp"

#include "engine/core/scene_tree.hpp"

namespace eng {

namespace {
using Arm = std::function<void(std::shared_ptr<detail::Resumer>)>;

SceneTree* tree_for(const Node* owner) {
    if (owner && owner->tree()) return owner->tree();
    return SceneTree::instance();
}

Arm timer_arm(const Node* owner, double seconds, bool real) {
    Handle<Node> h(const_cast<Node*>(owner));
    bool had_owner = owner != nullptr;
    return [h, had_owner, seconds, real](std::shared_ptr<detail::Resumer> r) {
        if (had_owner && !h) return; // the owner is gone already: the frame ends
        SceneTree* tree = tree_for(h.get());
        if (!tree) return; // no tree: the Resumer drops and the frame ends
        // Game-time waits stop while the tree is paused; real-time ones run on.
        TimerRef t = tree->create_timer(seconds, real, real);
        t->timeout.connect([r] { r->resume(); });
    };
}
} // namespace

detail::ArmAwaiter<Arm> wait(const Node* owner, double seconds) {
    return {timer_arm(owner, seconds, false)};
}
detail::ArmAwaiter<Arm> wait_real(const Node* owner, double seconds) {
    return {timer_arm(owner, seconds, true)};
}
detail::ArmAwaiter<Arm> next_frame(const Node* owner) {
    Handle<Node> h(const_cast<Node*>(owner));
    bool had_owner = owner != nullptr;
    return {[h, had_owner](std::shared_ptr<detail::Resumer> r) {
        if (had_owner && !h) return;
        SceneTree* tree = tree_for(h.get());
        if (!tree) return;
        tree->call_next_frame([r] { r->resume(); });
    }};
}

} // namespace eng
