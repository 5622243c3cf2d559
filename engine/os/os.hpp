// OS: display and device queries, the system browser, build flags. Also the
// os module's umbrella (the window and SDL event translation).
#pragma once
#include <string>

#include "engine/os/app_events.hpp"
#include "engine/os/frame_pacer.hpp"
#include "engine/os/sdl_events.hpp"
#include "engine/os/system_info.hpp"
#include "engine/os/window.hpp"

namespace eng {

class OS {
public:
    // Whether a window can be shown (an X or Wayland display; not the offscreen driver).
    static bool has_display();
    static bool is_touchscreen();
    static bool is_mobile();
    static bool is_debug_build();
    // The GL renderer string ("llvmpipe (...)") and "opengl3" or "null"; set by the app.
    static std::string adapter_name() { return _adapter; }
    static std::string renderer_kind() { return _renderer; }
    static void set_renderer_info(const std::string& kind, const std::string& adapter) {
        _renderer = kind;
        _adapter = adapter;
    }
    // Opens an http(s) address in the system browser; anything else is refused.
    // Error text, empty on success.
    static std::string open_url(const std::string& url);
    static bool is_web_url(const std::string& url);

private:
    static inline std::string _adapter;
    static inline std::string _renderer = "null";
};

} // namespace eng
