// ArenaHud: the refresh table, the texts, the ready sound once per check,
// the cancelled reason, the result board's countdown, the requests and the
// demo fixtures.
#include <gtest/gtest.h>

#include "audio/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "hud/arena_hud.hpp"
#include "hud_fixture.hpp"
#include "ui/ui_theme.hpp"

using tol::ArenaHud;
using tol::testing::FakeWorld;
using tol::testing::HudRun;

namespace {

// An empty object means "no record", for the queue, the round and the result alike.
const eng::Json NONE = eng::Json::object();

// Brings up a whole HUD with sound. The tests drive it by changing the fake world's records and
// emitting its signal, then read the panels, texts and last sound.
struct ArenaRun {
    explicit ArenaRun(std::vector<std::string> args = {"--offline"}) : run(std::move(args)) {
        // Sound must exist before the first refresh, as the tests tell what was played by its last
        // UI sound.
        tol::Sound::create(run.driver.tree(), {});
        hud = run.hud()->arena_hud;
    }
    // Has to run before queue(), since world is null until then. attach_net ties the HUD to this
    // fake world's records and signal.
    FakeWorld* online() {
        world = run.go_online();
        hud->attach_net(world);
        return world;
    }
    std::string sound() const { return tol::Sound::get() ? tol::Sound::get()->last_ui() : ""; }
    std::string message() { return run.hud()->msg->text(); }
    // Cut to whole seconds, because the records carry integer times.
    std::int64_t now() const { return static_cast<std::int64_t>(eng::Clock::unix_time()); }
    // The record is stored before the signal goes out, as the HUD reads it while handling
    // arena_changed. The refresh is done when this returns, so no frame step is needed.
    void queue(const eng::Json& q) {
        world->arena_q = q;
        world->arena_changed.emit();
    }

    HudRun run;
    ArenaHud* hud = nullptr;
    FakeWorld* world = nullptr;
};

} // namespace

TEST(ArenaHud, RefreshTable) {
    using P = ArenaHud::Panels;
    const eng::Json queued{{"st", "queued"}}, check{{"st", "ready_check"}}, cancelled{{"st", "cancelled"}};
    const eng::Json res{{"win", true}};
    // The four flags of want are, in order, the queue pill, the ready box, the round banner and
    // the result board. At most one is set: a result beats the match, and the match beats the
    // queue.
    const struct {
        const char* what;
        eng::Json q;
        bool in_match;
        eng::Json res;
        P want;
    } table[] = {
        {"nothing", NONE, false, NONE, {}},
        {"queued", queued, false, NONE, {true, false, false, false}},
        {"ready check", check, false, NONE, {false, true, false, false}},
        {"cancelled", cancelled, false, NONE, {}},
        {"queued inside the arena", queued, true, NONE, {false, false, true, false}},
        {"ready check inside the arena", check, true, NONE, {false, false, true, false}},
        {"in the match", NONE, true, NONE, {false, false, true, false}},
        {"result in the match", NONE, true, res, {false, false, false, true}},
        {"result outside", NONE, false, res, {false, false, false, true}},
        {"queue record not an object", eng::Json::array(), false, NONE, {}},
    };
    // The row's name is printed on failure, since the line number is the same for the whole table.
    for (const auto& row : table)
        EXPECT_EQ(ArenaHud::panels_for(row.q, row.in_match, row.res), row.want) << row.what;
}

TEST(ArenaHud, QueueAndReadyTexts) {
    const std::int64_t now = 1000000;
    // 125 s is 2 minutes and 5 seconds; the seconds are padded to two digits.
    EXPECT_EQ(ArenaHud::pill_text({{"since", now - 125}}, now), "Arena queue  2:05");
    EXPECT_EQ(ArenaHud::pill_text({{"since", now - 125}, {"n", 3}}, now), "Arena queue (party of 3)  2:05");
    // A start time ahead of the local clock gives 0:00, not a negative wait. A missing one gives
    // the same, not the time since 1970.
    EXPECT_EQ(ArenaHud::pill_text({{"since", now + 30}}, now), "Arena queue  0:00");
    EXPECT_EQ(ArenaHud::pill_text(NONE, now), "Arena queue  0:00");
    // Without a size the title falls back to teams of three, which fits the default of six players
    // below.
    EXPECT_EQ(ArenaHud::ready_title(NONE), "MATCH FOUND  3v3");
    EXPECT_EQ(ArenaHud::ready_title({{"size", 2}}), "MATCH FOUND  2v2");
    // The deadline passed 5 s ago, and the countdown stops at 0 instead of showing -5.
    EXPECT_EQ(ArenaHud::ready_info({{"accept_by", now - 5}, {"ready", 2}, {"n", 6}}, now),
              "Accept within 0 s   ·   2 / 6 ready");
    EXPECT_EQ(ArenaHud::ready_info({{"accept_by", now + 11}}, now), "Accept within 11 s   ·   0 / 6 ready");
    // Once the player has accepted, the countdown gives way to the waiting text, so accept_by is
    // not needed.
    EXPECT_EQ(ArenaHud::ready_info({{"accepted", true}, {"ready", 1}, {"n", 6}}, now),
              "Waiting for the others   ·   1 / 6 ready");
}

