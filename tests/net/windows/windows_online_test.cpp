// The Bag, Forge and Market windows of a whole play scene against the test
// server over loopback: equip moves the piece, a forge step succeeds, a
// held-back answer ends the forge's watch, and two accounts trade on the
// market. The server's hero record (op 105) and market answers (op 130)
// reach the online world through a relay in this test, standing in for the
// message dispatch that applies them in the game.
#include <chrono>
#include <memory>

#include "../online/fixture.hpp"
#include "audio/sound.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "engine/ui/url_opener.hpp"
#include "figures/paper_doll.hpp"
#include "hud/chat_box.hpp"
#include "hud/connection_box.hpp"
#include "hud/hud.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "ui/item_slot.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/ui_manager.hpp"
#include "unit/offline/offline_fixture.hpp"
#include "windows/windows.hpp"

using eng::Json;
using tol::Game;
using tol::Launch;
using tol::NetWorld;

namespace {

// Depth-first search below n; n itself is not tested. A child is compared before its own
// descendants, the text must match exactly, and the first hit wins, so with two "Buy" buttons the
// earlier one in tree order comes back. The result is null when nothing matches, and visibility
// and the disabled state are not looked at.
eng::Button* find_button(eng::Node* n, const std::string& text) {
    for (eng::Node* c : n->get_children()) {
        if (auto* b = dynamic_cast<eng::Button*>(c); b && b->text() == text) return b;
        if (eng::Button* b = find_button(c, text)) return b;
    }
    return nullptr;
}

// Unlike find_button this matches a part of the text, so "25 Q" is also found inside a longer
// label. Hidden labels count too, so a true result says that the text exists below n, not that a
// player can see it.
bool shows(eng::Node* n, const std::string& part) {
    for (eng::Node* c : n->get_children()) {
        if (auto* l = dynamic_cast<eng::Label*>(c); l && l->text().find(part) != std::string::npos)
            return true;
        if (shows(c, part)) return true;
    }
    return false;
}

// The helpers and tests use game, world, ui and uid, which are set by join(), so join() has to
// come first in each test.
class WindowsOnline : public onlinenet::OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0;
        OnlineNetTest::SetUp();
        onlinenet::use_wall_clock_for_logins();
        maps.add("alpha", R"({"size": [600, 600]})");
    }
    // The scene goes first, so that the world shuts down while the base fixture is still up.
    void TearDown() override {
        leave();
        OnlineNetTest::TearDown();
    }

    // A play scene of that user, joined, with the relay of the server's records.
    void join(const std::string& user) {
        // Makes join() usable several times in one test: the previous user's scene is gone before
        // the next one is built. On the first call game is null and this does nothing.
        leave();
        // The launch settings are static, so they are in place before the Game below is
        // constructed.
        Launch::debug_build = false;
        Launch::set_user_args({"--user=" + user, "--map=alpha"});
        tol::ChatBox::history.clear();
        game = static_cast<Game*>(driver->tree().set_current_scene(std::make_unique<Game>(), "main"));
        ASSERT_TRUE(game->net_world);
        world = game->net_world.get();
        // Connected before the wait below, because that wait needs world->hero to be filled and
        // relay() is what fills it from op 105.
        world->net->received.connect(world, [this](std::int64_t op, const Json& d) { relay(op, d); });
        // Being online is not enough: the spawn and the hero record must have arrived as well. The
        // server is ticked by hand on every poll.
        ASSERT_TRUE(run_until([&] {
            server.tick();
            return world->is_online() && world->_have_spawn && !world->hero.empty();
        })) << game->hud->net_box->text();
        ui = game->hud->ui;
        uid = world->my_uid();
    }
    // The world is shut down while its Game still owns it; replacing the scene comes after that.
    // Only game is cleared, so game is the pointer that tells whether a scene is live, and a
    // second call returns at once.
    void leave() {
        if (!game) return;
        world->shutdown();
        driver->tree().set_current_scene(std::make_unique<eng::Node>("empty"), "empty");
        driver->step(2);
        game = nullptr;
    }
    void relay(std::int64_t op, const Json& d) {
        if (op == 130) {
            world->econ_changed.emit(op, d);
            return;
        }
        // Other ops, and a hero record that is not an object, are dropped before any state is
        // touched.
        if (op != 105 || !d.is_object()) return;
        // The whole record is stored before the two signals at the end, so a listener that redraws
        // sees bag, credits and gear from the same record. Tests lean on this too: once one of
        // these values has changed, the others can be read without another wait.
        world->hero = d;
        // A missing or malformed bag becomes an empty array, so size() and empty() keep working on
        // it.
        world->bag = eng::jget(d, "bag").is_array() ? d["bag"] : Json::array();
        game->credits = eng::jint(d, "credits", 0);
        tol::PaperDoll* doll = game->player->doll.get();
        // A record without a weapon gives tier 1 and forge 0.
        doll->weapon_tier = int(eng::jint(eng::jget(d, "weapon"), "tier", 1));
        doll->forge = int(eng::jint(eng::jget(d, "weapon"), "forge", 0));
        doll->gear = eng::jget(d, "gear").is_object() ? d["gear"] : Json::object();
        doll->refresh();
        world->bag_changed.emit();
        if (tol::UIManager* m = game->hud ? game->hud->ui : nullptr) m->inventory_changed.emit();
    }
    void frame(double dt) override { driver->step(1, dt); }
    bool play_until(const std::function<bool()>& done, double max_seconds = 5.0) {
        return run_until(done, max_seconds);
    }
    // Two frames pass before the window is looked up. The cast gives null when the window under
    // this id is not a W, which is why callers check the result.
    template <class W> W* open(const std::string& id) {
        ui->open(id);
        driver->step(2);
        return dynamic_cast<W*>(ui->get_window_node(id));
    }

    tol::testing::MapFiles maps;
    eng::LogCapture log;
    // Declared after maps and log and therefore destroyed before them, so the scene tree never
    // outlives either.
    std::unique_ptr<eng::HeadlessDriver> driver = std::make_unique<eng::HeadlessDriver>();
    // Borrowed pointers into the scene held by the driver's tree. Each join() replaces them, and
    // window pointers taken from an earlier scene must be fetched again.
    Game* game = nullptr;
    NetWorld* world = nullptr;
    tol::UIManager* ui = nullptr;
    std::string uid;
};

