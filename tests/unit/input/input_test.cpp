// Input: events, held state, the three dispatch phases with handled marking,
// touch-to-mouse emulation, and the headless driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

using namespace eng;

namespace {
// Sends events through a headless driver and compares the order in which nodes hear them with
// lists of short texts. Listener nodes turn each event into text and append it through this
// pointer, which the fixture aims at a list of its own for the length of one test. An event goes
// through the input phase, then the interface hook, then the unhandled phase, and stops once
// somebody marks it handled. Other tests read the held state kept by Input, the key name tables
// and the driver's frame count.
std::vector<std::string>* g_seen = nullptr;

// Tries the event types one after another and gives a question mark for one it does not know.
// Movement shows just the sideways part, cut to a whole number: a finger going from x 100 to 110
// gives "drag 0 10". The word touch at the end of a mouse text tells an emulated event from a real
// one.
std::string describe(const InputEvent& e) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&e))
        return std::string("key ") + key_name(k->key) + (k->pressed ? " down" : " up") +
               (k->echo ? " echo" : "");
    if (auto* b = dynamic_cast<const InputEventMouseButton*>(&e))
        return "button " + std::to_string(b->button) + (b->pressed ? " down" : " up") +
               (b->from_touch ? " touch" : "");
    if (auto* m = dynamic_cast<const InputEventMouseMotion*>(&e))
        return "motion " + std::to_string(static_cast<int>(m->relative.x)) + (m->from_touch ? " touch" : "");
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&e))
        return "touch " + std::to_string(t->index) + (t->pressed ? " down" : " up");
    if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&e))
        return "drag " + std::to_string(d->index) + " " + std::to_string(static_cast<int>(d->relative.x));
    if (dynamic_cast<const InputEventMagnifyGesture*>(&e)) return "magnify";
    if (dynamic_cast<const InputEventPanGesture*>(&e)) return "pan";
    if (auto* t = dynamic_cast<const InputEventText*>(&e)) return "text " + t->text;
    return "?";
}

// Logs before it marks the event, so a node that consumes an event still appears in the list. The
// two flags choose the phase in which it does so. It uses g_seen without a check and therefore
// needs the InputRouting fixture.
struct Listener : Node {
    explicit Listener(std::string n) : Node(std::move(n)) {}
    bool eat_early = false, eat_late = false;
    void _input(InputEvent& e) override {
        g_seen->push_back(name() + " input " + describe(e));
        if (eat_early) e.handled = true;
    }
    void _unhandled_input(InputEvent& e) override {
        g_seen->push_back(name() + " unhandled " + describe(e));
        if (eat_late) e.handled = true;
    }
};

struct InputRouting : ::testing::Test {
    std::vector<std::string> seen;
    // Each test gets a fresh fixture and so an empty list. The pointer is cleared afterwards so
    // that it never outlives the list.
    void SetUp() override { g_seen = &seen; }
    void TearDown() override { g_seen = nullptr; }
};
} // namespace

TEST_F(InputRouting, ThreePhasesInReverseTreeOrderWithHandledMarking) {
    HeadlessDriver d;
    auto* a = d.root()->add<Listener>("a");
    auto* a1 = a->add<Listener>("a1");
    d.root()->add<Listener>("b");
    std::vector<std::string> gui;
    d.tree().gui_input_hook = [&](InputEvent& e) { seen.push_back("gui " + describe(e)); };
    d.press_key(Key::SPACE);
    // In tree order the nodes are a, its child a1, then b. Both node phases run backwards through
    // that order, so a child hears an event before its parent does.
    EXPECT_EQ(seen, (std::vector<std::string>{"b input key Space down", "a1 input key Space down",
                                              "a input key Space down", "gui key Space down",
                                              "b unhandled key Space down", "a1 unhandled key Space down",
                                              "a unhandled key Space down"}));
    // Early phase consumes: nobody else sees it.
    seen.clear();
    // b comes earlier in the reverse order and has already heard the event. The parent a, the hook
    // and the unhandled phase get nothing.
    a1->eat_early = true;
    d.release_key(Key::SPACE);
    EXPECT_EQ(seen, (std::vector<std::string>{"b input key Space up", "a1 input key Space up"}));
    // The interface consumes: no unhandled phase.
    seen.clear();
    a1->eat_early = false;
    d.tree().gui_input_hook = [&](InputEvent& e) {
        seen.push_back("gui");
        e.handled = true;
    };
    d.press_key(Key::E);
    EXPECT_EQ(seen.back(), "gui");
    // Three listeners in the input phase and one entry from the hook make four.
    EXPECT_EQ(seen.size(), 4u);
    // Unhandled consumers stop the rest.
    seen.clear();
    d.tree().gui_input_hook = nullptr;
    // With no hook set, the event reaches the unhandled phase directly. There b hears it, a1
    // consumes it and a is left out.
    a1->eat_late = true;
    d.press_key(Key::Z);
    EXPECT_EQ(seen.back(), "a1 unhandled key Z down");
}

