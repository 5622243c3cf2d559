// Input routing: topmost control, mouse filters, capture, two fingers,
// focus, hover and tooltips, popups, overlays and scaled layers.
#include "ui_fixture.hpp"

using namespace eng;

namespace {
// A control that records what it is given.
class Probe : public Control {
public:
    // With accept false the probe still counts each event it gets but leaves it unaccepted, which
    // lets a test watch the event travel on to a parent or to the world.
    explicit Probe(bool accept = true) : _accept(accept) {}
    int presses = 0, releases = 0, motions = 0, touches = 0;
    // Both components start at -1, which no press inside the control can produce, because
    // positions arrive in the control's own coordinates.
    glm::vec2 last{-1.0f};
    // Only mouse buttons update the stored position. Event kinds other than the three listed
    // return early, so even an accepting probe leaves them unaccepted.
    void _gui_input(InputEvent& e) override {
        if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
            (mb->pressed ? presses : releases)++;
            last = mb->position;
        } else if (dynamic_cast<InputEventMouseMotion*>(&e)) {
            ++motions;
        } else if (dynamic_cast<InputEventScreenTouch*>(&e)) {
            ++touches;
        } else {
            return;
        }
        if (_accept) accept_event();
    }

private:
    bool _accept;
};

// The rect is in the parent's coordinates. The parent owns the new node, so the returned pointer
// is valid only while the node stays in the tree.
Probe* probe(Control* parent, Rect2 r, MouseFilter f, bool accept = true) {
    auto* p = parent->add<Probe>(accept);
    p->set_mouse_filter(f);
    p->set_rect(r);
    return p;
}
} // namespace

TEST_F(UiTest, TopmostControlGetsThePressInItsOwnCoordinates) {
    // Siblings added later lie in front, so `over` covers `under` here without any call to raise
    // it.
    auto* under = probe(root, Rect2(0, 0, 200, 200), MouseFilter::STOP);
    auto* over = probe(root, Rect2(50, 50, 100, 100), MouseFilter::STOP);
    click({60, 70});
    EXPECT_EQ(over->presses, 1);
    // The press at (60, 70) less the origin of `over` at (50, 50) gives (10, 20).
    EXPECT_EQ(over->last, glm::vec2(10, 20));
    EXPECT_EQ(under->presses, 0);
    // `over` is already in front, so this call changes nothing. The next one puts `under` on top,
    // and as it covers `over` completely it takes the second press.
    over->raise_to_front();
    under->raise_to_front();
    click({60, 70});
    EXPECT_EQ(under->presses, 1);
}

