// UiWindow: hooks in order, open and close with their tweens, placement,
// saved positions, mouse and finger drags, and position resets.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/config_file.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "window_rig.hpp"

using tol::UiWindow;
using tol::WindowPositions;
using tol::testing::Recorder;
using tol::testing::WindowRig;
using Strings = std::vector<std::string>;

namespace {

// Drives one or two recorder windows inside a WindowRig and compares the rig's log, the window
// state and the stored positions with what each action should leave behind. A test builds the rig,
// writes a positions file if it needs one, adds windows by id, then opens, drags or closes them
// and steps the driver so that tweens and ticks advance. Positions are checked both on the window
// and in the file on disk, which holds them as fractions of the free space between window and
// parent. The expected numbers rest on an 800 x 600 view and a 360 x 240 window.
TEST(UiWindow, HooksRunInOrderAndOnlyWhenTheStateChanges) {
    WindowRig rig;
    Recorder* w = rig.add("bag", {"Gear", "Items"});
    EXPECT_EQ(rig.log, Strings({"build"}));
    EXPECT_FALSE(w->is_visible());
    // A closed window ignores both calls: refresh() does not reach the hook and close_window()
    // reports no close, so the log still holds the build alone.
    w->refresh();
    w->close_window();
    EXPECT_EQ(rig.log, Strings({"build"}));

    w->open_window();
    EXPECT_TRUE(w->is_open);
    EXPECT_EQ(rig.log, Strings({"build", "refresh", "opened"}));
    // The second open adds nothing to the log. The one extra "refresh" comes from the explicit
    // refresh() call after it.
    w->open_window();
    w->refresh();
    EXPECT_EQ(rig.log, Strings({"build", "refresh", "opened", "refresh"}));
    rig.driver.step(3);
    EXPECT_EQ(w->ticks, 3);

    // A tab set from code is a tab change like a press.
    std::vector<int> changes;
    w->tab_changed.connect([&](int i) { changes.push_back(i); });
    rig.log.clear();
    w->tabs->set_current_tab(1);
    EXPECT_EQ(rig.log, Strings({"tab 1", "refresh"}));
    EXPECT_EQ(changes, std::vector<int>({1}));
    EXPECT_TRUE(tol::testing::ui_sound_played("tab"));

    rig.log.clear();
    w->close_window();
    EXPECT_FALSE(w->is_open);
    EXPECT_EQ(rig.log, Strings({"closed hook", "closed signal"}));
    w->close_window();
    EXPECT_EQ(rig.log.size(), 2u);
    // The count stays at the 3 ticks taken while open, so a closed window no longer ticks even
    // though the driver goes on stepping.
    rig.driver.step(3);
    EXPECT_EQ(w->ticks, 3);
}

TEST(UiWindow, CloseHidesAfterItsTweenAndAReopenStopsIt) {
    WindowRig rig;
    Recorder* w = rig.add("bag");
    w->open_window();
    // Read before any step: opening puts the window at the tween's first scale at once, and 12
    // steps later it has reached full size and opacity.
    EXPECT_FLOAT_EQ(w->scale().x, 0.94f);
    rig.driver.step(12);
    EXPECT_FLOAT_EQ(w->scale().x, 1.0f);
    EXPECT_FLOAT_EQ(w->modulate().a, 1.0f);

    w->close_window();
    EXPECT_TRUE(w->is_visible()); // fading out
    rig.driver.step(10);
    EXPECT_FALSE(w->is_visible());

    w->open_window();
    rig.driver.step(12);
    w->close_window();
    // Two steps leave the close tween unfinished, since the close above was given 10 steps to hide
    // the window. The 30 steps after the reopen run well past that point, so a hide left over from
    // the close would show up in the checks below.
    rig.driver.step(2);
    w->open_window(); // during the close tween
    rig.driver.step(30);
    EXPECT_TRUE(w->is_visible());
    EXPECT_TRUE(w->is_open);
    EXPECT_FLOAT_EQ(w->modulate().a, 1.0f);
}

TEST(UiWindow, CentresClampsAndOpensAtItsSavedFraction) {
    WindowRig rig;
    rig.positions_file("[pos]\nbag=Vector2(1, 1)\n");
    Recorder* centred = rig.add("forge");
    centred->open_window();
    EXPECT_EQ(centred->position(), glm::vec2(220, 180)); // (800 - 360) / 2, (600 - 240) / 2
    Recorder* saved = rig.add("bag");
    saved->open_window();
    EXPECT_TRUE(saved->dragged);
    // The fraction scales the free space: 1 * (800 - 360) = 440 across and 1 * (600 - 240) = 360
    // down.
    EXPECT_EQ(saved->position(), glm::vec2(440, 360)); // flush right and bottom

    // A parent smaller than the window: the window sits at the origin.
    rig.root->set_size({300, 200});
    // The free space is now negative, 300 - 360 = -60 and 200 - 240 = -40, and has to count as
    // zero, or the title bar would leave the parent at the top left.
    saved->clamp_to_parent();
    EXPECT_EQ(saved->position(), glm::vec2(0, 0));
    centred->center();
    EXPECT_EQ(centred->position(), glm::vec2(0, 0));
}

// One row of the load table: the body of the positions file, the launch arguments, and whether
// "bag" then has a saved fraction. The fraction is compared only when found is true.
struct LoadCase {
    const char* file;
    Strings args;
    bool found;
    glm::vec2 fraction;
};

class UiWindowLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(UiWindowLoad, SavedPositions) {
    const LoadCase& c = GetParam();
    // The arguments go in through the rig's constructor and the file is written before add(), so
    // both are in place when the window comes into being. It is never opened here: the saved
    // fraction is known without that.
    WindowRig rig(c.args);
    rig.positions_file(c.file);
    Recorder* w = rig.add("bag");
    // An ASSERT, because the line that dereferences the optional must not run when a value was
    // expected and none is there.
    ASSERT_EQ(w->saved_fraction().has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(*w->saved_fraction(), c.fraction);
    }
}

// Values outside 0..1 are clamped, so (1.5, -1) loads as (1, 0). A value of another type, a key
// for another window or a file that does not parse all count as nothing saved. "--shot" ignores
// the saved place unless "--keep-windows" is given too, and "--reset-windows" wins over
// "--keep-windows".
INSTANTIATE_TEST_SUITE_P(
    UiWindow, UiWindowLoad,
    ::testing::Values(
        LoadCase{"[pos]\nbag=Vector2(0.25, 0.75)\n", {}, true, {0.25f, 0.75f}},
        LoadCase{"[pos]\nbag=Vector2(1.5, -1)\n", {}, true, {1.0f, 0.0f}},
        LoadCase{"[pos]\nbag=\"left\"\n", {}, false, {}}, LoadCase{"[pos]\nbag=3\n", {}, false, {}},
        LoadCase{"[pos]\nforge=Vector2(0.5, 0.5)\n", {}, false, {}},
        LoadCase{"not a config file [", {}, false, {}},
        LoadCase{"[pos]\nbag=Vector2(0.25, 0.75)\n", {"--shot=x.png"}, false, {}},
        LoadCase{
            "[pos]\nbag=Vector2(0.25, 0.75)\n", {"--shot=x.png", "--keep-windows"}, true, {0.25f, 0.75f}},
        LoadCase{"[pos]\nbag=Vector2(0.25, 0.75)\n", {"--keep-windows", "--reset-windows"}, false, {}}));

// Loads the file anew on each call, so a test sees what was written to disk and not what
// WindowPositions holds in memory. It needs a live WindowRig, whose temporary folder is the user
// folder it reads from.
eng::ConfigFile read_positions() {
    eng::ConfigFile cfg;
    cfg.load(eng::UserDir::file(WindowPositions::FILE_NAME));
    return cfg;
}

TEST(UiWindow, MouseDragMovesClampsAndStoresTheFraction) {
    WindowRig rig;
    Recorder* w = rig.add("bag");
    w->open_window();
    // Lets the open tween finish, so that the start position and the grip point are taken from a
    // window at rest.
    rig.driver.step(12);
    const glm::vec2 start = w->position(), at = rig.grip_point(w);
    rig.driver.mouse_button(at, eng::MOUSE_LEFT, true);
    rig.driver.move_mouse(at + glm::vec2(40, 30));
    EXPECT_EQ(w->position(), start + glm::vec2(40, 30));
    EXPECT_TRUE(w->dragged);
    EXPECT_FALSE(read_positions().has_section_key("pos", "bag")); // stored on release
    rig.driver.mouse_button(at + glm::vec2(40, 30), eng::MOUSE_LEFT, false);
    // The default of (-1, -1) lies outside 0..1, so a missing key fails the checks below. The drag
    // ends at (220 + 40, 180 + 30) = (260, 210), which is divided by the free space of 440 x 360.
    const glm::vec2 f = read_positions().get_vec2("pos", "bag", {-1, -1});
    EXPECT_NEAR(f.x, 260.0f / 440.0f, 1e-4);
    EXPECT_NEAR(f.y, 210.0f / 360.0f, 1e-4);

    // Past the edge: the window stops at it and the fraction stays in 0..1.
    const glm::vec2 at2 = rig.grip_point(w);
    rig.driver.mouse_button(at2, eng::MOUSE_LEFT, true);
    rig.driver.move_mouse(at2 + glm::vec2(2000, -2000));
    rig.driver.mouse_button(at2 + glm::vec2(2000, -2000), eng::MOUSE_LEFT, false);
    EXPECT_EQ(w->position(), glm::vec2(440, 0));
    EXPECT_EQ(read_positions().get_vec2("pos", "bag"), glm::vec2(1, 0));
    EXPECT_EQ(*w->saved_fraction(), glm::vec2(1, 0));
}

TEST(UiWindow, FingersDragByIndexAboveZeroOrAnyWithoutEmulation) {
    for (bool emulate : {true, false}) {
        WindowRig rig;
        // Set after the rig is built and put back to true by its destructor, so each pass starts
        // from a fresh window and the setting does not reach later tests.
        eng::Input::set_emulate_mouse_from_touch(emulate);
        Recorder* w = rig.add("bag");
        w->open_window();
        rig.driver.step(12);
        const glm::vec2 start = w->position(), at = rig.grip_point(w);
        // The first finger: with emulation it drags once, as the mouse.
        rig.driver.touch(0, at, true);
        rig.driver.drag(0, at + glm::vec2(20, 10));
        rig.driver.touch(0, at + glm::vec2(20, 10), false);
        // A drag handled by both the mouse and the touch path would move the window twice, to (40,
        // 20) from the start.
        EXPECT_EQ(w->position(), start + glm::vec2(20, 10)) << "emulation " << emulate;
        // A second finger always drags through the touch path.
        const glm::vec2 at2 = rig.grip_point(w);
        rig.driver.touch(1, at2, true);
        rig.driver.drag(1, at2 + glm::vec2(-50, 5));
        // Both drags add up: 20 - 50 = -30 across and 10 + 5 = 15 down.
        EXPECT_EQ(w->position(), start + glm::vec2(-30, 15));
        rig.driver.touch(1, at2 + glm::vec2(-50, 5), false);
        EXPECT_FALSE(w->dragging());
        EXPECT_TRUE(read_positions().has_section_key("pos", "bag"));
    }
}

TEST(UiWindow, ResetCentresTheOpenWindowsAndEmptiesTheFile) {
    WindowRig rig;
    rig.positions_file("[pos]\nbag=Vector2(0, 0)\nforge=Vector2(1, 1)\n");
    Recorder* bag = rig.add("bag");
    Recorder* forge = rig.add("forge");
    bag->open_window();
    EXPECT_EQ(bag->position(), glm::vec2(0, 0));
    UiWindow::reset_positions({bag, forge});
    EXPECT_EQ(bag->position(), glm::vec2(220, 180));
    EXPECT_FALSE(bag->dragged);
    // The forge window is still closed, yet it loses its saved fraction as well, which is why it
    // opens centred further down and not at the bottom right.
    EXPECT_FALSE(forge->saved_fraction());
    EXPECT_TRUE(read_positions().keys("pos").empty());
    forge->open_window();
    EXPECT_EQ(forge->position(), glm::vec2(220, 180));
}

TEST(UiWindow, TitleIconOrAccentBar) {
    WindowRig rig;
    Recorder* bag = rig.add("bag"); // the generated ui_menu_bag picture
    EXPECT_NE(bag->title_icon, nullptr);
    // With an empty id there is no picture to show, so the title bar falls back to the accent bar
    // and the title to a fixed word.
    Recorder* nameless = rig.add("");
    EXPECT_EQ(nameless->title_icon, nullptr);
    EXPECT_NE(nameless->title_bar->find_child("AccentBar"), nullptr);
    EXPECT_EQ(nameless->title_label->text(), "WINDOW");
}

} // namespace
