// SDL event translation: keys with repeat, wheel steps, finger indices,
// pinch and two-finger pan, window happenings.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/os/os.hpp"

namespace {

// Builds SDL events by hand, runs them through eng::SdlEvents and inspects what comes out. Input
// events are appended to out, while window happenings set flags in w. A test sends events with
// send or finger and then picks one type from out with all. The translator remembers the fingers
// that are down between calls, so the order of events within a test matters. The OS test at the
// end uses none of this and checks which addresses count as web addresses.
struct Translate : ::testing::Test {
    eng::SdlEvents ev;
    std::vector<std::unique_ptr<eng::InputEvent>> out;
    eng::WindowEvents w;
    const glm::vec2 view{1000, 500};
    void send(const SDL_Event& e) { ev.translate(e, out, w, glm::vec2(1.0f), view); }
    // SDL gives finger positions as fractions of the window, so x and y run from 0 to 1 and are
    // scaled by the 1000 by 500 view.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e);
    }
    // The cast keeps only events of the type asked for, in the order they were sent. The pointers
    // still belong to out, so they must not be used after out.clear().
    template <class T> std::vector<const T*> all() const {
        std::vector<const T*> v;
        for (auto& e : out)
            if (auto* t = dynamic_cast<const T*>(e.get())) v.push_back(t);
        return v;
    }
};

TEST_F(Translate, KeysCarryPressedAndRepeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_e;
    send(e);
    // A held key arrives as another key-down with repeat set; it must come out as an event of its
    // own, marked as echo.
    e.key.repeat = 1;
    send(e);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    e.key.keysym.sym = SDLK_KP_ENTER;
    send(e);
    auto keys = all<eng::InputEventKey>();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0]->key, eng::Key::E);
    EXPECT_TRUE(keys[0]->pressed);
    EXPECT_FALSE(keys[0]->echo);
    EXPECT_TRUE(keys[1]->echo);
    EXPECT_EQ(keys[2]->key, eng::Key::KP_ENTER);
    EXPECT_FALSE(keys[2]->pressed);
}

TEST_F(Translate, KeyTable) {
    // The rows sample both ends of the letter and keypad digit ranges, plus keys whose names
    // differ. Right shift maps to the plain SHIFT key.
    struct Row {
        int sdl;
        eng::Key key;
    } rows[] = {{SDLK_a, eng::Key::A},         {SDLK_z, eng::Key::Z},         {SDLK_0, eng::Key::NUM_0},
                {SDLK_6, eng::Key::NUM_6},     {SDLK_F12, eng::Key::F12},     {SDLK_BACKQUOTE, eng::Key::QUOTE_LEFT},
                {SDLK_TAB, eng::Key::TAB},     {SDLK_KP_0, eng::Key::KP_0},   {SDLK_KP_9, eng::Key::KP_9},
                {SDLK_RETURN, eng::Key::ENTER}, {SDLK_ESCAPE, eng::Key::ESCAPE}, {SDLK_RSHIFT, eng::Key::SHIFT}};
    for (auto r : rows) EXPECT_EQ(eng::key_from_sdl(r.sdl), r.key) << r.sdl;
}

// A wheel has no release of its own, so one SDL event must yield a press followed by a release.
// The two steps travel in the factor and do not produce two pairs.
TEST_F(Translate, WheelGivesPressAndReleaseWithItsFactor) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.preciseY = 2.0f;
    send(e);
    auto b = all<eng::InputEventMouseButton>();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->button, eng::MOUSE_WHEEL_UP);
    EXPECT_TRUE(b[0]->pressed);
    EXPECT_FALSE(b[1]->pressed);
    EXPECT_FLOAT_EQ(b[0]->factor, 2.0f);
}

TEST_F(Translate, MouseFromTouchIsDroppedSoTheRouterAloneEmulates) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL can report a touch a second time as a mouse click and marks it with this id. Letting it
    // through would make one tap act twice once the router emulates the mouse as well.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    send(e);
    EXPECT_TRUE(out.empty());
    // Any other device id is a real mouse, so the same event now passes.
    e.button.which = 0;
    e.button.x = 10;
    e.button.y = 20;
    e.button.clicks = 2;
    send(e);
    auto b = all<eng::InputEventMouseButton>();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->position, glm::vec2(10, 20));
    EXPECT_TRUE(b[0]->double_click);
    // The mask already includes the button that this very event presses.
    EXPECT_EQ(b[0]->button_mask, eng::mouse_mask(eng::MOUSE_LEFT));
}

