// Stand-in for the window manager: no windows yet, so it takes no hotkey; it
// keeps the online world it is attached to.
#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input_event.hpp"

namespace tol {

class WindowManager : public eng::Node {
public:
    WindowManager() : eng::Node("WindowManager") {}

    // True when the key was used (Escape and the window hotkeys).
    bool handle_hotkey(eng::Key /*key*/) { return false; }
    void attach_net(eng::Node* n) { net = n; }
    void detach_net() { net.reset(); }

    eng::Handle<eng::Node> net;
    // The settings record; save_settings only counts.
    eng::Json settings = eng::Json::object();
    int saves = 0;
    void save_settings() { ++saves; }
};

} // namespace tol