TEST_F(InputRouting, PausedNodesGetNoInputAndFreedListenersAreSkipped) {
    HeadlessDriver d;
    auto* a = d.root()->add<Listener>("a");
    auto* b = d.root()->add<Listener>("b");
    auto* always = d.root()->add<Listener>("always");
    // Pausing stops input for nodes with the default mode. A node set to ALWAYS keeps getting it
    // in both phases.
    always->set_process_mode(ProcessMode::ALWAYS);
    d.tree().set_pause(true);
    d.press_key(Key::T);
    EXPECT_EQ(seen, (std::vector<std::string>{"always input key T down", "always unhandled key T down"}));
    d.tree().set_pause(false);
    seen.clear();
    // b frees a while handling: a is not called afterwards.
    struct Freer : Listener {
        using Listener::Listener;
        Node* victim = nullptr;
        void _input(InputEvent& e) override {
            Listener::_input(e);
            // remove_child hands back the owning pointer, and reset destroys the node at once, in
            // the middle of the dispatch. The dispatcher must therefore check that a node still
            // exists before calling it.
            if (victim && victim->parent()) victim->parent()->remove_child(victim).reset();
            victim = nullptr;
        }
    };
    // Added last, so it comes first in the reverse order and removes a before a's turn.
    auto* f = d.root()->add<Freer>("f");
    f->victim = a;
    d.press_key(Key::T, true);
    for (auto& s : seen)
        EXPECT_EQ(s.find("a "), std::string::npos) << s;
    (void)b;
}

TEST_F(InputRouting, HeldKeysButtonsAndPosition) {
    HeadlessDriver d;
    EXPECT_FALSE(Input::is_key_pressed(Key::W));
    d.press_key(Key::W);
    d.press_key(Key::W, true); // echo keeps it held
    EXPECT_TRUE(Input::is_key_pressed(Key::W));
    d.release_key(Key::W);
    EXPECT_FALSE(Input::is_key_pressed(Key::W));
    EXPECT_FALSE(Input::is_key_pressed(Key::NONE));
    // A key value outside the table has to read as not held, just like NONE.
    EXPECT_FALSE(Input::is_key_pressed(static_cast<Key>(9999)));
    d.press_key(Key::SHIFT);
    InputEventKey* got = nullptr;
    InputEventKey copy;
    struct Grab : Node {
        InputEventKey* out;
        explicit Grab(InputEventKey* o) : Node("g"), out(o) {}
        void _input(InputEvent& e) override {
            // Copies the event out, so its flags can be checked after the dispatch is over.
            if (auto* k = dynamic_cast<InputEventKey*>(&e)) *out = *k;
        }
    };
    d.root()->add<Grab>(&copy);
    d.press_key(Key::A);
    // The driver was not told about modifiers for A. The flag comes from SHIFT still being held
    // down.
    EXPECT_TRUE(copy.shift);
    EXPECT_FALSE(copy.ctrl);
    (void)got;
    d.release_key(Key::SHIFT);

    d.move_mouse({10, 20});
    EXPECT_EQ(Input::mouse_position(), glm::vec2(10, 20));
    d.mouse_button({30, 40}, MOUSE_RIGHT, true);
    EXPECT_TRUE(Input::is_mouse_button_pressed(MOUSE_RIGHT));
    EXPECT_FALSE(Input::is_mouse_button_pressed(MOUSE_LEFT));
    // The mask holds one bit per held button, and releasing the only one brings it back to 0. A
    // button event also moves the known mouse position.
    EXPECT_EQ(Input::mouse_button_mask(), mouse_mask(MOUSE_RIGHT));
    EXPECT_EQ(Input::mouse_position(), glm::vec2(30, 40));
    d.mouse_button({30, 40}, MOUSE_RIGHT, false);
    EXPECT_EQ(Input::mouse_button_mask(), 0);
    d.wheel({0, 0}, MOUSE_WHEEL_DOWN, 2.0f);
    EXPECT_FALSE(Input::is_mouse_button_pressed(MOUSE_WHEEL_DOWN)); // wheels never stay held
    // Button n takes bit n-1, so left, which is button 1, gives 1 and the middle one gives 4. Zero
    // and negative numbers have no bit and give 0.
    EXPECT_EQ(mouse_mask(0), 0);
    EXPECT_EQ(mouse_mask(-3), 0);
    EXPECT_EQ(mouse_mask(MOUSE_LEFT), 1);
    EXPECT_EQ(mouse_mask(MOUSE_MIDDLE), 4);
    Input::set_text_focus(true);
    EXPECT_TRUE(Input::text_focus());
    // A reset also drops the text focus, which is shared state and would otherwise stay set.
    Input::reset();
    EXPECT_FALSE(Input::text_focus());
}

