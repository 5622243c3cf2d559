// HeadlessDriver: a tree with the manual clock for tests. Build nodes under
// tree().root() (or set a current scene), step frames of a fixed delta,
// inject input events and read the state.
//
//   eng::HeadlessDriver d;
//   auto* n = d.tree().root()->add<MyNode>();
//   d.press_key(eng::Key::SPACE);
//   d.step(60);                 // one second at 60 Hz
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"

namespace eng {

class HeadlessDriver {
  public:
    // Switches Clock to manual mode (restored by the destructor) and resets Input.
    explicit HeadlessDriver(double unix_start = 1767225600.0);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    SceneTree& tree() { return *_tree; }
    Node* root() { return _tree->root(); }

    // Runs frames of dt real seconds each; stops early once the tree asked to quit.
    void step(int frames = 1, double dt = 1.0 / 60);
    // Runs frames until pred() holds or max_frames ran; true when it held.
    template <class Pred> bool step_until(Pred pred, int max_frames = 600, double dt = 1.0 / 60) {
        for (int i = 0; i < max_frames; ++i) {
            if (pred()) return true;
            step(1, dt);
        }
        return pred();
    }
    int frames_stepped() const { return _frames; }

    // Input, dispatched at once through InputRouter (like device events between frames).
    void press_key(Key k, bool echo = false);
    void release_key(Key k);
    void tap_key(Key k); // press then release
    void type_text(const std::string& text);
    void move_mouse(glm::vec2 to);
    void mouse_button(glm::vec2 at, int button, bool pressed);
    // Press then release at the point (after moving the pointer there).
    void click(glm::vec2 at, int button = MOUSE_LEFT);
    void wheel(glm::vec2 at, int button = MOUSE_WHEEL_UP, float factor = 1.0f);
    void touch(int index, glm::vec2 at, bool pressed);
    // Drag finger `index` from its last position to `to` (one drag event).
    void drag(int index, glm::vec2 to);
    void magnify(glm::vec2 at, float factor);
    void pan(glm::vec2 at, glm::vec2 delta);
    void send(InputEvent& e);

  private:
    std::unique_ptr<SceneTree> _tree;
    bool _was_manual = false;
    int _frames = 0;
};

} // namespace eng