TEST_F(UiTest, MouseFilterDecidesWhoSeesThePressAndWhetherTheWorldDoes) {
    struct Case {
        MouseFilter child;
        // This applies to the child alone. The parent is built as non-accepting in each case, so
        // what happens after the parent sees a press depends on its filter.
        bool child_accepts;
        MouseFilter parent;
        int child_presses, parent_presses, world_presses;
    };
    const Case cases[] = {
        {MouseFilter::STOP, false, MouseFilter::STOP, 1, 0, 0},   // stop swallows even unaccepted
        {MouseFilter::PASS, false, MouseFilter::STOP, 1, 1, 0},   // pass bubbles to the parent
        {MouseFilter::PASS, true, MouseFilter::STOP, 1, 0, 0},    // accepted goes no further
        {MouseFilter::IGNORE, false, MouseFilter::STOP, 0, 1, 0}, // ignored: the parent is hit
        {MouseFilter::PASS, false, MouseFilter::PASS, 1, 1, 1},   // nobody takes it: the world does
        {MouseFilter::IGNORE, false, MouseFilter::IGNORE, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // A new sink and new probes for each case start all counts at zero, so the expected
        // numbers are not running totals.
        auto* world = driver.root()->add<WorldSink>();
        auto* parent = probe(root, Rect2(0, 0, 100, 100), c.parent, false);
        auto* child = probe(parent, Rect2(10, 10, 50, 50), c.child, c.child_accepts);
        // The child spans 10 to 60 on both axes, so (20, 20) lies inside both probes and the
        // outcome depends on filters and acceptance, not on geometry.
        click({20, 20});
        EXPECT_EQ(child->presses, c.child_presses);
        EXPECT_EQ(parent->presses, c.parent_presses);
        EXPECT_EQ(world->presses, c.world_presses);
        parent->queue_free();
        world->queue_free();
        // The step gives the queued deletions a frame to run, so that the old sink and probes take
        // no part in the next case.
        driver.step();
    }
}

TEST_F(UiTest, ButtonFiresOnReleaseInsideAndKeepsThePointerWhileHeld) {
    auto* b = root->add<Button>("Go");
    b->set_rect(Rect2(10, 10, 80, 30));
    auto* other = probe(root, Rect2(200, 0, 100, 100), MouseFilter::STOP);
    int fired = 0, downs = 0, ups = 0;
    b->pressed.connect([&] { ++fired; });
    b->button_down.connect([&] { ++downs; });
    b->button_up.connect([&] { ++ups; });

    driver.mouse_button({20, 20}, MOUSE_LEFT, true);
    EXPECT_EQ(gui->mouse_capture(), b);
    driver.move_mouse({250, 50}); // motion goes to the captured button, not to `other`
    EXPECT_EQ(other->motions, 0);
    // The pointer at x 250 has left the button, which ends at 90. The button is drawn as normal
    // again although it still holds the capture.
    EXPECT_EQ(b->get_draw_mode(), BaseButton::DrawMode::NORMAL);
    driver.mouse_button({250, 50}, MOUSE_LEFT, false);
    // A release outside the button still reaches it through the capture, so button_up pairs with
    // button_down, but the press itself does not count.
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(other->releases, 0);
    EXPECT_EQ(gui->mouse_capture(), nullptr);

    // Leaving the button while holding it does not cancel the press. What decides is where the
    // release lands, and (30, 25) is inside again.
    driver.mouse_button({20, 20}, MOUSE_LEFT, true);
    driver.move_mouse({250, 50});
    driver.move_mouse({30, 25});
    driver.mouse_button({30, 25}, MOUSE_LEFT, false);
    EXPECT_EQ(fired, 1);

    // In PRESS mode the signal comes with the button going down, so the count reaches 2 before the
    // release, and the release must not add a third.
    b->set_action_mode(BaseButton::ActionMode::PRESS);
    driver.mouse_button({20, 20}, MOUSE_LEFT, true);
    EXPECT_EQ(fired, 2);
    driver.mouse_button({20, 20}, MOUSE_LEFT, false);
    EXPECT_EQ(fired, 2);

    b->set_disabled(true);
    click({20, 20});
    EXPECT_EQ(fired, 2);
}

TEST_F(UiTest, ToggleButtonFlipsAndNoSignalSetterStaysQuiet) {
    auto* b = root->add<Button>("PvP");
    b->set_rect(Rect2(0, 0, 50, 20));
    b->set_toggle_mode(true);
    std::vector<bool> seen;
    int pressed = 0;
    // `toggled` carries the new state, while `pressed` fires on each click in either direction.
    // Two clicks therefore give true, false and a count of 2.
    b->toggled.connect([&](bool on) { seen.push_back(on); });
    b->pressed.connect([&] { ++pressed; });
    click({5, 5});
    click({5, 5});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(pressed, 2);
    // The second click left the button off, so this call really changes the state, yet `seen`
    // keeps its two entries.
    b->set_pressed_no_signal(true);
    EXPECT_TRUE(b->is_pressed());
    EXPECT_EQ(seen.size(), 2u);
    b->set_pressed(false);
    EXPECT_EQ(seen.back(), false);
}

TEST_F(UiTest, SecondFingerPressesAButtonWhileTheFirstHoldsTheStick) {
    auto* stick = probe(root, Rect2(0, 300, 200, 200), MouseFilter::STOP);
    auto* b = root->add<Button>("Attack");
    b->set_rect(Rect2(600, 400, 100, 100));
    int fired = 0;
    b->pressed.connect([&] { ++fired; });

    driver.touch(0, {100, 400}, true); // emulated as the mouse: the stick captures it
    EXPECT_EQ(stick->presses, 1);
    EXPECT_EQ(gui->mouse_capture(), stick);
    // The second finger is captured under its own index and leaves the mouse capture alone. That
    // is what allows both controls to be held at once.
    driver.touch(1, {650, 450}, true);
    EXPECT_EQ(gui->touch_capture(1), b);
    EXPECT_TRUE(b->is_held());
    driver.drag(0, {120, 380});
    // The first finger's drag arrives as mouse motion, so it shows up in `motions`.
    EXPECT_EQ(stick->motions, 1);
    driver.touch(1, {650, 450}, false);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(gui->mouse_capture(), stick); // the first finger still holds it
    driver.touch(0, {120, 380}, false);
    EXPECT_EQ(gui->mouse_capture(), nullptr);

    // The emulated first finger alone presses a button once, not twice.
    driver.touch(0, {650, 450}, true);
    driver.touch(0, {650, 450}, false);
    // One tap raises the count from 1 to 2. If the button handled both the touch and its mouse
    // emulation, the count would be 3.
    EXPECT_EQ(fired, 2);
}

TEST_F(UiTest, FocusGoesToFieldsButNeverToButtonsWithoutFocus) {
    auto* world = driver.root()->add<WorldSink>();
    auto* edit = root->add<LineEdit>();
    edit->set_rect(Rect2(0, 0, 200, 28));
    auto* b = root->add<Button>("X");
    b->set_rect(Rect2(0, 100, 50, 20));
    b->set_focus_mode(FocusMode::NONE);

    click({10, 10});
    EXPECT_EQ(gui->focus_owner(), edit);
    EXPECT_TRUE(gui->is_typing());
    EXPECT_TRUE(Input::text_focus());
    // This press lands on a control, so it does not count as a press on nothing, and the field
    // keeps the focus although the button refuses it.
    click({10, 110});
    EXPECT_EQ(gui->focus_owner(), edit); // the button does not take it
    driver.type_text("hi");
    // Text comes in through type_text. The tapped key is consumed by the field without adding a
    // character, so the text stays "hi".
    driver.tap_key(Key::M); // typing keys go no further than the field
    EXPECT_EQ(edit->text(), "hi");
    EXPECT_EQ(world->keys, 0);
    click({500, 500}); // a press on nothing drops the focus
    EXPECT_EQ(gui->focus_owner(), nullptr);
    // The flag in Input follows the focus: it was set when the field gained focus and must be
    // cleared with it, or the keys below would still be treated as typing.
    EXPECT_FALSE(Input::text_focus());
    driver.tap_key(Key::M);
    EXPECT_EQ(world->keys, 2); // press and release reach the world
}

TEST_F(UiTest, HoverSignalsAndDelayedTooltip) {
    auto* a = root->add<Panel>();
    a->set_rect(Rect2(0, 0, 100, 100));
    a->set_tooltip_text("Drag to move");
    int entered = 0, exited = 0;
    a->mouse_entered.connect([&] { ++entered; });
    a->mouse_exited.connect([&] { ++exited; });
    driver.move_mouse({50, 50});
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(gui->hovered(), a);
    driver.step(10); // under the half-second delay
    // The pointer rests in place while the steps add up. The tooltip is missing after 10 steps and
    // present after 40, so the delay has to end between the two.
    EXPECT_EQ(gui->tooltip(), nullptr);
    driver.step(30);
    // ASSERT ends the test here, because the lines below dereference the tooltip.
    ASSERT_NE(gui->tooltip(), nullptr);
    auto* label = dynamic_cast<Label*>(gui->tooltip()->child(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Drag to move");
    // With IGNORE the tooltip is passed over in hit testing, so it cannot take the hover from the
    // panel it describes.
    EXPECT_EQ(gui->tooltip()->mouse_filter(), MouseFilter::IGNORE);
    driver.move_mouse({300, 300});
    EXPECT_EQ(exited, 1);
    // No step runs after the move, so the tooltip has to go as soon as the pointer leaves its
    // owner.
    EXPECT_EQ(gui->tooltip(), nullptr);
}

TEST_F(UiTest, PopupClosesOnAPressOutsideAndSwallowsIt) {
    auto* world = driver.root()->add<WorldSink>();
    auto* ob = root->add<OptionButton>();
    ob->add_item("Low");
    ob->add_item("High");
    ob->set_rect(Rect2(10, 10, 120, 24));
    int chosen = -1;
    ob->item_selected.connect([&](int i) { chosen = i; });
    click({20, 20});
    ASSERT_TRUE(ob->is_popup_open());
    // The popup needs a layout pass before its rect and item height are read to aim the click.
    layout();
    Rect2 pr = ob->popup()->screen_rect();
    EXPECT_EQ(pr.position.y, ob->screen_rect().end().y); // opens just below the button
    float ih = ob->popup()->item_height();
    // The y skips the panel's top margin and one and a half rows, which is the middle of the
    // second item. With a margin of 4 and rows of 20 it would be 4 + 30 = 34, inside the second
    // row's 24 to 44.
    click({pr.position.x + 10, pr.position.y + ob->popup()->get_theme_stylebox("panel")->get_margin(SIDE_TOP) + ih * 1.5f});
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(ob->text(), "High");
    EXPECT_FALSE(ob->is_popup_open());

    click({20, 20});
    ASSERT_TRUE(ob->is_popup_open());
    click({700, 500});
    EXPECT_FALSE(ob->is_popup_open());
    // The count covers all four clicks so far: opening, choosing, opening again and pressing
    // outside. None of them may leak to the world.
    EXPECT_EQ(world->presses, 0);
    ob->select(0);
    EXPECT_EQ(chosen, 1); // select() is quiet
}

TEST_F(UiTest, OverlayTakesAllPointerInputWhileShown) {
    auto* b = root->add<Button>("Under");
    b->set_rect(Rect2(0, 0, 100, 100));
    int fired = 0;
    b->pressed.connect([&] { ++fired; });
    // The overlay is added after the button and so lies in front of it. It gets no rect here, yet
    // after layout it covers the whole root.
    auto* veil = root->add<Overlay>();
    layout();
    EXPECT_EQ(veil->size(), root->size());
    click({50, 50});
    EXPECT_EQ(fired, 0);
    // Hiding is enough to take the overlay out of hit testing, and the same click then reaches the
    // button without another layout call.
    veil->hide();
    click({50, 50});
    EXPECT_EQ(fired, 1);
}

TEST_F(UiTest, ScaledLayerAndScaledControlHitTesting) {
    auto* layer = driver.root()->add<CanvasLayer>();
    layer->set_scale({2, 2});
    auto* p = probe(layer->add<Control>(), Rect2(10, 10, 50, 50), MouseFilter::STOP);
    layout();
    click({25, 25}); // (12.5, 12.5) in layer units
    EXPECT_EQ(p->presses, 1);
    // Screen 25 divided by the scale of 2 is 12.5, and less the probe's origin at 10 it is 2.5.
    EXPECT_EQ(p->last, glm::vec2(2.5f, 2.5f));
    // Here 15 / 2 = 7.5 falls short of the probe's edge at 10, so the count stays at 1.
    click({15, 15});
    EXPECT_EQ(p->presses, 1);
    // The probe ends at 60 in layer units, which is 120 on screen. So 110 is inside and 121 is
    // just outside.
    EXPECT_TRUE(p->has_screen_point({110, 110}));
    EXPECT_FALSE(p->has_screen_point({121, 110}));

    // Scale about the centre pivot, as windows open.
    p->set_pivot_offset({25, 25});
    // The pivot is the middle of the 50 unit probe, at 35 in layer units. Half size leaves 22.5 to
    // 47.5 there, or 45 to 95 on screen, so 25 now misses and 70 hits the centre.
    p->set_scale({0.5f, 0.5f});
    EXPECT_FALSE(p->has_screen_point({25, 25}));
    EXPECT_TRUE(p->has_screen_point({70, 70}));
}

TEST_F(UiTest, ClippedScrollContentIsNotHitOutsideTheView) {
    auto* sc = root->add<ScrollContainer>();
    sc->set_rect(Rect2(0, 0, 200, 100));
    auto* list = sc->add<VBoxContainer>();
    std::vector<Button*> rows;
    for (int i = 0; i < 8; ++i) {
        rows.push_back(list->add<Button>("Row"));
        // Eight rows of at least 40 units need over 320, far more than the 100 unit view, so there
        // is content to clip and to scroll.
        rows.back()->set_custom_minimum_size({150, 40});
    }
    layout();
    EXPECT_EQ(gui->control_at({20, 150}), nullptr); // row 3 lies below the clip
    // The pointer is over a row, not over bare scroller, so the event has to pass through a button
    // that does not use the wheel.
    driver.wheel({20, 50}, MOUSE_WHEEL_DOWN);
    EXPECT_GT(sc->scroll_vertical(), 0); // the wheel passes the buttons to the scroller
}

TEST_F(UiTest, TouchDragOverAButtonScrollsAndCancelsThePress) {
    auto* sc = root->add<ScrollContainer>();
    sc->set_rect(Rect2(0, 0, 200, 100));
    auto* list = sc->add<VBoxContainer>();
    Button* first = nullptr;
    int fired = 0;
    for (int i = 0; i < 8; ++i) {
        auto* b = list->add<Button>("Row");
        b->set_custom_minimum_size({150, 40});
        // All rows share one counter, so a press that fires on any row is noticed, whichever one
        // lies under the finger.
        b->pressed.connect([&] { ++fired; });
        if (!first) first = b;
    }
    layout();
    driver.touch(0, {50, 80}, true);
    // On touch down the scroller must not hold the capture yet, otherwise a plain tap could not
    // reach the row.
    EXPECT_TRUE(gui->mouse_capture() != sc);
    driver.drag(0, {50, 76}); // inside the dead zone: still the button's
    EXPECT_FALSE(sc->is_drag_scrolling());
    driver.drag(0, {50, 40});
    EXPECT_TRUE(sc->is_drag_scrolling());
    // Past the dead zone the scroller takes the capture over from the row. The later release then
    // goes to the scroller, and no row fires.
    EXPECT_EQ(gui->mouse_capture(), sc);
    EXPECT_FALSE(first->is_held());
    driver.drag(0, {50, 20});
    driver.touch(0, {50, 20}, false);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(sc->scroll_vertical(), 56.0f); // 80 -> 20 less the 4 units inside the dead zone
    // A tap without movement still presses the button under it.
    driver.touch(0, {50, 50}, true);
    driver.touch(0, {50, 50}, false);
    EXPECT_EQ(fired, 1);
}

TEST_F(UiTest, KeysGoToTheFocusOwnerAndTabMovesFocus) {
    auto* a = root->add<LineEdit>();
    a->set_rect(Rect2(0, 0, 100, 28));
    auto* b = root->add<LineEdit>();
    b->set_rect(Rect2(0, 40, 100, 28));
    a->grab_focus();
    driver.tap_key(Key::TAB);
    EXPECT_EQ(gui->focus_owner(), b);
    // Shift stays down around the tap so that Tab is read with the modifier and moves backwards.
    driver.press_key(Key::SHIFT);
    driver.tap_key(Key::TAB);
    driver.release_key(Key::SHIFT);
    EXPECT_EQ(gui->focus_owner(), a);
    b->hide();
    b->grab_focus();
    a->grab_focus();
    // With `b` visible again there is another field that could take the focus, yet hiding `a`
    // below must leave no owner at all.
    b->show();
    // A hidden focus owner loses focus.
    a->hide();
    EXPECT_EQ(gui->focus_owner(), nullptr);
}

TEST_F(UiTest, AButtonFreedByItsOwnPressHandlerIsSafe) {
    auto* holder = root->add<VBoxContainer>();
    auto* b = holder->add<Button>("Leave");
    holder->set_size({100, 40});
    layout();
    bool freed = false;
    b->pressed.connect([&] {
        // The returned pointer is the only owner, so the button dies when the handler's scope
        // ends, while its own signal is still being emitted. `b` must not be used after that, and
        // `freed` is set before it.
        std::unique_ptr<Node> gone = holder->remove_child(b); // destroyed right here
        freed = true;
    });
    click({10, 10});
    EXPECT_TRUE(freed);
    EXPECT_EQ(holder->child_count(), 0);
    // The button held the capture from its press. Once it is gone, the capture has to be dropped
    // with it.
    EXPECT_EQ(gui->mouse_capture(), nullptr);
    click({10, 10}); // nothing left there; no stale pointer is used
}

TEST_F(UiTest, PopupsAndTooltipsTakeTheScaleOfTheirOwnersLayer) {
    auto* layer = driver.root()->add<CanvasLayer>();
    layer->set_scale({2, 2});
    auto* hud = layer->add<Control>();
    hud->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // The full-rect hud is ignored by hit testing, so it only provides a parent and an area for
    // the controls on it.
    hud->set_mouse_filter(MouseFilter::IGNORE);
    auto* ob = hud->add<OptionButton>();
    ob->add_item("Windowed");
    ob->add_item("Fullscreen");
    ob->set_rect(Rect2(10, 10, 100, 24));
    ob->set_tooltip_text("Window mode");
    layout();
    Rect2 br = ob->screen_rect();
    driver.move_mouse(br.center());
    driver.step(40);
    ASSERT_NE(gui->tooltip(), nullptr);
    EXPECT_EQ(gui->tooltip()->scale(), glm::vec2(2, 2));
    // On screen the button spans x from 20 to 220, so the pointer rests at x 120 and the tooltip
    // has to start to the right of that.
    EXPECT_GT(gui->tooltip()->screen_rect().position.x, br.center().x);
    int chosen = -1;
    ob->item_selected.connect([&](int i) { chosen = i; });
    click(br.center());
    ASSERT_TRUE(ob->is_popup_open());
    layout();
    Rect2 pr = ob->popup()->screen_rect();
    // Both rects are in screen units. The button's (10, 10, 100, 24) becomes (20, 20, 200, 48), so
    // the popup starts at (20, 68).
    EXPECT_EQ(pr.position, glm::vec2(br.position.x, br.end().y));
    EXPECT_GE(pr.size.x, br.size.x);
    // Item height and margin are in layer units. They are doubled before being added to a screen
    // position, or the click would land too high.
    float item_h = ob->popup()->item_height() * 2.0f;
    float top = ob->popup()->get_theme_stylebox("panel")->get_margin(SIDE_TOP) * 2.0f;
    click({pr.position.x + 8, pr.position.y + top + item_h * 1.5f});
    EXPECT_EQ(chosen, 1);
}