TEST_F(InputRouting, ClickWheelAndGestures) {
    HeadlessDriver d;
    d.root()->add<Listener>("l");
    d.click({5, 6});
    // A click is a move, a press and a release, and each goes through both phases before the next
    // is sent. The mouse starts at x 0, which makes the first movement 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"l input motion 5", "l unhandled motion 5",
                                              "l input button 1 down", "l unhandled button 1 down",
                                              "l input button 1 up", "l unhandled button 1 up"}));
    seen.clear();
    float factor = 0;
    struct Wheel : Node {
        float* f;
        explicit Wheel(float* o) : Node("w"), f(o) {}
        void _unhandled_input(InputEvent& e) override {
            if (auto* b = dynamic_cast<InputEventMouseButton*>(&e);
                b && b->pressed && b->button == MOUSE_WHEEL_UP)
                *f = b->factor;
        }
    };
    d.root()->add<Wheel>(&factor);
    d.wheel({1, 1}, MOUSE_WHEEL_UP, 0.5f);
    EXPECT_EQ(factor, 0.5f);
    // Drops what the listener logged for the wheel, so the next list holds the gestures and the
    // text alone.
    seen.clear();
    d.magnify({1, 1}, 1.2f);
    d.pan({1, 1}, {3, 4});
    d.type_text("hé");
    // Typed text arrives as one event with its UTF-8 bytes intact, not split into single
    // characters.
    EXPECT_EQ(seen, (std::vector<std::string>{"l input magnify", "l unhandled magnify", "l input pan",
                                              "l unhandled pan", "l input text hé", "l unhandled text hé"}));
}

TEST_F(InputRouting, FirstFingerIsEmulatedAsTheLeftButton) {
    HeadlessDriver d;
    d.root()->add<Listener>("l");
    EXPECT_TRUE(Input::is_emulating_mouse_from_touch());
    d.touch(0, {100, 50}, true);
    EXPECT_TRUE(Input::is_mouse_button_pressed(MOUSE_LEFT));
    EXPECT_EQ(Input::mouse_position(), glm::vec2(100, 50));
    EXPECT_TRUE(Input::is_touch_down(0));
    d.drag(0, {110, 50});
    EXPECT_EQ(Input::touch_position(0), glm::vec2(110, 50));
    d.touch(0, {110, 50}, false);
    EXPECT_FALSE(Input::is_mouse_button_pressed(MOUSE_LEFT));
    EXPECT_FALSE(Input::is_touch_down(0));
    // For each step of finger 0 the emulated mouse event comes first and runs through both phases.
    // Then the touch event itself follows. The move from 100 to 110 shows as 10 in both.
    EXPECT_EQ(seen,
              (std::vector<std::string>{
                  "l input button 1 down touch", "l unhandled button 1 down touch", "l input touch 0 down",
                  "l unhandled touch 0 down", "l input motion 10 touch", "l unhandled motion 10 touch",
                  "l input drag 0 10", "l unhandled drag 0 10", "l input button 1 up touch",
                  "l unhandled button 1 up touch", "l input touch 0 up", "l unhandled touch 0 up"}));
    // Other fingers are touches only.
    seen.clear();
    // Finger 1 produces no mouse events and leaves the left button up. Its drag is measured from
    // its own last place, 5 to 9.
    d.touch(1, {5, 5}, true);
    d.drag(1, {9, 5});
    EXPECT_EQ(seen, (std::vector<std::string>{"l input touch 1 down", "l unhandled touch 1 down",
                                              "l input drag 1 4", "l unhandled drag 1 4"}));
    EXPECT_FALSE(Input::is_mouse_button_pressed(MOUSE_LEFT));
    // Switched off: no emulation.
    seen.clear();
    // Applies to the shared Input state, not to this driver alone. With it off, even finger 0 is
    // nothing but a touch.
    Input::set_emulate_mouse_from_touch(false);
    d.touch(0, {1, 1}, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"l input touch 0 down", "l unhandled touch 0 down"}));
    EXPECT_FALSE(Input::is_mouse_button_pressed(MOUSE_LEFT));
}