TEST(ArenaHud, RoundAndResultTexts) {
    const eng::Json round{{"round", 2}, {"score", {1, 0}}, {"phase", "fight"}};
    EXPECT_EQ(ArenaHud::round_line(round), "Round 2    Cyan 1 : 0 Orange");
    EXPECT_EQ(ArenaHud::round_line(NONE), "Round 1    Cyan 0 : 0 Orange");
    EXPECT_EQ(ArenaHud::round_sub(round, 48, "b"), "Fight  0:48   ·   you are Orange");
    // A phase without a known title is shown as it came, a negative time becomes 0:00 and an empty
    // team becomes a question mark.
    EXPECT_EQ(ArenaHud::round_sub({{"phase", "warmup"}}, -3, ""), "warmup  0:00   ·   you are ?");
    EXPECT_EQ(ArenaHud::team_colour(""), tol::UITheme::TEXT);

    // Placement matches left replace the tier, with "match" in the singular for 1, and a delta of
    // 0 still gets a plus sign. Without a rating the match counts as unranked. The cancelled flag
    // works just inside a list: the same word as a bare string is ignored.
    const struct {
        eng::Json res;
        const char* rating;
    } ratings[] = {
        {{{"rating", 1080}, {"delta", -12}, {"tier", "Gold"}, {"marks", 0}},
         "Rating 1080 (-12)   ·   Gold   ·   +0 Arena Marks"},
        {{{"rating", 1000}, {"delta", 0}, {"place_left", 1}, {"tier", "Gold"}},
         "Rating 1000 (+0)   ·   placement: 1 match left   ·   +0 Arena Marks"},
        {{{"rating", 1000}, {"delta", 30}, {"place_left", 3}, {"marks", 40}},
         "Rating 1000 (+30)   ·   placement: 3 matches left   ·   +40 Arena Marks"},
        {NONE, "Unranked match"},
        {{{"flags", {"cancelled"}}}, "A player did not load in. No rating change."},
        {{{"flags", "cancelled"}}, "Unranked match"},
    };
    for (const auto& row : ratings)
        EXPECT_EQ(ArenaHud::rating_line(row.res), row.rating) << row.res.dump();

    // The order of the checks matters: cancelled beats draw, and draw beats win, so the first two
    // rows carry a win that must not show. Both are also silent.
    const struct {
        eng::Json res;
        const char* title;
        const char* sound;
    } titles[] = {
        {{{"flags", {"cancelled"}}, {"win", true}}, "MATCH CANCELLED", ""},
        {{{"draw", true}, {"win", true}}, "DRAW", ""},
        {{{"win", true}}, "VICTORY", "victory"},
        {{{"win", false}}, "DEFEAT", "defeat"},
    };
    for (const auto& row : titles) {
        const ArenaHud::ResultTitle t = ArenaHud::result_title(row.res);
        EXPECT_EQ(t.text, row.title);
        EXPECT_EQ(t.sound, row.sound);
    }
    EXPECT_EQ(ArenaHud::back_text(NONE), "Back to The Planet");
    EXPECT_EQ(ArenaHud::back_text({{"map", "asterra"}}), "Back to Asterra");
    // A map id becomes a name by turning underscores into spaces and capitalising each word:
    // iron_gate gives Iron Gate.
    EXPECT_EQ(ArenaHud::back_text({{"map", "iron_gate"}}), "Back to Iron Gate");
}

