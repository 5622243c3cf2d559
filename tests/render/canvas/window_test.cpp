// Window: a real SDL window under the offscreen driver: size capped to the
// usable display and centred, modes, vsync, the GL context it makes.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/os/os.hpp"

namespace {

TEST(Window, SizeIsCappedToTheUsableDisplayAndCentred) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::WindowSettings s;
    s.width = 5000;
    s.height = 4000;
    s.vsync = false;
    std::string err;
    auto w = eng::Window::create(s, &err);
    ASSERT_TRUE(w) << err;
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    glm::ivec2 size = w->size();
    EXPECT_EQ(size.x, usable.w);
    EXPECT_EQ(size.y, usable.h);
    w->set_size(400, 300);
    EXPECT_EQ(w->size(), glm::ivec2(400, 300));
    int x = 0, y = 0;
    SDL_GetWindowPosition(w->sdl_window(), &x, &y);
    EXPECT_EQ(x, usable.x + (usable.w - 400) / 2);
    EXPECT_EQ(y, usable.y + (usable.h - 300) / 2);
    w->set_mode(eng::WindowMode::BORDERLESS);
    EXPECT_EQ(w->mode(), eng::WindowMode::BORDERLESS);
    w->set_mode(eng::WindowMode::WINDOWED);
    EXPECT_FALSE(w->gl_renderer().empty());
    EXPECT_NE(w->gl_version().find("Core"), std::string::npos) << w->gl_version();
    EXPECT_FALSE(eng::OS::has_display()) << "the offscreen driver is not a display";
}

} // namespace