TEST_F(WindowsOnline, EquipMovesThePieceAndTheBagRedraws) {
    join("alice");
    server.seed_bag(uid, R"([{"id": "x1", "slot": "chest", "set": "nova", "tier": 3}])");
    auto* bag = open<tol::BagWindow>("bag");
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(play_until([&] { return bag->shown().size() == 1; }));
    EXPECT_EQ(bag->caption()->text(), "ITEMS  1 / 40");
    // Selecting the cell comes first, as the Equip button is looked for in the details of the
    // selected piece.
    bag->press_cell(0);
    eng::Button* equip = find_button(bag->details(), "Equip");
    ASSERT_NE(equip, nullptr);
    equip->pressed.emit();
    ASSERT_TRUE(play_until([&] { return bag->shown().empty(); }));
    // The doll's gear comes from the hero record passed through relay(), so this checks the
    // server's result and not just the window.
    EXPECT_EQ(eng::jint(game->player->doll->gear["chest"], "tier"), 3);
    EXPECT_EQ(bag->caption()->text(), "ITEMS  0 / 40");
    EXPECT_TRUE(shows(bag->details(), "Bag is empty"));
}

TEST_F(WindowsOnline, ForgeStepSucceedsAndAHeldBackAnswerEndsTheWatch) {
    join("alice");
    server.set_credits(uid, 1000);
    ASSERT_TRUE(play_until([&] { return game->credits == 1000; }));
    auto* forge = open<tol::ForgeWindow>("forge");
    ASSERT_NE(forge, nullptr);
    forge->press_forge();
    ASSERT_TRUE(play_until([&] { return !forge->pending(); }));
    EXPECT_EQ(forge->result_label()->text(), "SUCCESS!  +1");
    // The step cost 40 credits: 1000 - 40 = 960.
    EXPECT_EQ(game->credits, 960);
    EXPECT_EQ(forge->step_label()->text(), "+1  ->  +2");

    // From here the answer to the forge request stays away, so pending() can end only by the
    // window giving up.
    server.hold_op(5);
    driver->step(200); // the shown result has faded
    forge->press_forge();
    ASSERT_TRUE(forge->pending());
    const auto start = std::chrono::steady_clock::now();
    // The limit is raised from the default 5 seconds to 6. Together with the check on waited, the
    // watch has to end between 2.8 and 6 seconds of real time.
    ASSERT_TRUE(play_until([&] { return !forge->pending(); }, 6.0));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(waited, 2.8);
    // Giving up is neither success nor failure: no result is shown, the forge level stays at the 1
    // from the first step, and the button can be pressed again.
    EXPECT_FALSE(forge->result_label()->is_visible());
    EXPECT_EQ(game->player->doll->forge, 1);
    EXPECT_FALSE(forge->forge_button()->is_disabled());
}

