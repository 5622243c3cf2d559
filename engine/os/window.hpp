// Window: an SDL2 window with an OpenGL 3.3 core context (libepoxy loads GL).
// offscreen() gives a hidden window with a current context under SDL's
// offscreen video driver, for render tests without an X server.
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace eng {

enum class WindowMode { WINDOWED, BORDERLESS, FULLSCREEN };

struct WindowSettings {
    std::string title = "Tolmeric";
    int width = 1280, height = 720;
    WindowMode mode = WindowMode::WINDOWED;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;
    int msaa = 0; // samples; falls back to none when the driver refuses
};

class Window {
public:
    // Null (and the reason in *error) when no window or context can be made.
    static std::unique_ptr<Window> create(const WindowSettings& s, std::string* error = nullptr);
    static std::unique_ptr<Window> offscreen(int width, int height);
    // The program's main window (set by the app; null headless).
    static Window* main() { return _main; }
    static void set_main(Window* w) { _main = w; }
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 size() const;
    glm::ivec2 drawable_size() const;
    // Capped to the usable display area and centred.
    void set_size(int width, int height);
    // The window's display without task bars: x, y, width, height.
    glm::ivec4 usable_area() const;
    // Size and position as given (no capping).
    void set_rect(glm::ivec2 position, glm::ivec2 size);
    void set_mode(WindowMode m);
    WindowMode mode() const { return _mode; }
    void set_title(const std::string& t);
    bool set_vsync(bool on);
    // Whether the driver took it; vsync_asked() is what was asked for.
    bool vsync() const { return _vsync; }
    bool vsync_asked() const { return _vsync_asked; }
    // The display's refresh rate in Hz, 0 when unknown.
    int refresh_rate() const;
    int msaa() const { return _msaa; }

    void make_current();
    void swap();
    SDL_Window* sdl_window() const { return _win; }
    void* gl_context() const { return _ctx; }

    // What GL reports (valid while this window's context is current).
    std::string gl_renderer() const;
    std::string gl_version() const;

private:
    Window() = default;
    SDL_Window* _win = nullptr;
    void* _ctx = nullptr;
    WindowMode _mode = WindowMode::WINDOWED;
    bool _vsync = false;
    bool _vsync_asked = false;
    int _msaa = 0;
    static inline Window* _main = nullptr;
};

} // namespace eng
