// SDL event translation and the two-finger gestures.
#include "engine/os/sdl_events.hpp"

#include <SDL.h>

#include <cmath>

namespace eng {

// The four ranges add an offset to the first key of a run, so c gives Key::A + 2. This needs the
// letters, digits, F1 to F12 and KP_1 to KP_9 to stay consecutive and in this order in Key. Keypad
// 0 has its own case because SDL numbers it after keypad 9.
Key key_from_sdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::NUM_0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Key(int(Key::KP_1) + (k - SDLK_KP_1));
    switch (k) {
    case SDLK_KP_0: return Key::KP_0;
    case SDLK_ESCAPE: return Key::ESCAPE;
    case SDLK_RETURN: return Key::ENTER;
    case SDLK_TAB: return Key::TAB;
    case SDLK_BACKSPACE: return Key::BACKSPACE;
    case SDLK_SPACE: return Key::SPACE;
    case SDLK_LEFT: return Key::LEFT;
    case SDLK_RIGHT: return Key::RIGHT;
    case SDLK_UP: return Key::UP;
    case SDLK_DOWN: return Key::DOWN;
    // Left and right modifiers become one key, so listeners can't tell the sides apart.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return Key::CTRL;
    case SDLK_LALT: case SDLK_RALT: return Key::ALT;
    case SDLK_DELETE: return Key::DELETE;
    case SDLK_HOME: return Key::HOME;
    case SDLK_END: return Key::END;
    case SDLK_PAGEUP: return Key::PAGE_UP;
    case SDLK_PAGEDOWN: return Key::PAGE_DOWN;
    case SDLK_INSERT: return Key::INSERT;
    case SDLK_MINUS: return Key::MINUS;
    case SDLK_EQUALS: return Key::EQUAL;
    case SDLK_PLUS: return Key::PLUS;
    case SDLK_COMMA: return Key::COMMA;
    case SDLK_PERIOD: return Key::PERIOD;
    case SDLK_SLASH: return Key::SLASH;
    case SDLK_BACKSLASH: return Key::BACKSLASH;
    case SDLK_SEMICOLON: return Key::SEMICOLON;
    case SDLK_QUOTE: return Key::APOSTROPHE;
    case SDLK_LEFTBRACKET: return Key::BRACKET_LEFT;
    case SDLK_RIGHTBRACKET: return Key::BRACKET_RIGHT;
    case SDLK_BACKQUOTE: return Key::QUOTE_LEFT;
    case SDLK_KP_ENTER: return Key::KP_ENTER;
    case SDLK_KP_PLUS: return Key::KP_ADD;
    case SDLK_KP_MINUS: return Key::KP_SUBTRACT;
    case SDLK_KP_MULTIPLY: return Key::KP_MULTIPLY;
    case SDLK_KP_DIVIDE: return Key::KP_DIVIDE;
    case SDLK_KP_PERIOD: return Key::KP_PERIOD;
    default: return Key::NONE;
    }
}

// Gives 0 for other buttons, such as the side buttons, which translate() takes as a sign to drop
// the event.
static int sdl_button(int b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE: return MOUSE_MIDDLE;
    default: return 0;
    }
}