TEST_F(WindowsOnline, OneAccountListsAnotherBuysAndTheSellerClaims) {
    // Alice lists a ring.
    join("alice");
    const std::string alice = uid;
    server.set_credits(alice, 500);
    server.seed_bag(alice, R"([{"id": "r1", "slot": "ring", "tier": 2}])");
    ASSERT_TRUE(play_until([&] { return world->bag.size() == 1; }));
    auto* market = open<tol::MarketWindow>("market");
    ASSERT_NE(market, nullptr);
    market->sell_item("r1");
    // The price range arrives with an answer, so the price is set after it is there.
    ASSERT_TRUE(play_until([&] { return !market->price_range().empty(); }));
    market->set_price(25);
    market->press_list("r1");
    ASSERT_TRUE(play_until([&] { return market->status()->text() == "Listed for 25 Veviza"; }))
        << market->status()->text();
    EXPECT_EQ(market->picked(), "");
    // Listing took the ring out of the bag and 200 credits as well: 500 - 200 = 300.
    ASSERT_TRUE(play_until([&] { return world->bag.empty() && game->credits == 300; }));

    // Bob finds it on the Browse tab and buys it with two presses.
    join("bob");
    // The old market pointer belonged to Alice's scene, which join() has replaced.
    market = open<tol::MarketWindow>("market");
    ASSERT_TRUE(play_until([&] { return find_button(market->page_area(), "Buy") != nullptr; }));
    EXPECT_TRUE(shows(market->page_area(), "25 Q"));
    find_button(market->page_area(), "Buy")->pressed.emit();
    // The first press buys nothing yet; it brings up a Confirm button, which is looked up anew by
    // its text.
    eng::Button* confirm = find_button(market->page_area(), "Confirm");
    ASSERT_NE(confirm, nullptr);
    confirm->pressed.emit();
    // The bag changes through the hero record, while the status and the listings follow the
    // market's own answers. Separate waits keep the test independent of which arrives first.
    ASSERT_TRUE(play_until([&] { return world->bag.size() == 1; }));
    EXPECT_EQ(eng::jstr(world->bag[0], "slot"), "ring");
    ASSERT_TRUE(play_until([&] { return market->status()->text() == "Bought for 25 Veviza"; }));
    ASSERT_TRUE(play_until([&] { return shows(market->page_area(), "No listings match."); }));

    // Alice sees it sold and claims what it paid once it settled.
    server.settle_now();
    join("alice");
    market = open<tol::MarketWindow>("market");
    market->tabs->set_current_tab(tol::MarketWindow::MINE);
    // Of the price of 25 the seller gets 23, so 2 are kept back.
    ASSERT_TRUE(play_until([&] { return shows(market->page_area(), "Sold for 25 Q  -  you get 23 Q"); }));
    EXPECT_TRUE(shows(market->page_area(), "Ready 23 Q"));
    eng::Button* claim = find_button(market->page_area(), "Claim");
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->is_disabled());
    claim->pressed.emit();
    ASSERT_TRUE(play_until([&] { return market->status()->text() == "Claimed 23 Veviza"; }));
    ASSERT_TRUE(play_until([&] { return shows(market->page_area(), "Ready 0 Q"); }));
    // The header must begin with this text. 1023 is the 23 just claimed on top of a balance of
    // 1000.
    EXPECT_TRUE(market->head()->text().find("1023 Veviza") == 0) << market->head()->text();
}

