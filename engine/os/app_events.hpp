// AppEvents: what the window and the system tell the program as a whole
// (close request, paused and resumed, the back button), for the game to act on.
#pragma once
#include "engine/core/signal.hpp"

namespace eng {

class AppEvents {
public:
    static Signal<>& close_requested() { static Signal<> s; return s; }
    static Signal<>& paused() { static Signal<> s; return s; }
    static Signal<>& resumed() { static Signal<> s; return s; }
    static Signal<>& go_back() { static Signal<> s; return s; }
    // When on (the default) a close request also ends the program; a game
    // that asks first turns it off and quits itself.
    static bool quit_on_close_request() { return _quit_on_close; }
    static void set_quit_on_close_request(bool on) { _quit_on_close = on; }

private:
    static inline bool _quit_on_close = true;
};

} // namespace eng