TEST(ArenaHud, ReadySoundOncePerCheckAndAcceptDisables) {
    ArenaRun a;
    FakeWorld* w = a.online();
    a.queue({{"st", "queued"}, {"since", a.now()}});
    EXPECT_TRUE(a.hud->pill->is_visible());
    a.queue({{"st", "ready_check"}, {"accept_by", a.now() + 10}, {"ready", 0}});
    EXPECT_TRUE(a.hud->ready_box->is_visible());
    EXPECT_FALSE(a.hud->pill->is_visible());
    EXPECT_EQ(a.sound(), "event_open");
    // Another sound is played on purpose, so that a repeat of event_open on the next update would
    // be noticed.
    tol::Sound::get()->ui("click");
    // The same check with one more player ready is an update, not a new check.
    a.queue({{"st", "ready_check"}, {"accept_by", a.now() + 10}, {"ready", 1}});
    EXPECT_EQ(a.sound(), "click");
    // No busy guard: two presses, two requests.
    a.hud->accept_btn->pressed.emit();
    a.hud->accept_btn->pressed.emit();
    // Asserted, not just expected, because the next line reads the second request by index.
    ASSERT_EQ(w->arena_requests.size(), 2u);
    EXPECT_EQ(w->arena_requests[1], (eng::Json{{"a", "ready"}, {"ok", true}}));
    // The buttons are locked by the accepted flag in the record, not by the press itself.
    a.queue({{"st", "ready_check"}, {"accept_by", a.now() + 10}, {"ready", 1}, {"n", 6}, {"accepted", true}});
    EXPECT_TRUE(a.hud->accept_btn->is_disabled());
    EXPECT_TRUE(a.hud->decline_btn->is_disabled());
    EXPECT_EQ(a.hud->ready_info_label->text(), "Waiting for the others   ·   1 / 6 ready");
    // Inside the arena the queue panels stay hidden whatever the state.
    w->arena = true;
    a.queue({{"st", "queued"}});
    EXPECT_FALSE(a.hud->pill->is_visible());
    EXPECT_FALSE(a.hud->ready_box->is_visible());
    EXPECT_TRUE(a.hud->banner->is_visible());
    // With no round record the phase is empty, which leaves the two leading spaces, and the time
    // and team take their defaults.
    EXPECT_EQ(a.hud->round_sub_label->text(), "  0:00   ·   you are ?");
}

TEST(ArenaHud, CancelledReasonShownOnceAndCleared) {
    ArenaRun a;
    FakeWorld* w = a.online();
    // An empty reason shows no message and leaves the record as it was.
    a.queue({{"st", "cancelled"}, {"why", ""}});
    EXPECT_EQ(w->arena_q, (eng::Json{{"st", "cancelled"}, {"why", ""}}));
    EXPECT_NE(a.message(), "Arena: ");
    a.queue({{"st", "cancelled"}, {"why", "A player declined"}});
    EXPECT_EQ(a.message(), "Arena: A player declined");
    // The record is emptied once its reason is shown, so a later refresh has nothing left to
    // repeat.
    EXPECT_TRUE(w->arena_q.empty());
}

TEST(ArenaHud, ErrorAnswerPlaysTheErrorSoundAndShowsTheText) {
    ArenaRun a;
    FakeWorld* w = a.online();
    // The fake world gives this answer to the request made below; its _err entry marks a failure
    // and holds the text to show.
    w->arena_answer = {{"_err", "Not connected"}};
    a.queue({{"st", "queued"}});
    a.hud->leave_btn->pressed.emit();
    ASSERT_EQ(w->arena_requests.size(), 1u);
    EXPECT_EQ(w->arena_requests[0], (eng::Json{{"a", "leave"}}));
    EXPECT_EQ(a.sound(), "error");
    // The error text appears as it is, without the "Arena: " prefix that a cancel reason gets.
    EXPECT_EQ(a.message(), "Not connected");
    EXPECT_EQ(a.run.hud()->msg->get_theme_color("font_color"), tol::UITheme::BAD);
}