TEST_F(WindowsOnline, WindowCallsReadTheScenarioAndCutRefusals) {
    join("alice");
    // The scenario gives fixed answers by call name. The array for monet_info is deliberately not
    // an object: the call still counts as ok, but its data is turned into an empty object so that
    // windows can read fields from it.
    server.set_scenario(R"({"shop_buy": {"error": "Not enough Veviza"}, "monet_info": [1, 2]})");
    const tol::CallAnswer refused = await(tol::WindowCalls::call(world, "shop_buy", {{"item", "x"}}));
    EXPECT_EQ(refused.error, "Not enough Veviza");
    const tol::CallAnswer not_object = await(tol::WindowCalls::call(world, "monet_info"));
    EXPECT_TRUE(not_object.ok());
    EXPECT_EQ(not_object.data, Json::object());
    // This name is not in the scenario, so the answer comes from the test server itself, which
    // echoes the map it was asked about.
    const tol::CallAnswer channels = await(tol::WindowCalls::call(world, "channel_list", {{"map", "alpha"}}));
    ASSERT_TRUE(channels.ok()) << channels.error;
    EXPECT_EQ(eng::jint(channels.data, "max"), 100);
    EXPECT_EQ(eng::jstr(channels.data, "map"), "alpha");
    const tol::CallAnswer unknown = await(tol::WindowCalls::call(world, "no_such_call"));
    EXPECT_FALSE(unknown.ok());
}

// The Shop against the test server's shop: its answers after a full load.
class ShopWindowServer : public WindowsOnline {
  protected:
    // The window is returned even if the load did not finish in time; the caller's own checks then
    // fail on its contents. Null means that the shop did not open.
    tol::ShopWindow* open_shop() {
        auto* w = open<tol::ShopWindow>("shop");
        if (w) play_until([&] { return !w->busy() && !eng::jbool(w->info(), "offline"); });
        return w;
    }
    // Both conditions are needed, since a matching status while the window is still busy does not
    // mean that the request and its reload are over. The text is compared whole, so any added
    // prefix makes this fail.
    bool settled(tol::ShopWindow* w, const std::string& status) {
        return play_until([&] { return !w->busy() && w->panel().status_text() == status; });
    }
    static const Json& item(tol::ShopWindow* w, const std::string& id) {
        for (const Json& it : w->info()["items"])
            if (eng::jstr(it, "id") == id) return it;
        // An unknown id yields this empty object, so fields read from it fall back to their
        // defaults. It is static because a reference to it is returned.
        static const Json none = Json::object();
        return none;
    }
};

TEST_F(ShopWindowServer, ACompanionIsBoughtAndCollected) {
    join("alice");
    server.set_veviza(uid, 3000);
    tol::ShopWindow* w = open_shop();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(eng::jint(w->info()["wallet"], "paid"), 3000);
    w->_buy("pet_spark_drone", "Spark Drone");
    ASSERT_TRUE(settled(w, "Bought Spark Drone")) << w->panel().status_text();
    ASSERT_TRUE(play_until([&] { return eng::jbool(item(w, "pet_spark_drone"), "owned"); }));
    // The companion claim went ahead of the reload, so it is already collected.
    EXPECT_FALSE(eng::jbool(item(w, "pet_spark_drone"), "pending"));
    // The companion cost 600: 3000 - 600 = 2400.
    EXPECT_EQ(eng::jint(w->info()["wallet"], "paid"), 2400);
    EXPECT_NE(find_button(w->panel().page, "Owned"), nullptr);
    // The collected companion is in the next pet roster, marked bought.
    ASSERT_TRUE(play_until([&] {
        // The roster names the companion without the shop's "pet_" prefix.
        for (const Json& p : eng::jget(world->pet_roster, "list"))
            if (eng::jstr(p, "sp") == "spark_drone" && eng::jstr(p, "src") == "shop") return true;
        return false;
    }));
}

TEST_F(ShopWindowServer, ABoughtMountReachesTheHeroAtTheNextWorldEntry) {
    join("alice");
    server.set_veviza(uid, 3000);
    server.set_level(uid, 12);
    tol::ShopWindow* w = open_shop();
    w->_buy("mount_comet_cruiser", "Comet Cruiser");
    ASSERT_TRUE(settled(w, "Bought Comet Cruiser")) << w->panel().status_text();
    // Joining again builds a new scene with a fresh hero record, which is where the mount is
    // expected. The shop window w is gone after this.
    join("alice");
    EXPECT_EQ(eng::jget(world->hero, "mounts"), Json({"comet_cruiser"}));
}

