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
    // Physical memory of the device in bytes, 0 when unknown.
    static double physical_memory_bytes();
    // Whether the adapter is a graphics card of its own rather than one built
    // into the processor or a software renderer (told by its name).
    static bool is_discrete_gpu() { return is_discrete_adapter(_adapter); }
    static bool is_discrete_adapter(const std::string& adapter_name);
    // Opens an http(s) address in the system browser; anything else is refused.
    // Error text, empty on success.
    static std::string open_url(const std::string& url);
    static bool is_web_url(const std::string& url);

private:
    static inline std::string _adapter;
    static inline std::string _renderer = "null";
};

} // namespace eng
