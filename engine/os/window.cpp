// SDL window and GL context creation, modes and sizes.
#include <epoxy/gl.h>

#include "engine/os/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.hpp"

namespace eng {

// The hints are set only by the call that starts video, just before the subsystem comes up; later
// calls return at the first line.
static bool ensure_video() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Touch and mouse stay apart; our input router emulates the mouse itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// The order matters: video, attributes, window, context, then the calls that need a current
// context. A failure after the Window object exists returns null, and its destructor frees
// whatever was made by then.
std::unique_ptr<Window> Window::create(const WindowSettings& s, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        return nullptr;
    };
    if (!ensure_video()) return fail(std::string("SDL video: ") + SDL_GetError());
    // SDL reads these attributes while it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<Window> w(new Window());
    // Drivers refuse some sample counts outright; step down until one works.
    for (int samples = s.msaa; ; samples = samples > 4 ? 4 : (samples > 0 ? 0 : -1)) {
        // A request for 8 samples tries 8, 4 and 0; a request for 2 tries 2 and 0. The attempt at
        // 0 is the last one.
        if (samples < 0) break;
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->_win = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(s.width, 1), std::max(s.height, 1), flags);
        if (w->_win) {
            // msaa() therefore gives the count the window was accepted with, which can be lower
            // than the one in the settings.
            w->_msaa = samples;
            break;
        }
        if (samples == 0) break;
    }
    if (!w->_win) return fail(std::string("window: ") + SDL_GetError());
    w->_ctx = SDL_GL_CreateContext(w->_win);
    if (!w->_ctx) return fail(std::string("GL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w->_win, w->_ctx);
    // epoxy_gl_version() gives ten times the major version plus the minor, so 3.3 is 33. It asks
    // the current context, hence the call to SDL_GL_MakeCurrent first.
    if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
    w->set_vsync(s.vsync);
    // Hidden windows skip both calls, so set_size() does not cap an offscreen size to the display.
    if (!s.hidden) {
        if (s.mode != WindowMode::WINDOWED) w->set_mode(s.mode);
        else w->set_size(s.width, s.height);
    }
    return w;
}

std::unique_ptr<Window> Window::offscreen(int width, int height) {
    // SDL picks its video driver when video starts, so the variable is set only before that, and a
    // value already in the environment wins.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings s;
    s.width = width;
    s.height = height;
    s.hidden = true;
    s.resizable = false;
    s.vsync = false;
    std::string err;
    auto w = create(s, &err);
    if (!w) warn("[window] offscreen context failed: ", err);
    return w;
}

// Also runs on a half-built window from create(), hence the null checks. The context goes before
// the window it was made for, and main() is cleared so that it does not dangle.
Window::~Window() {
    if (_main == this) _main = nullptr;
    if (_ctx) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_ctx));
    if (_win) SDL_DestroyWindow(_win);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_win, &w, &h);
    return {w, h};
}

// In pixels, whereas size() is in window units. With high-DPI windows allowed the two can differ:
// 1280x720 at a scale of 2 is 2560x1440 here.
glm::ivec2 Window::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_win, &w, &h);
    return {w, h};
}

void Window::set_size(int width, int height) {
    int disp = SDL_GetWindowDisplayIndex(_win);
    SDL_Rect usable{0, 0, width, height};
    // With no display information the request itself becomes the area, so nothing is capped and
    // the window goes to 0, 0.
    if (disp < 0 || SDL_GetDisplayUsableBounds(disp, &usable) != 0) usable = SDL_Rect{0, 0, width, height};
    // The upper bound is kept at 1 or more because std::clamp needs it to be no lower than the
    // lower bound. With a usable area of 1920x1040 at 0, 0, a request for 1280x720 is placed at
    // 320, 160.
    width = std::clamp(width, 1, std::max(usable.w, 1));
    height = std::clamp(height, 1, std::max(usable.h, 1));
    SDL_SetWindowSize(_win, width, height);
    SDL_SetWindowPosition(_win, usable.x + (usable.w - width) / 2, usable.y + (usable.h - height) / 2);
}

glm::ivec4 Window::usable_area() const {
    const glm::ivec2 own = size();
    SDL_Rect usable{0, 0, own.x, own.y};
    const int disp = SDL_GetWindowDisplayIndex(_win);
    if (disp < 0 || SDL_GetDisplayUsableBounds(disp, &usable) != 0) usable = SDL_Rect{0, 0, own.x, own.y};
    return {usable.x, usable.y, usable.w, usable.h};
}

void Window::set_rect(glm::ivec2 position, glm::ivec2 size) {
    SDL_SetWindowSize(_win, std::max(size.x, 1), std::max(size.y, 1));
    SDL_SetWindowPosition(_win, position.x, position.y);
}

// BORDERLESS covers the desktop at its present resolution, while FULLSCREEN may switch the display
// mode.
void Window::set_mode(WindowMode m) {
    _mode = m;
    switch (m) {
    case WindowMode::WINDOWED: SDL_SetWindowFullscreen(_win, 0); break;
    case WindowMode::BORDERLESS: SDL_SetWindowFullscreen(_win, SDL_WINDOW_FULLSCREEN_DESKTOP); break;
    case WindowMode::FULLSCREEN: SDL_SetWindowFullscreen(_win, SDL_WINDOW_FULLSCREEN); break;
    }
}

void Window::set_title(const std::string& t) { SDL_SetWindowTitle(_win, t.c_str()); }

bool Window::set_vsync(bool on) {
    _vsync_asked = on;
    // The interval belongs to the current GL context. If the driver refuses, _vsync is false, so
    // the function returns false for a refused "on" but true for "off".
    _vsync = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 ? on : false;
    return _vsync == on;
}

int Window::refresh_rate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_win);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::make_current() { SDL_GL_MakeCurrent(_win, static_cast<SDL_GLContext>(_ctx)); }
void Window::swap() { SDL_GL_SwapWindow(_win); }

std::string Window::gl_renderer() const {
    // glGetString gives null when it fails, and a std::string must not be built from null.
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}
std::string Window::gl_version() const {
    const GLubyte* s = glGetString(GL_VERSION);
    return s ? reinterpret_cast<const char*>(s) : "";
}

} // namespace eng