TEST_F(ShopWindowServer, AProductAndItsSatchelClaimReachTheHero) {
    join("alice");
    server.set_veviza(uid, 1000);
    server.set_credits(uid, 100);
    ASSERT_TRUE(play_until([&] { return game->credits == 100; }));
    tol::ShopWindow* w = open_shop();
    w->show_tab(tol::ShopWindow::PACKS);
    // An empty object also reads as not offline, so the second condition is what proves that the
    // data has arrived.
    ASSERT_TRUE(play_until([&] { return !eng::jbool(w->monet(), "offline") && !w->monet().empty(); }));
    for (const Json& p : w->monet()["products"])
        if (eng::jstr(p, "id") == "daily_forge") w->_buy_quanta(p);
    ASSERT_TRUE(w->panel().asking());
    find_button(w->panel().overlay, "Confirm")->pressed.emit();
    ASSERT_TRUE(settled(w, "Bought Daily Forge Pack")) << w->panel().status_text();
    // The pack adds 2000 credits to the 100. relay() stores the bag before the credits, so the
    // stones can be checked right after this wait.
    ASSERT_TRUE(play_until([&] { return game->credits == 2100; }));
    EXPECT_EQ(eng::jstr(world->bag[0], "slot"), "stone");
    EXPECT_EQ(eng::jint(world->bag[0], "n"), 5);
    // The pack cost 60: 1000 - 60 = 940.
    ASSERT_TRUE(play_until([&] { return eng::jint(w->monet()["wallet"], "paid") == 940; }));
    // Bought once: the daily pack is refused until the next day.
    for (const Json& p : w->monet()["products"]) {
        if (eng::jstr(p, "id") == "daily_forge") {
            // The default is true, so a product without the "can" field fails here and does not
            // pass by accident.
            EXPECT_FALSE(eng::jbool(p, "can", true));
        }
    }
}

TEST_F(ShopWindowServer, ARefusedPurchaseShowsOnlyTheServersReason) {
    join("alice");
    server.set_veviza(uid, 100);
    tol::ShopWindow* w = open_shop();
    w->_buy("halo_wisp", "Halo Wisp");
    // The status has to equal the server's text exactly, with nothing added around it.
    ASSERT_TRUE(settled(w, "Not enough Veviza")) << w->panel().status_text();
}

TEST_F(ShopWindowServer, OneCheckoutOpensAndAPlainHttpOneIsRefused) {
    std::vector<std::string> opened;
    // The handler records each address in place of a browser. It holds opened by reference, so it
    // must not stay installed after this test.
    eng::UrlOpener::set_handler([&](const std::string& url) {
        opened.push_back(url);
        return std::string();
    });
    join("alice");
    tol::ShopWindow* w = open_shop();
    w->show_tab(tol::ShopWindow::VEVIZA);
    const Json pack{{"id", "q500"}, {"name", "Veviza Pouch"}, {"usd_cents", 499}};
    w->_buy_real(pack);
    ASSERT_TRUE(w->panel().asking());
    find_button(w->panel().overlay, "Confirm")->pressed.emit();
    ASSERT_TRUE(settled(w, "Checkout opened in the browser")) << w->panel().status_text();
    EXPECT_EQ(opened, std::vector<std::string>{"https://pay.test/checkout/q500"});

    // The next checkout answer carries an http address. The count of opened addresses must stay at
    // 1, which shows that the refusal happens before the handler is reached.
    server.set_scenario(R"({"create_checkout": {"checkout_url": "http://pay.test/q500"}})");
    w->_buy_real(pack);
    find_button(w->panel().overlay, "Confirm")->pressed.emit();
    ASSERT_TRUE(settled(w, tol::ShopWindow::NOT_SECURE)) << w->panel().status_text();
    EXPECT_EQ(opened.size(), 1u);
    eng::UrlOpener::set_handler(nullptr);
}

} // namespace