TEST_F(Translate, FingersGetLowestFreeIndicesAndPixelPositions) {
    finger(SDL_FINGERDOWN, 77, 0.1f, 0.2f);
    finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f);
    // Lifting the finger with id 77 frees index 0, while the finger on index 1 keeps its own.
    finger(SDL_FINGERUP, 77, 0.1f, 0.2f);
    finger(SDL_FINGERDOWN, 55, 0.9f, 0.9f); // reuses index 0
    auto t = all<eng::InputEventScreenTouch>();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0]->index, 0);
    // 0.1 of 1000 and 0.2 of 500 both give 100 pixels.
    EXPECT_EQ(t[0]->position, glm::vec2(100, 100));
    EXPECT_EQ(t[1]->index, 1);
    EXPECT_FALSE(t[2]->pressed);
    EXPECT_EQ(t[3]->index, 0);
}

TEST_F(Translate, TwoFingersPinchAndPan) {
    finger(SDL_FINGERDOWN, 1, 0.4f, 0.5f); // (400, 250)
    finger(SDL_FINGERDOWN, 2, 0.6f, 0.5f); // (600, 250): 200 apart
    // Drops the two touch events so that only the results of the movement are counted.
    out.clear();
    finger(SDL_FINGERMOTION, 2, 0.8f, 0.5f); // 400 apart
    auto drag = all<eng::InputEventScreenDrag>();
    ASSERT_EQ(drag.size(), 1u);
    EXPECT_EQ(drag[0]->index, 1);
    EXPECT_EQ(drag[0]->relative, glm::vec2(200, 0));
    auto mag = all<eng::InputEventMagnifyGesture>();
    ASSERT_EQ(mag.size(), 1u);
    // The distance grows from 200 to 400 pixels, which gives a factor of 2.
    EXPECT_NEAR(mag[0]->factor, 2.0f, 1e-4f);
    auto pan = all<eng::InputEventPanGesture>();
    ASSERT_EQ(pan.size(), 1u);
    // The pan follows the midpoint of the two fingers: it moves from 500 to 600 although one
    // finger moved by 200.
    EXPECT_NEAR(pan[0]->delta.x, 100.0f, 1e-3f);
    // One finger alone only drags.
    finger(SDL_FINGERUP, 1, 0.4f, 0.5f);
    out.clear();
    finger(SDL_FINGERMOTION, 2, 0.7f, 0.5f);
    EXPECT_TRUE(all<eng::InputEventMagnifyGesture>().empty());
    EXPECT_EQ(all<eng::InputEventScreenDrag>().size(), 1u);
}

TEST_F(Translate, WindowHappenings) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    send(e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    send(e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    send(e);
    // SDL_Event is a union, so the window data has to be cleared before the same memory is filled
    // in as a key event.
    e = SDL_Event{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_AC_BACK;
    send(e);
    // The flags add up over several events: paused is still set after the window was restored,
    // next to resumed.
    EXPECT_TRUE(w.close_requested);
    EXPECT_TRUE(w.paused);
    EXPECT_TRUE(w.resumed);
    EXPECT_TRUE(w.go_back);
    // The back key sets only its flag and gives no key event.
    EXPECT_TRUE(out.empty());
}

TEST(OS, OnlyWebAddressesAreOpened) {
    // The scheme may be in capitals, but a host must follow it, and a space or line break anywhere
    // refuses the address.
    struct Row {
        const char* url;
        bool ok;
    } rows[] = {{"https://example.org/page", true}, {"HTTP://example.org", true}, {"http://", false},
                {"file:///etc/passwd", false},     {"javascript:alert(1)", false}, {"https://a b", false},
                {"--help", false},                 {"", false},                   {"https://x\n", false}};
    for (auto r : rows) EXPECT_EQ(eng::OS::is_web_url(r.url), r.ok) << r.url;
    // A refused address is reported through a non-empty error text.
    EXPECT_FALSE(eng::OS::open_url("file:///etc/passwd").empty());
}

} // namespace