TEST_F(InputRouting, EmulatedMouseHandledDoesNotSwallowTheTouch) {
    HeadlessDriver d;
    struct EatMouse : Node {
        EatMouse() : Node("m") {}
        void _input(InputEvent& e) override {
            // InputEventMouse covers both buttons and movement. The touch is a separate event with
            // its own handled mark, so consuming the mouse copy must not stop it.
            if (dynamic_cast<InputEventMouse*>(&e))
                e.handled = true;
            else
                g_seen->push_back(describe(e));
        }
    };
    d.root()->add<EatMouse>();
    d.touch(0, {1, 1}, true);
    EXPECT_EQ(seen, std::vector<std::string>{"touch 0 down"});
}

TEST(InputKeyNames, RoundTripAndChars) {
    // Starts at 1 because NONE has an empty name, and stops before COUNT_, which is no key. A key
    // without a name fails the first check, and two keys sharing one name fail the second.
    for (int i = 1; i < static_cast<int>(Key::COUNT_); ++i) {
        Key k = static_cast<Key>(i);
        std::string n = key_name(k);
        EXPECT_FALSE(n.empty()) << i;
        EXPECT_EQ(key_from_name(n), k) << n;
    }
    EXPECT_STREQ(key_name(Key::NONE), "");
    EXPECT_STREQ(key_name(Key::QUOTE_LEFT), "QuoteLeft");
    EXPECT_STREQ(key_name(Key::KP_ENTER), "Kp Enter");
    // Lookup by name ignores case, and an unknown or empty name gives NONE. Characters work alike:
    // small and capital letters find their key, and one without a key, such as the percent sign,
    // gives NONE.
    EXPECT_EQ(key_from_name("escape"), Key::ESCAPE);
    EXPECT_EQ(key_from_name("nope"), Key::NONE);
    EXPECT_EQ(key_from_name(""), Key::NONE);
    EXPECT_EQ(key_from_char('w'), Key::W);
    EXPECT_EQ(key_from_char('D'), Key::D);
    EXPECT_EQ(key_from_char('6'), Key::NUM_6);
    EXPECT_EQ(key_from_char('%'), Key::NONE);
    InputEventKey k;
    k.key = Key::E;
    k.pressed = true;
    EXPECT_TRUE(is_key_press(k, Key::E));
    k.echo = true;
    EXPECT_FALSE(is_key_press(k, Key::E)); // repeats are ignored
}

TEST(InputDriver, StepsFramesAndStopsOnQuit) {
    HeadlessDriver d;
    int frames = 0;
    d.tree().frame_ended.connect([&] { ++frames; });
    d.step(10);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(d.frames_stepped(), 10);
    // Each step advances the time by a fixed sixtieth of a second, so ten steps do not depend on
    // the real clock.
    EXPECT_NEAR(d.tree().real_time(), 10.0 / 60, 1e-12);
    int n = 0;
    // The condition is tested before each frame. It turns true on its fifth test, after 4 frames,
    // while the next call gives up after 3 frames and returns false.
    EXPECT_TRUE(d.step_until([&] { return ++n >= 5; }));
    EXPECT_FALSE(d.step_until([] { return false; }, 3));
    d.tree().quit(3);
    // Once quit has been asked for, stepping runs no more frames. The total stays at 10 + 4 + 3 =
    // 17.
    d.step(10);
    EXPECT_EQ(frames, 10 + 4 + 3);
}