void SdlEvents::set_text_input(bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// Maps SDL's arbitrary finger ids to small indices, reusing the lowest free one: with 0 and 1
// down, lifting 0 makes the next finger 0 again. Without create an unknown id gives -1 and is not
// stored.
int SdlEvents::finger_index(std::int64_t id, bool create) {
    auto it = _finger_ids.find(id);
    if (it != _finger_ids.end()) return it->second;
    if (!create) return -1;
    int idx = 0;
    for (;; ++idx) {
        bool used = false;
        for (auto& kv : _finger_ids) used = used || kv.second == idx;
        if (!used) break;
    }
    _finger_ids[id] = idx;
    return idx;
}

// Drains the SDL queue, appending to out and raising flags in w; neither is cleared here, so the
// caller must start from fresh ones. Finger positions come as fractions of the window, so they are
// multiplied by the drawable size: 0.5 of 1920 is 960. With no current GL window that size is zero
// and touches land at the origin.
void SdlEvents::poll(std::vector<std::unique_ptr<InputEvent>>& out, WindowEvents& w, glm::vec2 scale) {
    SDL_Event e;
    glm::vec2 view(0.0f);
    if (SDL_Window* win = SDL_GL_GetCurrentWindow()) {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(win, &dw, &dh);
        view = glm::vec2(float(dw), float(dh));
    }
    while (SDL_PollEvent(&e)) translate(e, out, w, scale, view);
}

void SdlEvents::translate(const SDL_Event& e, std::vector<std::unique_ptr<InputEvent>>& out, WindowEvents& w,
                          glm::vec2 scale, glm::vec2 view) {
    // Mouse events carry no modifier state of their own, so it is read here, as it stands at
    // translation time. Key events use the state stored with them.
    SDL_Keymod mods = SDL_GetModState();
    auto mod_into = [&](InputEventMouse& m) {
        m.shift = (mods & KMOD_SHIFT) != 0;
        m.ctrl = (mods & KMOD_CTRL) != 0;
        m.alt = (mods & KMOD_ALT) != 0;
    };
    switch (e.type) {
    case SDL_QUIT: w.close_requested = true; break;
    // Flags only record that something happened: a pause and a resume within one poll set both,
    // and their order is lost.
    case SDL_APP_WILLENTERBACKGROUND: w.paused = true; break;
    case SDL_APP_DIDENTERFOREGROUND: w.resumed = true; break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: w.close_requested = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: w.paused = true; break;
        case SDL_WINDOWEVENT_RESTORED: w.resumed = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: w.resized = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: w.focus_lost = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: w.focus_gained = true; break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.keysym.sym == SDLK_AC_BACK) {
            // Reported on release only, so holding the key down does not repeat it. Neither press
            // nor release goes out as a key event.
            if (e.type == SDL_KEYUP) w.go_back = true;
            break;
        }
        auto k = std::make_unique<InputEventKey>();
        k->key = key_from_sdl(e.key.keysym.sym);
        k->pressed = e.type == SDL_KEYDOWN;
        k->echo = e.key.repeat != 0;
        k->shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        k->ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        k->alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        int sym = e.key.keysym.sym;
        // The keycode ignores Shift, so Shift+A still gives 97; typed characters arrive through
        // SDL_TEXTINPUT instead.
        if (sym >= 32 && sym < 127) k->unicode = std::uint32_t(sym);
        // A key missing from the table still goes out if it has a printable ASCII code, such as
        // the < key.
        if (k->key != Key::NONE || k->unicode) out.push_back(std::move(k));
        break;
    }
    case SDL_TEXTINPUT: {
        auto t = std::make_unique<InputEventText>();
        t->text = e.text.text;
        out.push_back(std::move(t));
        break;
    }
    case SDL_MOUSEMOTION: {
        // SDL also makes mouse events out of touches. They are skipped here, for buttons and for
        // the wheel, since the finger events below already report them.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        auto m = std::make_unique<InputEventMouseMotion>();
        m->position = glm::vec2(float(e.motion.x), float(e.motion.y)) * scale;
        m->relative = glm::vec2(float(e.motion.xrel), float(e.motion.yrel)) * scale;
        m->button_mask = _buttons;
        mod_into(*m);
        out.push_back(std::move(m));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = sdl_button(e.button.button);
        if (!b) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // The mask changes before the event is built, so a press includes its own button and a
        // release no longer does.
        if (down) _buttons |= mouse_mask(b);
        else _buttons &= ~mouse_mask(b);
        auto m = std::make_unique<InputEventMouseButton>();
        m->position = glm::vec2(float(e.button.x), float(e.button.y)) * scale;
        m->button = b;
        m->pressed = down;
        m->double_click = down && e.button.clicks >= 2;
        m->button_mask = _buttons;
        mod_into(*m);
        out.push_back(std::move(m));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int mx = 0, my = 0;
        // The position is asked for separately, as of now rather than when the wheel turned.
        SDL_GetMouseState(&mx, &my);
        float dy = e.wheel.preciseY, dx = e.wheel.preciseX;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy, dx = -dx;
        // The wheel has no held state, so each step is a press followed at once by a release, and
        // _buttons stays untouched. A dy of -1.5 gives MOUSE_WHEEL_DOWN twice, both with factor
        // 1.5; the direction is in the button alone.
        auto wheel = [&](int button, float amount) {
            for (int pressed = 1; pressed >= 0; --pressed) {
                auto m = std::make_unique<InputEventMouseButton>();
                m->position = glm::vec2(float(mx), float(my)) * scale;
                m->button = button;
                m->pressed = pressed != 0;
                m->factor = std::abs(amount);
                m->button_mask = _buttons | (pressed ? mouse_mask(button) : 0);
                mod_into(*m);
                out.push_back(std::move(m));
            }
        };
        if (dy > 0) wheel(MOUSE_WHEEL_UP, dy);
        else if (dy < 0) wheel(MOUSE_WHEEL_DOWN, dy);
        if (dx > 0) wheel(MOUSE_WHEEL_RIGHT, dx);
        else if (dx < 0) wheel(MOUSE_WHEEL_LEFT, dx);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        bool down = e.type == SDL_FINGERDOWN;
        // Only a finger going down may claim an index; the release of an unknown finger is
        // dropped.
        int idx = finger_index(std::int64_t(e.tfinger.fingerId), down);
        if (idx < 0) break;
        glm::vec2 p(e.tfinger.x * view.x, e.tfinger.y * view.y);
        auto t = std::make_unique<InputEventScreenTouch>();
        t->index = idx;
        t->position = p;
        t->pressed = down;
        out.push_back(std::move(t));
        if (down) {
            _fingers[idx] = p;
        } else {
            // Both maps are cleared together, and after the event has taken its index, so that the
            // index is free for the next finger.
            _fingers.erase(idx);
            _finger_ids.erase(std::int64_t(e.tfinger.fingerId));
        }
        break;
    }
    case SDL_FINGERMOTION: {
        int idx = finger_index(std::int64_t(e.tfinger.fingerId), false);
        if (idx < 0) break;
        glm::vec2 p(e.tfinger.x * view.x, e.tfinger.y * view.y);
        // A finger with no stored position counts as not having moved, which gives a relative of
        // zero.
        glm::vec2 before = _fingers.count(idx) ? _fingers[idx] : p;
        auto d = std::make_unique<InputEventScreenDrag>();
        d->index = idx;
        d->position = p;
        d->relative = p - before;
        out.push_back(std::move(d));
        // Gestures need exactly two fingers. SDL reports one finger at a time, so the old pair is
        // read before the moved finger is stored and the new pair after it; storing first would
        // make both pairs equal and no gesture would come out.
        if (_fingers.size() == 2 && _fingers.count(idx)) {
            auto it = _fingers.begin();
            glm::vec2 a0 = it->second, b0 = std::next(it)->second;
            _fingers[idx] = p;
            glm::vec2 a1 = _fingers.begin()->second, b1 = std::next(_fingers.begin())->second;
            float d0 = glm::length(b0 - a0), d1 = glm::length(b1 - a1);
            glm::vec2 c0 = 0.5f * (a0 + b0), c1 = 0.5f * (a1 + b1);
            // With fingers at x 100 and 300 and the second moving to 400, the distance grows from
            // 200 to 300 and the factor is 1.5. Fingers a pixel or less apart are left out, as
            // dividing by so small a distance would give wild factors.
            if (d0 > 1.0f && std::abs(d1 - d0) > 1e-3f) {
                auto mg = std::make_unique<InputEventMagnifyGesture>();
                mg->position = c1;
                mg->factor = d1 / d0;
                out.push_back(std::move(mg));
            }
            // The pan follows the midpoint, so in that same example it moves from 200 to 250 and a
            // pan of 50 goes out beside the magnify. One finger's move shifts the midpoint by
            // half.
            if (glm::length(c1 - c0) > 1e-3f) {
                auto pg = std::make_unique<InputEventPanGesture>();
                pg->position = c1;
                pg->delta = c1 - c0;
                out.push_back(std::move(pg));
            }
        } else {
            // With one finger, or three and more, the position is still kept, so the next drag or
            // gesture starts from the right place.
            _fingers[idx] = p;
        }
        break;
    }
    default: break;
    }
}

} // namespace eng