TEST(ArenaHud, ResultBoardFilledOnceAndCountsDown) {
    ArenaRun a;
    FakeWorld* w = a.online();
    w->arena = true;
    w->arena_result = {
        {"win", false},
        {"score", {1, 2}},
        {"stats", {{{"n", "Ava"}, {"tm", "a"}, {"dmg", 1520.7}, {"heal", 0}, {"kb", 2}}, 7, {{"tm", "c"}}}}};
    // One signal covers both the arena flag and the result, so the banner does not come up in
    // between.
    w->arena_changed.emit();
    EXPECT_TRUE(a.hud->board->is_visible());
    EXPECT_FALSE(a.hud->banner->is_visible());
    EXPECT_EQ(a.sound(), "defeat");
    EXPECT_EQ(a.hud->result_title_label->text(), "DEFEAT");
    EXPECT_EQ(a.hud->result_score->text(), "Cyan 1 : 2 Orange");
    // The header and two rows: the entry that is no record is skipped.
    ASSERT_EQ(a.hud->stats->get_children().size(), 3u);
    // The cast is unchecked: each child of a row has to be a Label. Row 0 is the header, so
    // players start at row 1.
    auto cell = [&](std::size_t row, std::size_t col) {
        return static_cast<eng::Label*>(a.hud->stats->get_children()[row]->get_children()[col]);
    };
    // Damage of 1520.7 is cut to 1520, not rounded up to 1521.
    EXPECT_EQ(cell(1, 1)->text(), "1520");
    EXPECT_EQ(cell(1, 0)->get_theme_color("font_color"), ArenaHud::CYAN);
    // The last entry has nothing but the unknown team "c", so its name becomes a question mark and
    // its colour the plain text colour.
    EXPECT_EQ(cell(2, 0)->text(), "?");
    EXPECT_EQ(cell(2, 0)->get_theme_color("font_color"), tol::UITheme::TEXT);
    a.run.driver.step(1);
    EXPECT_EQ(a.hud->back_btn->text(), "Back to The Planet (25)");
    // 300 frames are 5 s, which takes the countdown from about 25 to about 20.
    a.run.driver.step(60 * 5);
    const double left = a.hud->_auto_back;
    EXPECT_LT(left, 20.5);
    // A later result does not restart the countdown.
    w->arena_result = {{"win", true}};
    w->arena_changed.emit();
    // No frame runs after the second result, so the value must be exactly equal. The title stays
    // as well, although the new record is a win.
    EXPECT_EQ(a.hud->_auto_back, left);
    EXPECT_EQ(a.hud->result_title_label->text(), "DEFEAT");
}

TEST(ArenaHud, DemoResultGoesBackWithoutTravel) {
    // online() is not called here: the demo argument alone supplies the result, and one frame is
    // enough to show it.
    ArenaRun a({"--offline", "--arena-demo=result"});
    a.run.driver.step(1);
    ASSERT_TRUE(a.hud->board->is_visible());
    EXPECT_EQ(a.hud->result_title_label->text(), "VICTORY");
    EXPECT_EQ(a.hud->result_rating->text(), "Rating 1112 (+24)   ·   Silver   ·   +80 Arena Marks");
    // The header and six players, two teams of three.
    EXPECT_EQ(a.hud->stats->get_children().size(), 7u);
    // The scene is remembered because leaving a demo result must close the board and stay in the
    // same game.
    const tol::Game* before = a.run.game;
    a.hud->back_btn->pressed.emit();
    a.run.driver.step(2);
    EXPECT_FALSE(a.hud->board->is_visible());
    // -1 means that no countdown is running; a value left over would go on counting behind the
    // closed board.
    EXPECT_EQ(a.hud->_auto_back, -1.0);
    EXPECT_EQ(a.run.driver.tree().current_scene(), before);
}

TEST(ArenaHud, DemoFixtures) {
    // The demo times are worked out from the given moment, so a fixed one gives exact texts:
    // queued since 4958 reads 0:42, and a deadline of 5011 leaves 11 s.
    const std::int64_t now = 5000;
    const eng::Json q = ArenaHud::demo_records("queue", now)["q"];
    EXPECT_EQ(ArenaHud::pill_text(q, now), "Arena queue  0:42");
    const eng::Json r = ArenaHud::demo_records("ready", now)["q"];
    EXPECT_EQ(ArenaHud::ready_info(r, now), "Accept within 11 s   ·   2 / 6 ready");
    const eng::Json round = ArenaHud::demo_records("round", now);
    EXPECT_TRUE(round["in_match"].get<bool>());
    EXPECT_EQ(ArenaHud::round_sub(round["round"], 48, "a"), "Fight  0:48   ·   you are Cyan");
    // An unknown demo name still returns a record with an empty queue entry, so callers can read
    // it without checking.
    EXPECT_TRUE(ArenaHud::demo_records("other", now)["q"].empty());
}
