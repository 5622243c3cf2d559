// UIManager in an offline play scene: the registry, the exclusive rule for
// big windows, the backdrop and drawing order, Escape and close_top, the
// hotkeys, system back requests, the look signature, the --open= hook, and
// the shared item tooltip: pinning, hiding, drawing order and Escape.
#include <gtest/gtest.h>

#include "../offline/offline_fixture.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/os/app_events.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "hud/hud.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_window.hpp"
#include "window_rig.hpp"

using tol::UIManager;
using tol::UiWindow;
using tol::testing::OfflineRun;

namespace {

// Runs an offline game scene and drives its window manager with opens, key presses, clicks and
// back requests, then checks the stack of open ids, the sibling order of the nodes and what the
// player sees or hears. Each test starts its own OfflineRun and reaches the manager through that
// run's HUD. Opening, closing and Escape take effect within the call, while changes the manager
// notices in its frame update need driver.step(), at 60 steps to the second. The canvas size
// outlives a run, so a test that changes it must put it back.
UIManager* ui(OfflineRun& r) {
    return r.game->hud->ui;
}

// Sets the canvas size for the life of the object. The destructor restores 1280 x 720, not the
// size found at construction, so a nested View would not return to the outer one's size.
struct View {
    explicit View(glm::vec2 s) { eng::CanvasView::set_size(s); }
    ~View() { eng::CanvasView::set_size({1280, 720}); }
};

// Siblings are drawn in child order, so a higher index means nearer the front. Only indices under
// the same parent can be compared.
int index_of(eng::Node* n) {
    return n->index_in_parent();
}

TEST(UIManager, MakesEveryRegistryWindowOnceAndNothingElse) {
    OfflineRun r({"--offline"});
    UIManager* m = ui(r);
    // A window added to or removed from the registry changes this number, and a new small window
    // must also be named in the check of the big flag below.
    ASSERT_EQ(UIManager::WINDOWS.size(), 23u);
    for (const std::string& id : UIManager::WINDOWS) {
        UiWindow* w = m->get_window_node(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_EQ(m->get_window_node(id), w);
        EXPECT_EQ(w->window_id, id);
        EXPECT_EQ(w->ui, m);
        EXPECT_EQ(w->big, id != "chat" && id != "event") << id;
        EXPECT_FALSE(w->is_visible());
        EXPECT_FALSE(w->title.empty());
    }
    // An id outside the registry gives null, and open, close and toggle ignore it without opening
    // anything.
    EXPECT_EQ(m->get_window_node("trade"), nullptr);
    m->open("nope");
    m->close("nope");
    m->toggle("nope");
    EXPECT_FALSE(m->any_open());
}

TEST(UIManager, BigWindowsShareAWideScreenAndTakeTurnsOnANarrowOne) {
    for (bool narrow : {false, true}) {
        // The View is made before the run, so the scene starts at this size and is gone before the
        // size is put back.
        View v(narrow ? glm::vec2(800, 600) : glm::vec2(1280, 720));
        OfflineRun r({"--offline"});
        tol::Sound::create(r.driver.tree(), {});
        r.driver.step(1);
        UIManager* m = ui(r);
        m->open("bag");
        m->open("forge");
        EXPECT_TRUE(tol::testing::ui_sound_played("open"));
        // At 1280 wide both big windows stay, giving a stack of 2. At 800 the forge replaces the
        // bag, leaving a stack of 1. In both cases the newest window is at the back of the stack.
        EXPECT_EQ(m->is_open("bag"), !narrow);
        EXPECT_TRUE(m->is_open("forge"));
        EXPECT_EQ(m->stack().back(), "forge");
        EXPECT_EQ(m->stack().size(), narrow ? 1u : 2u);
        if (narrow) {
            EXPECT_FALSE(tol::testing::ui_sound_played("close")); // closed silently
        }
    }
}

TEST(UIManager, BackdropShowsForBigWindowsUnderTheOpenOnes) {
    OfflineRun r({"--offline"});
    r.driver.step(1);
    UIManager* m = ui(r);
    m->open("chat");
    EXPECT_FALSE(m->backdrop->is_visible());
    m->open("bag");
    EXPECT_TRUE(m->backdrop->is_visible());
    // Opening a window that is already open raises it instead of adding a second entry: the stack
    // goes from chat, bag to bag, chat.
    m->open("chat");
    UiWindow* bag = m->get_window_node("bag");
    UiWindow* chat = m->get_window_node("chat");
    EXPECT_LT(index_of(m->backdrop), index_of(bag));
    EXPECT_LT(index_of(bag), index_of(chat)); // the small window above the backdrop
    EXPECT_EQ(m->stack(), std::vector<std::string>({"bag", "chat"}));
    // The backdrop depends on big windows alone, so it goes with the bag although the chat is
    // still open.
    m->close("bag");
    EXPECT_FALSE(m->backdrop->is_visible());
    EXPECT_TRUE(m->is_open("chat"));
}

TEST(UIManager, EscapeClosesFromTheTopAndAPressOnTheBackdropToo) {
    OfflineRun r({"--offline"});
    tol::Sound::create(r.driver.tree(), {});
    r.driver.step(1);
    UIManager* m = ui(r);
    m->open("bag");
    m->open("forge");
    EXPECT_FALSE(tol::testing::ui_sound_played("close"));
    EXPECT_TRUE(m->handle_hotkey(eng::Key::ESCAPE));
    EXPECT_EQ(m->stack(), std::vector<std::string>({"bag"}));
    EXPECT_TRUE(tol::testing::ui_sound_played("close"));
    r.driver.step(20);
    // The backdrop covers the screen outside the bag.
    r.driver.click({5, 5});
    EXPECT_FALSE(m->any_open());
    // With nothing left to close, both calls return false, which tells the caller that the key was
    // not used.
    EXPECT_FALSE(m->handle_hotkey(eng::Key::ESCAPE));
    EXPECT_FALSE(m->close_top());
}

TEST(UIManager, HotkeysToggleTheirWindowsWithOrWithoutShift) {
    OfflineRun r({"--offline"});
    r.driver.step(1);
    UIManager* m = ui(r);
    EXPECT_EQ(UIManager::HOTKEYS.size(), 15u);
    for (const auto& [key, id] : UIManager::HOTKEYS) {
        for (bool shift : {false, true}) {
            eng::InputEventKey k;
            k.key = key;
            k.pressed = true;
            k.shift = shift;
            // The key goes in as an input event, so the test covers the route from input to the
            // manager and not just handle_hotkey.
            r.driver.send(k);
            EXPECT_TRUE(m->is_open(id)) << id << " shift " << shift;
            // Hotkeys toggle. Without this reset the press with shift would close the window that
            // the press without shift had opened.
            m->close_all();
        }
    }
    EXPECT_FALSE(m->handle_hotkey(eng::Key::Z));
}

TEST(UIManager, SecondBackRequestWithinTwoSecondsQuits) {
    {
        OfflineRun r({"--offline"});
        r.driver.step(1);
        eng::AppEvents::go_back().emit();
        EXPECT_EQ(r.game->hud->msg->text(), "Press back again to quit");
        EXPECT_FALSE(r.driver.tree().quit_requested());
        // 90 steps are 1.5 seconds, inside the two-second limit, so the next request quits.
        r.driver.step(90); // 1500 ms
        eng::AppEvents::go_back().emit();
        EXPECT_TRUE(r.driver.tree().quit_requested());
    }
    {
        OfflineRun r({"--offline"});
        r.driver.step(1);
        int messages = 0;
        ui(r)->back_request();
        messages += r.game->hud->msg->text() == "Press back again to quit";
        // The text is cleared so that the second count proves the message was written again and
        // was not just left over from the first request.
        r.game->hud->msg->set_text("");
        // 150 steps are 2.5 seconds, so the first request has lapsed. The next one counts as a new
        // first request: it shows the message and does not quit.
        r.driver.step(150); // 2500 ms
        ui(r)->back_request();
        messages += r.game->hud->msg->text() == "Press back again to quit";
        EXPECT_EQ(messages, 2);
        EXPECT_FALSE(r.driver.tree().quit_requested());
    }
    {
        // A request that closes a window does not arm the quit.
        OfflineRun r({"--offline"});
        r.driver.step(1);
        ui(r)->open("bag");
        ui(r)->back_request();
        EXPECT_FALSE(ui(r)->any_open());
        // This is the first request with no window open, so it only arms the quit. Had the earlier
        // one armed it too, the game would quit here.
        ui(r)->back_request();
        EXPECT_FALSE(r.driver.tree().quit_requested());
    }
}

TEST(UIManager, InventoryChangedOncePerLookChange) {
    OfflineRun r({"--offline"});
    // The first frames settle the starting look before the counter is connected, so only later
    // changes are counted.
    r.driver.step(2);
    int changes = 0;
    ui(r)->inventory_changed.connect([&] { ++changes; });
    r.driver.step(2);
    EXPECT_EQ(changes, 0);
    // The field is written directly and nothing is told about it. The manager finds the change by
    // comparing in its next frame, and reports it once however many frames follow.
    r.game->credits += 25;
    r.driver.step(1);
    EXPECT_EQ(changes, 1);
    r.driver.step(3);
    EXPECT_EQ(changes, 1);
    r.game->toggle_helmet();
    r.driver.step(2);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(tol::UITheme::weapon_name, "Plasma Knuckles");
    EXPECT_EQ(tol::PaintedIcons::view_weapon, "knuckles_plasma");
    // A class change alone renames the weapon that forge messages show.
    r.game->cycle_class();
    r.driver.step(1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(tol::UITheme::weapon_name, "Psi Katana");
    EXPECT_EQ(tol::PaintedIcons::view_weapon, "katana_psi");
    // Detaching emits the signal itself, with no frame in between, so listeners refresh at once.
    ui(r)->detach_net();
    EXPECT_EQ(changes, 4);
}

TEST(UIManager, OpenOptionOpensTheWindowOnItsTabAfterADelay) {
    {
        OfflineRun r({"--offline", "--open=pets", "--tab=3"});
        // After 60 steps, one second, the window is still closed. It is open by step 75, so the
        // delay lies between 1 and 1.25 seconds.
        r.driver.step(60);
        EXPECT_FALSE(ui(r)->is_open("pets"));
        r.driver.step(15);
        EXPECT_TRUE(ui(r)->is_open("pets"));
        EXPECT_EQ(ui(r)->get_window_node("pets")->tabs->current_tab(), 3);
        EXPECT_TRUE(r.log.contains("[ui] --open=pets"));
    }
    OfflineRun r({"--offline", "--open=nowhere"});
    // 80 steps are past the delay. The unknown name is still logged, but no window opens.
    r.driver.step(80);
    EXPECT_TRUE(r.log.contains("[ui] --open=nowhere"));
    EXPECT_FALSE(ui(r)->any_open());
}

TEST(UIManager, AResizeLaysTheWindowsOutAgain) {
    OfflineRun r({"--offline"});
    r.driver.step(1);
    UIManager* m = ui(r);
    m->open("bag");
    UiWindow* bag = m->get_window_node("bag");
    const glm::vec2 before = bag->position();
    {
        // The inner scope ends the View early, which sets 1280 x 720 again and causes the second
        // layout checked below.
        View v({1600, 900});
        r.driver.step(2);
        EXPECT_EQ(m->root->size(), glm::vec2(1600, 900));
        // The window is centred in the root and rounded down to whole pixels, so an odd leftover
        // does not put it on a half pixel.
        EXPECT_EQ(bag->position(), glm::floor((glm::vec2(1600, 900) - bag->size()) * 0.5f));
    }
    r.driver.step(2);
    EXPECT_EQ(bag->position(), before);
}

// The first text of the shared tooltip.
std::string tip_text(UIManager* m) {
    // Only direct children are searched. A label nested inside a container is passed over.
    for (eng::Node* c : m->tooltip->list()->get_children())
        if (auto* l = dynamic_cast<eng::Label*>(c)) return l->text();
    return "";
}

TEST(UIManager, PinnedTooltipOutlivesHoversAndGoesFirstOnEscape) {
    OfflineRun r({"--offline"});
    r.driver.step(1);
    UIManager* m = ui(r);
    EXPECT_FALSE(m->tooltip->is_visible());
    EXPECT_TRUE(m->tooltip->is_in_group("ui_block"));
    m->open("bag");
    m->open("forge");
    UiWindow* bag = m->get_window_node("bag");
    // The sixth argument pins the tooltip and the last one is the text to show. While it is
    // pinned, a hover call (pin false) changes nothing and an unforced hide leaves it up.
    m->show_tooltip(eng::Json::object(), bag, eng::Json::object(), {}, false, true, "Pinned here");
    EXPECT_EQ(tip_text(m), "Pinned here");
    m->show_tooltip(eng::Json::object(), bag, eng::Json::object(), {}, false, false);
    EXPECT_EQ(tip_text(m), "Pinned here");
    m->hide_tooltip();
    EXPECT_TRUE(m->tooltip->is_visible());
    r.driver.step(1);
    // Drawn above every open window, also after one comes to the front.
    EXPECT_GT(m->tooltip->index_in_parent(), bag->index_in_parent());
    bag->bring_to_front();
    EXPECT_GT(m->tooltip->index_in_parent(), bag->index_in_parent());
    EXPECT_EQ(m->tooltip->modulate().a, 1.0f);

    // The pinned tooltip takes the first Escape and both windows stay. The next two presses close
    // one window each, and the fourth finds nothing to close.
    EXPECT_TRUE(m->handle_hotkey(eng::Key::ESCAPE));
    EXPECT_FALSE(m->tooltip->is_visible());
    EXPECT_FALSE(m->tooltip_pinned());
    EXPECT_EQ(m->stack().size(), 2u);
    EXPECT_TRUE(m->handle_hotkey(eng::Key::ESCAPE));
    EXPECT_TRUE(m->handle_hotkey(eng::Key::ESCAPE));
    EXPECT_FALSE(m->handle_hotkey(eng::Key::ESCAPE));

    // A hover tooltip goes with an unforced hide; an empty item says so.
    m->show_tooltip(eng::Json::object(), bag, eng::Json::object(), {}, false, false);
    EXPECT_EQ(tip_text(m), "Empty slot");
    m->hide_tooltip();
    EXPECT_FALSE(m->tooltip->is_visible());
    m->show_tooltip(eng::Json::object(), bag);
    // The forced form takes down a pinned tooltip as well, unlike the plain call earlier in this
    // test.
    m->hide_tooltip(true);
    EXPECT_FALSE(m->tooltip->is_visible());
    // Opening a window hides even a pinned one.
    m->show_tooltip(eng::Json::object(), bag);
    m->open("skills");
    EXPECT_FALSE(m->tooltip->is_visible());
}

TEST(UIManager, TooltipOfACellFreedBeforePlacementIsHiddenAndUnpinned) {
    OfflineRun r({"--offline"});
    r.driver.step(1);
    UIManager* m = ui(r);
    m->open("bag");
    r.driver.step(1);
    auto* cell = m->get_window_node("bag")->add<eng::Control>("Cell");
    m->show_tooltip({{"slot", "chest"}, {"tier", 2}}, cell);
    // The cell is freed at the end of the frame, before the tooltip has been placed beside it. The
    // manager must then drop the tooltip and its pin and not use the dead cell.
    cell->queue_free(); // the window rebuilt its cells in the frame of the tap
    r.driver.step(1);
    EXPECT_FALSE(m->tooltip->is_visible());
    EXPECT_FALSE(m->tooltip_pinned());
    // Escape now reaches the window instead of an invisible panel.
    EXPECT_TRUE(m->close_top());
    EXPECT_FALSE(m->is_open("bag"));
}

} // namespace
