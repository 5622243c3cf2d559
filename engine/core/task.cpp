#include "engine/core/task.hpp"

#include "engine/core/scene_tree.hpp"

namespace eng {

namespace {
using Arm = std::function<void(std::shared_ptr<detail::Resumer>)>;

Arm timer_arm(double seconds, bool real) {
    return [seconds, real](std::shared_ptr<detail::Resumer> r) {
        SceneTree* tree = SceneTree::instance();
        if (!tree) return; // no tree: the Resumer drops and the frame ends
        TimerRef t = tree->create_timer(seconds, true, real);
        t->timeout.connect([r] { r->resume(); });
    };
}
} // namespace

detail::ArmAwaiter<Arm> wait(const Node*, double seconds) { return {timer_arm(seconds, false)}; }
detail::ArmAwaiter<Arm> wait_real(const Node*, double seconds) { return {timer_arm(seconds, true)}; }
detail::ArmAwaiter<Arm> next_frame(const Node*) {
    return {[](std::shared_ptr<detail::Resumer> r) {
        SceneTree* tree = SceneTree::instance();
        if (!tree) return;
        // Deferred calls of this frame run before the next frame begins.
        tree->call_deferred([r] { r->resume(); });
    }};
}

} // namespace eng
