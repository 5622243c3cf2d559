// The premium window base: its words, the offline preview from the packaged
// files, the load and action cycle with its status line, and the priced row.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "creatures/mount_view.hpp"
#include "creatures/pet_view.hpp"
#include "engine/io/content.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "fake_calls.hpp"
#include "support/temp_dir.hpp"
#include "window_scene.hpp"
#include "windows/windows.hpp"

namespace tol {
namespace {

using eng::Json;
using testing::FakeCalls;
using testing::WindowScene;

// A premium window as the later ones are: a list of priced rows whose
// buttons buy through the action cycle.
class SampleMonet : public MonetWindow {
  public:
    // Only the first tab matters to the tests here, since _build_page draws the same list
    // whichever tab is shown.
    SampleMonet() {
        title = "Sample";
        tab_names = {"Rows", "Other"};
    }
    int builds = 0;
    // Handed to each row as its affordable flag. PricedRowButtonStates switches it to get a row
    // whose price cannot be paid.
    bool afford = true;

  protected:
    // Draws one row per event_shop entry of the loaded info, so a refresh after a change to that
    // info or to afford gives new buttons.
    void _build_page(eng::BoxContainer* /*p*/) override {
        ++builds;
        eng::BoxContainer* v = _scroll();
        for (const Json& row : eng::jget(_info, "event_shop")) {
            // The id is copied and captured by value. The press may come long after this loop,
            // when a reload can have replaced the info that row refers to.
            const std::string id = eng::jstr(row, "id");
            // The label is fixed text and does not follow the row's price, which lets the tests
            // find the button as "30 SS" in each state.
            _shop_row(v, row, "30 SS", afford, true, [this, id] {
                _act("event_buy", {{"id", id}, {"n", 1}});
            });
        }
    }
};

// Content of its own for the words and the preview.
class MonetWindowFiles : public ::testing::Test {
  protected:
    // Points the content at an empty temporary directory, then drops the caches, so that a test
    // sees just the files it writes and nothing read by an earlier test.
    void SetUp() override {
        eng::Content::set_root(dir.str());
        eng::Content::clear_overlays();
        drop();
    }
    // The caches go as well as the root. Data read from the temporary files would otherwise reach
    // later tests that expect the packaged content.
    void TearDown() override {
        drop();
        eng::Content::reset_to_defaults();
    }
    // The mount table has its own cache and must be dropped along with the window's, because
    // goods_text takes mount names from it.
    static void drop() {
        MonetWindow::reset_cache();
        MountView::reset_cache();
    }
    // Writes a content file relative to the temporary root. Tests call it before the first read,
    // as a cached table would not notice a later write.
    void json(const std::string& rel, const Json& j) { dir.write(rel, j.dump()); }
    eng::test::TempDir dir;
};

TEST(MonetWindow, NumberAndMoneyWords) {
    struct Case {
        long long n;
        const char *num, *money, *short_count;
    };
    // Money takes cents, so 5 is $0.05, and a minus sign stands after the dollar sign. The short
    // count is plain below 1000, has one decimal below 10000 (1500 gives 1.5k) and whole thousands
    // above. It has no larger unit, so a million is 1000k, and a negative number is written out
    // without commas.
    const Case cases[] = {
        {0, "0", "$0.00", "0"},
        {5, "5", "$0.05", "5"},
        {999, "999", "$9.99", "999"},
        {1000, "1,000", "$10.00", "1.0k"},
        {1500, "1,500", "$15.00", "1.5k"},
        {10000, "10,000", "$100.00", "10k"},
        {12345, "12,345", "$123.45", "12k"},
        {123456, "123,456", "$1,234.56", "123k"},
        {1000000, "1,000,000", "$10,000.00", "1000k"},
        {-1234567, "-1,234,567", "$-12,345.67", "-1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(MonetWindow::num(c.n), c.num);
        EXPECT_EQ(MonetWindow::money(c.n), c.money);
        EXPECT_EQ(MonetWindow::short_count(c.n), c.short_count);
    }
}

TEST(MonetWindow, WalletShortfallAndQuestionWords) {
    // The bound part is added only when there is some: free 0 leaves it out, while free 1 shows
    // it.
    EXPECT_EQ(MonetWindow::wallet_text({{"paid", 2500}, {"free", 0}}), "2,500 Veviza");
    EXPECT_EQ(MonetWindow::wallet_text({{"paid", 2500}, {"free", 1}}), "2,500 Veviza + 1 Bound");
    // A wallet without any fields reads as zero instead of failing.
    EXPECT_EQ(MonetWindow::wallet_text(Json::object()), "0 Veviza");
    const Json info{{"wallet", {{"paid", 100}, {"free", 5000}}}};
    // Bound Veviza never count toward a Veviza price.
    EXPECT_EQ(MonetWindow::spendable(info), 100);
    EXPECT_EQ(MonetWindow::bound_of(info), 5000);
    // The first argument is what the player has, the second is the price.
    EXPECT_EQ(
        MonetWindow::not_enough_text(100, 900),
        "Not enough Veviza (100 / 900): top up Veviza on the website. Bound Veviza are spent in the Bound "
        "Shop.");
    // The pack's kind decides this, not its id or name.
    EXPECT_TRUE(MonetWindow::is_vip({{"kind", "supply"}}));
    EXPECT_FALSE(MonetWindow::is_vip({{"kind", "goods"}}));
    // The second argument is the balance before the purchase, and the text works out the rest:
    // 1000 - 900 leaves 100.
    EXPECT_EQ(
        MonetWindow::confirm_text({{"name", "Quorin VIP"}, {"price", 900}}, 1000),
        "Buy Quorin VIP for 900 Veviza?\nYou have 1,000 Veviza (100 after). Fixed contents, bound to your "
        "account.");
    // A product without fields still gives a whole sentence: the name becomes a question mark and
    // the price 0, so the balance stays 5.
    EXPECT_EQ(MonetWindow::confirm_text(Json::object(), 5),
              "Buy ? for 0 Veviza?\nYou have 5 Veviza (5 after). "
              "Fixed contents, bound to your account.");
}

TEST_F(MonetWindowFiles, GoodsTextListsKnownGoodsInDisplayOrder) {
    // Names only two goods. Stone is left out on purpose of the checks below, where a known good
    // without a name in this table falls back to its key.
    json(MonetWindow::DATA_PATH,
         {{"goods", {{"quanta", {{"name", "Veviza"}}}, {"shards", {{"name", "Star Shards"}}}}}});
    json(MountView::FILE_PATH, {{"mounts", {{{"id", "glider"}, {"name", "Rido Glider"}}}}});
    // The bundle mixes the cases: a mount id that the mount table lacks, two named goods, and
    // hats, which is no known good and is dropped from the text.
    const Json goods{{"shards", 5}, {"mount", "missing"}, {"quanta", 1200}, {"hats", 3}};
    EXPECT_EQ(MonetWindow::goods_text(goods), "a mount, 1,200 Veviza, 5 Star Shards");
    // The second argument multiplies the amounts, 1200 * 3 = 3600 and 5 * 3 = 15, but a mount
    // stays a single mount.
    EXPECT_EQ(MonetWindow::goods_text(goods, 3), "a mount, 3,600 Veviza, 15 Star Shards");
    // With an id the mount table has, the mount's own name replaces the general words.
    EXPECT_EQ(MonetWindow::goods_text({{"mount", "glider"}, {"stone", 2}}), "Rido Glider, 2 stone");
    EXPECT_EQ(MonetWindow::goods_text(Json::object()), "");
    EXPECT_EQ(MonetWindow::good_name("mount"), "Mount");

    // One glyph per shown good, the mount first with amount 1.
    auto row = MonetWindow::goods_row(goods, 26);
    // Three and not four, because hats gets no glyph either. The assertion also guards the child
    // accesses that follow.
    ASSERT_EQ(row->child_count(), 3);
    auto* first = dynamic_cast<GoodGlyph*>(row->child(0));
    ASSERT_NE(first, nullptr);
    // The glyph keeps the id even though the mount table does not have it.
    EXPECT_EQ(first->mount_id, "missing");
    EXPECT_EQ(first->amount, 1);
    // The glyph carries the short code Q where the bundle has the key quanta.
    EXPECT_EQ(dynamic_cast<GoodGlyph*>(row->child(1))->good, "Q");
    EXPECT_EQ(dynamic_cast<GoodGlyph*>(row->child(1))->amount, 1200);
}

TEST_F(MonetWindowFiles, OfflinePreviewIsBuiltFromBothFiles) {
    // Some entries are there to be left out or overridden: the string in event_shop is no row, and
    // the vip block claims to be active and claimable, which no preview may take over.
    json(MonetWindow::DATA_PATH,
         {{"event_currency", {{"name", "Moon Dust"}}},
          {"login", {{"cycle", {10, 20}}}},
          {"event_shop", {{{"id", "ev1"}, {"goods", {{"stone", 5}}}, {"price", 30}, {"limit", 3}}, "junk"}},
          {"vip", {{"perks", {"+10 % XP"}}, {"active", true}, {"can_claim", true}}},
          {"pass",
           {{"seasons", {{{"name", "First Light"}, {"mount", "glider"}}}},
            {"tiers", 30},
            {"missions", {{"daily", {{{"name", "Hunt"}, {"n", 60}}}}, {"weekly", {{{"name", "Arena"}}}}}}}},
          {"milestones", {{{"name", "Bronze"}, {"usd_cents", 1000}}}},
          {"milestone_note", "Once per account."},
          {"growth", {{"steps", {{{"lvl", 10}}, {{"lvl", 20}}}}}}});
    // The q500 pack must not show up among the products, and the pup has a plain price but no
    // bound_price, so it must not show up among the bound pets.
    json(MonetWindow::SHOP_PATH,
         {{"payments_note", "Soon."},
          {"packs",
           {{{"id", "q500"}, {"kind", "quanta"}},
            {{"id", "supply30"}, {"kind", "supply"}},
            {{"id", "daily"}, {"kind", "goods"}},
            {{"id", "growth"}, {"kind", "growth"}},
            {{"id", "pass_s1"}, {"kind", "pass"}}}},
          {"items",
           {{{"id", "wisp"}, {"pet", "glint_moth"}, {"bound_price", 4000}}, {{"id", "pup"}, {"price", 5}}}}});
    const Json info = MonetWindow::offline_info();
    EXPECT_TRUE(eng::jbool(info, "offline"));
    EXPECT_EQ(eng::jstr(info, "currency"), "Moon Dust");
    EXPECT_EQ(eng::jstr(info, "payments_note"), "Soon.");
    EXPECT_EQ(info["login"]["cycle"], Json({10, 20}));
    // The file lists two entries, but the string one is skipped.
    ASSERT_EQ(info["event_shop"].size(), 1u);
    // Nothing has been bought in a preview, so what is left equals the limit of 3.
    EXPECT_EQ(eng::jint(info["event_shop"][0], "left"), 3);
    // The fallback of -1 makes a missing field fail here. With the usual 0 it would pass
    // unnoticed.
    EXPECT_EQ(eng::jint(info["event_shop"][0], "used", -1), 0);
    // Neither file has a vip_shop, and the preview gives an empty one.
    EXPECT_TRUE(info["vip_shop"].empty());
    ASSERT_EQ(info["bound_pets"].size(), 1u);
    // The item's bound_price of 4000 becomes the plain price. The file sets no minimum level, so
    // it reads 1, and the account's own flags are all false.
    EXPECT_EQ(info["bound_pets"][0], Json({{"id", "wisp"},
                                           {"pet", "glint_moth"},
                                           {"price", 4000},
                                           {"min_lvl", 1},
                                           {"owned", false},
                                           {"lvl_ok", false}}));
    // Collects the ids in order, so the comparison below checks both the selection and that the
    // packs keep the order of the file.
    std::vector<std::string> products;
    for (const Json& p : info["products"]) {
        products.push_back(eng::jstr(p, "id"));
        EXPECT_TRUE(eng::jbool(p, "can"));
    }
    EXPECT_EQ(products, (std::vector<std::string>{"supply30", "daily", "growth", "pass_s1"}));
    // The file says true for both. The preview reports false and takes over just the perks.
    EXPECT_FALSE(eng::jbool(info["vip"], "active"));
    EXPECT_FALSE(eng::jbool(info["vip"], "can_claim"));
    EXPECT_EQ(info["vip"]["perks"], Json({"+10 % XP"}));
    // Name and mount come from the entry in the seasons list and are lifted to the top of the
    // pass.
    EXPECT_EQ(eng::jstr(info["pass"], "name"), "First Light");
    EXPECT_EQ(eng::jstr(info["pass"], "mount"), "glider");
    EXPECT_EQ(eng::jint(info["pass"], "tiers"), 30);
    // The file gives no points per tier, so this is the built-in value, while tiers is the file's
    // 30.
    EXPECT_EQ(eng::jint(info["pass"], "per_tier"), 1000);
    // The file groups missions under daily and weekly. The preview flattens them into one list,
    // daily first, and marks each with its group.
    ASSERT_EQ(info["pass"]["missions"].size(), 2u);
    EXPECT_EQ(eng::jstr(info["pass"]["missions"][0], "per"), "daily");
    EXPECT_EQ(eng::jstr(info["pass"]["missions"][1], "per"), "weekly");
    // The steps are taken as they stand, and the player's own state is added around them as not
    // owned and 0.
    EXPECT_EQ(info["growth"], Json({{"owned", false}, {"gs", 0}, {"steps", {{{"lvl", 10}}, {{"lvl", 20}}}}}));
    // The fallback of true makes the check fail if the flag is missing, so it proves that the
    // preview writes it.
    EXPECT_FALSE(eng::jbool(info["milestones"]["list"][0], "reached", true));
    EXPECT_EQ(eng::jstr(info["milestones"], "note"), "Once per account.");
}

// No file is written, so each value below is a built-in default. The preview must still have its
// full shape, since pages read it without asking.
TEST_F(MonetWindowFiles, MissingFilesGiveAnEmptyPreview) {
    const Json info = MonetWindow::offline_info();
    EXPECT_EQ(eng::jstr(info, "currency"), "Star Shards");
    EXPECT_TRUE(info["products"].empty());
    EXPECT_EQ(eng::jint(info["pass"], "tiers"), 40);
    EXPECT_EQ(eng::jstr(info["pass"], "name"), "");
}

// Runs SampleMonet inside a real scene by putting it in the place of the events window. The
// factory is shared by the whole program, so it is saved and restored around each test.
class MonetWindowOnline : public ::testing::Test {
  protected:
    void SetUp() override {
        old = UIManager::window_factory;
        // The lambda keeps its own copy of the earlier factory and passes other ids on to it, so
        // the remaining windows still open as usual.
        UIManager::window_factory = [prev = old](const std::string& id) -> std::unique_ptr<UiWindow> {
            if (id == "events") return std::make_unique<SampleMonet>();
            return prev(id);
        };
    }
    void TearDown() override { UIManager::window_factory = old; }
    // The scene goes online before the window opens, because opening starts the load, and offline
    // that would give the preview instead.
    SampleMonet* open_online() {
        s.go_online();
        return s.open<SampleMonet>("events");
    }
    std::string status(SampleMonet* w) { return w->panel().status_text(); }

    UIManager::WindowFactory old;
    // Members are destroyed in reverse order, so the scene and its windows go before the fake
    // calls they use.
    FakeCalls calls;
    WindowScene s;
};

// One event row with two of three purchases left. The priced row test copies it and changes the
// count.
const Json SAMPLE{
    {"wallet", {{"paid", 2500}, {"free", 120}, {"shards", 40}}},
    {"event_shop", {{{"id", "ev1"}, {"goods", {{"stone", 5}}}, {"price", 30}, {"limit", 3}, {"left", 2}}}}};

TEST_F(MonetWindowOnline, LoadSavesWaitsThenAsks) {
    calls.answer("monet_info", SAMPLE);
    SampleMonet* w = open_online();
    ASSERT_NE(w, nullptr);
    // Opening the window alone sends the save request, with no further step.
    ASSERT_EQ(s.sent(MonetWindow::OP_MONET).size(), 1u);
    EXPECT_EQ(s.sent(MonetWindow::OP_MONET)[0].data, Json({{"save", true}}));
    EXPECT_EQ(calls.count("monet_info"), 0) << "asked before the save had time";
    EXPECT_TRUE(w->busy());
    EXPECT_EQ(status(w), "Loading ...");
    // Enough steps for the wait after the save to pass, so that the call goes out and its prepared
    // answer comes in.
    s.run.driver.step(20);
    EXPECT_EQ(calls.count("monet_info"), 1);
    EXPECT_FALSE(w->busy());
    EXPECT_EQ(status(w), "");
    EXPECT_EQ(eng::jint(w->info()["wallet"], "paid"), 2500);
    EXPECT_TRUE(testing::shows(w, "2,500 Veviza + 120 Bound   40 Star Shards"));
}

TEST_F(MonetWindowOnline, RefusedLoadShowsTheCutTextOverThePreview) {
    // The text has call prefixes in front and a second line behind. Both are cut, so only the
    // middle part reaches the player.
    calls.refuse("monet_info", "rpc: monet_info: Season closed\nat line 2");
    SampleMonet* w = open_online();
    s.run.driver.step(20);
    EXPECT_EQ(status(w), "Season closed");
    // A refused load does not leave the window empty: the info is the same preview as offline.
    EXPECT_TRUE(eng::jbool(w->info(), "offline"));
    EXPECT_TRUE(testing::shows(w, "(offline preview)"));
}

TEST_F(MonetWindowOnline, AnActionWhileBusyDoesNothingAndTheResultOutlivesTheReload) {
    calls.answer("monet_info", SAMPLE);
    calls.answer("event_buy", {{"text", "Bought 5 stone"}});
    SampleMonet* w = open_online();
    s.run.driver.step(20);
    // Clears the save request of the first load, so that the indexes 0 and 1 below count only what
    // the action sends.
    s.messages.clear();

    // Holding the answer keeps the first purchase open, which is the only way to press again while
    // the window is busy.
    calls.hold = true;
    Json first, second;
    w->_act("event_buy", {{"id", "ev1"}}).then([&](const Json& a) { first = a; });
    EXPECT_TRUE(w->busy());
    EXPECT_EQ(status(w), "...");
    w->_act("event_buy", {{"id", "ev1"}}).then([&](const Json& a) { second = a; });
    // The second call resolves at once with an empty object, and the count below shows that no
    // request went out for it.
    EXPECT_EQ(second, Json::object());
    EXPECT_EQ(calls.count("event_buy"), 1);

    // Released before the reply is set, because the reload that follows needs its monet_info call
    // answered.
    calls.hold = false;
    CallAnswer ok;
    ok.data = {{"text", "Bought 5 stone"}};
    // The last recorded call is the purchase still waiting. Setting its reply runs the whole
    // follow-up at once, so the checks need no step in between.
    calls.calls.back().reply.set(ok);
    EXPECT_EQ(eng::jstr(first, "text"), "Bought 5 stone");
    EXPECT_EQ(s.last_sound(), "buy");
    ASSERT_FALSE(s.sent(MonetWindow::OP_MONET).empty());
    // The claim goes out before the reload's save, so the order of these two messages is part of
    // the check.
    EXPECT_EQ(s.sent(MonetWindow::OP_MONET)[0].data, Json({{"claim", true}}));
    // The reload started at once: save sent, status kept.
    ASSERT_EQ(s.sent(MonetWindow::OP_MONET).size(), 2u);
    EXPECT_EQ(s.sent(MonetWindow::OP_MONET)[1].data, Json({{"save", true}}));
    EXPECT_EQ(status(w), "Bought 5 stone");
    s.run.driver.step(20);
    EXPECT_EQ(calls.count("monet_info"), 2);
    // A plain load clears the status when it ends. After an action the result text has to survive
    // that, or the player would hardly see it.
    EXPECT_EQ(status(w), "Bought 5 stone");
}

TEST_F(MonetWindowOnline, RefusedActionPlaysErrorAndSaysIt) {
    calls.answer("monet_info", SAMPLE);
    // This refusal has a shorter prefix than the load's and is cut in the same way.
    calls.refuse("event_buy", "event_buy: Sold out\ntrace");
    SampleMonet* w = open_online();
    s.run.driver.step(20);
    s.messages.clear();
    w->_act("event_buy", {{"id", "ev1"}});
    EXPECT_EQ(s.last_sound(), "error");
    EXPECT_EQ(status(w), "Sold out");
    EXPECT_EQ(s.message(), "Sold out");
    // Nothing was bought, so there is nothing to claim. Other requests would be allowed here.
    for (const auto& m : s.sent(MonetWindow::OP_MONET))
        EXPECT_NE(m.data, Json({{"claim", true}}));
}

TEST_F(MonetWindowOnline, PricedRowButtonStates) {
    struct Case {
        const char* name;
        long long left;
        bool afford, busy;
        bool disabled;
        const char* variation;
    };
    // Two independent rules: none left or busy disables the button, while the accent depends on
    // the price being affordable and some being left. An unaffordable row stays enabled, and a
    // busy one keeps its accent.
    const Case cases[] = {
        {"open and affordable", 2, true, false, false, "AccentButton"},
        {"unaffordable stays enabled", 2, false, false, false, ""},
        {"none left", 0, true, false, true, ""},
        {"busy", 2, true, true, true, "AccentButton"},
    };
    calls.answer("monet_info", SAMPLE);
    SampleMonet* w = open_online();
    s.run.driver.step(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = SAMPLE;
        info["event_shop"][0]["left"] = c.left;
        calls.answer("monet_info", info);
        w->afford = c.afford;
        w->_load();
        s.run.driver.step(20);
        // Set by hand after the load has finished, since the load itself sets and clears this
        // flag. The refresh then redraws the row with it.
        w->panel().busy = c.busy;
        w->refresh();
        // Looked up again in each case, because the redraw makes new buttons.
        eng::Button* b = testing::find_button(w->panel().page, "30 SS");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->is_disabled(), c.disabled);
        EXPECT_EQ(b->theme_type_variation(), c.variation);
        // Puts the panel back to idle before the next case loads.
        w->panel().busy = false;
    }
}

TEST_F(MonetWindowOnline, ConfirmOverlayTakesThePointerAndRunsOnce) {
    calls.answer("monet_info", SAMPLE);
    SampleMonet* w = open_online();
    s.run.driver.step(20);
    int runs = 0;
    w->_ask("Sure?", [&] { ++runs; });
    PremiumPanel& p = w->panel();
    ASSERT_TRUE(p.asking());
    // STOP keeps clicks from reaching the page behind the question.
    EXPECT_EQ(p.overlay->mouse_filter(), eng::MouseFilter::STOP);
    // The last child is drawn on top, so the overlay has to be the newest one.
    EXPECT_EQ(w->child(w->child_count() - 1), p.overlay);
    testing::find_button(p.overlay, "Confirm")->pressed.emit();
    EXPECT_FALSE(p.asking());
    EXPECT_EQ(runs, 1);
    w->_ask("Again?", [&] { ++runs; });
    testing::find_button(p.overlay, "Cancel")->pressed.emit();
    EXPECT_EQ(runs, 1);
    // Closing the window with a question open must drop the question, so that it does not wait
    // there at the next opening.
    w->_ask("Close?", [&] { ++runs; });
    w->close_window();
    EXPECT_FALSE(p.asking());
}

TEST(MonetWindowOffline, ShowsThePreviewAndRefusesActions) {
    UIManager::WindowFactory old = UIManager::window_factory;
    UIManager::window_factory = [old](const std::string& id) -> std::unique_ptr<UiWindow> {
        if (id == "events") return std::make_unique<SampleMonet>();
        return old(id);
    };
    {
        // The block ends the scene and its windows before the earlier factory is put back below.
        FakeCalls calls;
        WindowScene s;
        auto* w = s.open<SampleMonet>("events");
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(eng::jbool(w->info(), "offline"));
        Json got;
        w->_act("event_buy", {{"id", "ev1"}}).then([&](const Json& a) { got = a; });
        // The action is answered at once with an error object, so a caller's follow-up runs even
        // though no request was made.
        EXPECT_EQ(got, Json({{"_err", "offline"}}));
        EXPECT_EQ(s.message(), MonetWindow::OFFLINE);
        EXPECT_TRUE(calls.calls.empty());
        EXPECT_TRUE(s.messages.empty());
    }
    UIManager::window_factory = old;
}

} // namespace
} // namespace tol

