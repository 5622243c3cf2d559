// The game server calls of the windows: the refusal text the windows show,
// and a call without a joined connection.
#include <gtest/gtest.h>

#include "window_scene.hpp"
#include "windows/windows.hpp"

using tol::WindowCalls;

namespace {

// Checks how WindowCalls words a refusal for the player and how a call fails when it cannot reach
// the server. The refusal test runs error_text over a table of ids and messages. The other test
// reads the CallAnswer that then() hands to its callback, first with no NetWorld at all and then
// with the scene's joined world.
TEST(WindowCalls, RefusalIsCutAfterTheIdUpToTheFirstLineBreak) {
    struct Case {
        const char* id;
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"shop_buy", "shop_buy: Not enough Veviza\nstack line 2", "Not enough Veviza"},
        {"shop_buy", "rpc failed: shop_buy: Sold out", "Sold out"},
        {"shop_buy", "plain text", "plain text"},
        {"shop_buy", "first line\nsecond", "first line"},
        {"pack_buy", "shop_buy: other id", "shop_buy: other id"},
        {"vip_buy", "vip_buy: a: vip_buy: b", "a: vip_buy: b"},
        {"vip_buy", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowCalls::error_text(c.id, c.message), c.shown) << c.message;
}

TEST(WindowCalls, WithoutAJoinedConnectionTheCallFailsAtOnce) {
    tol::CallAnswer got;
    // No frame is stepped before got is read, so the callback has to run inside then().
    WindowCalls::call(nullptr, "monet_info").then([&](const tol::CallAnswer& a) { got = a; });
    EXPECT_EQ(got.error, WindowCalls::NOT_CONNECTED);

    tol::testing::WindowScene s;
    s.go_online(); // joined, but no socket
    tol::CallAnswer second;
    WindowCalls::call(s.net, "monet_info").then([&](const tol::CallAnswer& a) { second = a; });
    EXPECT_FALSE(second.ok());
    EXPECT_TRUE(second.data.empty());
}

} // namespace