namespace tol {
namespace {

// Every companion, mount and pet book the packaged shop and economy files
// name stands in its own table.
TEST(MonetWindowData, EveryNamedPetMountAndBookExists) {
    // Earlier tests may have left another root or cached tables, and this test must read the
    // packaged files.
    eng::Content::reset_to_defaults();
    MonetWindow::reset_cache();
    MountView::reset_cache();
    PetView::reset_cache();
    std::set<std::string> mounts, pets, books;
    for (const Json& m : MountView::list())
        mounts.insert(eng::jstr(m, "id"));
    for (const Json& p : eng::jget(PetView::data(), "species"))
        pets.insert(eng::jstr(p, "id"));
    for (auto& [id, b] : eng::jget(PetView::data(), "books").items())
        books.insert(id);
    ASSERT_FALSE(mounts.empty());
    ASSERT_FALSE(pets.empty());

    const Json& shop = MonetWindow::shop_data();
    const Json& monet = MonetWindow::data();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(eng::jget(shop, "items").empty());
    // Collects the factions of the mounts on sale, to check afterwards that each of the three has
    // at least one.
    std::set<std::string> races;
    for (const Json& it : shop["items"]) {
        SCOPED_TRACE(eng::jstr(it, "id"));
        if (eng::jstr(it, "kind") == "mount") {
            EXPECT_TRUE(mounts.contains(eng::jstr(it, "mount")));
            races.insert(eng::jstr(MountView::def(eng::jstr(it, "mount")), "faction"));
        } else {
            // Any item that is not a mount has to name a known pet, so a new kind of item would
            // need its own branch here.
            EXPECT_TRUE(pets.contains(eng::jstr(it, "pet")));
        }
    }
    for (const char* race : {"terran", "zyra", "solari"})
        EXPECT_TRUE(races.contains(race)) << race;

    // Every goods bundle of the economy file, wherever it stands.
    std::function<void(const Json&)> walk = [&](const Json& j) {
        // Visits the whole tree, because bundles stand at different depths. Strings and numbers
        // end the descent.
        if (j.is_object()) {
            for (auto& [k, v] : j.items()) {
                // The same key can hold something other than an id, so only strings are looked up.
                if (k == "mount" && v.is_string()) {
                    EXPECT_TRUE(mounts.contains(v.get<std::string>())) << v;
                }
                if (k == "pet" && v.is_string()) {
                    EXPECT_TRUE(pets.contains(v.get<std::string>())) << v;
                }
                if (k == "book" && v.is_string()) {
                    EXPECT_TRUE(books.contains(v.get<std::string>())) << v;
                }
                // Descends into each value, whether its key matched or not.
                walk(v);
            }
        } else if (j.is_array()) {
            for (const Json& v : j)
                walk(v);
        }
    };
    walk(monet);
    walk(shop);
    const Json& pass = monet["pass"];
    EXPECT_EQ(pass["free"].size(), 40u);
    EXPECT_EQ(pass["premium"].size(), 40u);
    // Adds up the premium track over all tiers. A tier without quanta counts 0.
    long long premium_quanta = 0;
    for (const Json& b : pass["premium"])
        premium_quanta += eng::jint(b, "quanta", 0);
    EXPECT_EQ(premium_quanta, 600) << "the pass product promises 600 Veviza";
    std::set<std::string> curs;
    for (const Json& r : monet["pvp_shop"])
        curs.insert(eng::jstr(r, "cur"));
    // Comparing whole sets fails for an extra currency as well as for a missing one.
    EXPECT_EQ(curs, (std::set<std::string>{"wt", "marks"}));
    for (const MonetWindow::Good& g : MonetWindow::GOODS)
        EXPECT_FALSE(MonetWindow::good_name(g.key).empty()) << g.key;
    MonetWindow::reset_cache();
}

} // namespace
} // namespace tol
