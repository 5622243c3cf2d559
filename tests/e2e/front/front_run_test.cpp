// The tolmeric binary's front end: the create page without a server, the
// start against the test server program with and without a stored login, a
// chosen race on the stage, and offline play that never shows a page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/io.hpp"
#include "engine/net/net.hpp"
#include "net/account.hpp"
#include "support/game_binary.hpp"
#include "support/online_state.hpp"
#include "support/test_server_process.hpp"

namespace fs = std::filesystem;

namespace {

using eng::test::run_game;
using eng::test::RunResult;

// Runs the game binary in a fresh temporary folder and judges it by its exit code, the page lines
// in its output and the saved screenshot. The fixture makes the folder before each test and
// removes it afterwards, even when an ASSERT ends the test early. Its name joins the process id
// and the test name, so tests running side by side in separate processes don't share files. The
// server tests must write server.json under the user folder before they start the game, since that
// folder is what each run is given.
class FrontEndRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tol_e2e_front_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
        shot = (dir / "shot.png").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    RunResult run(const std::string& args) {
        return run_game(args + " --shot='" + shot + "' --shot-delay=1", dir / "user");
    }
    fs::path dir;
    std::string shot;
};

// Returns npos when the text is absent. Passing an earlier match as the start lets a test check
// order as well as presence.
std::size_t find(const std::string& text, const std::string& what, std::size_t from = 0) {
    return text.find(what, from);
}

TEST_F(FrontEndRun, CreatePageWithoutAServer) {
    RunResult r = run("--front-create");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(find(r.output, "[front] page create"), std::string::npos) << r.output;
    EXPECT_NE(find(r.output, "[shot] saving " + shot), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(FrontEndRun, ConnectsThenAsksForALoginAgainstTheTestServer) {
    const std::string exe = eng::test::TestServerProcess::program();
    if (exe.empty() || !fs::exists(exe)) GTEST_SKIP() << "the test server program is not built";
    // The clock's tick count is reduced to at most 1000000006, so keys differ between runs even if
    // a process id comes round again.
    const std::string key =
        "e2e" + std::to_string(::getpid()) +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
    eng::test::TestServerProcess server;
    const int port = server.start(exe, key);
    ASSERT_GT(port, 0);
    // The file must hold the same key the server was started with. The unnamed stream closes at
    // the end of this statement, so the text is on disk before the game starts.
    std::ofstream(dir / "user" / "server.json") << R"({"key": ")" << key << R"("})";
    RunResult r = run("--front --server=127.0.0.1:" + std::to_string(port));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::size_t busy = find(r.output, "[front] page busy");
    ASSERT_NE(busy, std::string::npos) << r.output;
    // Searching from the busy line means a login page printed only before it would not pass.
    EXPECT_NE(find(r.output, "[front] page login", busy), std::string::npos) << r.output;
    EXPECT_TRUE(server.stop());
}

TEST_F(FrontEndRun, AStoredLoginResumesToTheHeroAgainstTheTestServer) {
    const std::string exe = eng::test::TestServerProcess::program();
    if (exe.empty() || !fs::exists(exe)) GTEST_SKIP() << "the test server program is not built";
    const std::string key = "e2e" + std::to_string(::getpid());
    eng::test::TestServerProcess server;
    const int port = server.start(exe, key);
    ASSERT_GT(port, 0);
    std::ofstream(dir / "user" / "server.json") << R"({"key": ")" << key << R"("})";
    const std::string at = "--server=127.0.0.1:" + std::to_string(port);
    {
        // An account with a hero and its stored login, made the way the program makes them.
        eng::test::OnlineState state((dir / "user").string());
        tol::Launch::set_user_args({at});
        auto up = tol::Account::sign_up("ava@example.com", "correct horse", "correct horse");
        // The result is polled because sign-up finishes later; value() is read only once it is
        // ready, and a timeout ends the test here.
        ASSERT_TRUE(eng::net::poll_until([&] { return up.is_ready(); }, 10));
        ASSERT_EQ(up.value(), "");
        auto made = tol::Account::create_hero("Nova_1", "zyra", "medic");
        ASSERT_TRUE(eng::net::poll_until([&] { return made.is_ready(); }, 10));
        ASSERT_EQ(made.value().error, "");
    }
    // The block above has closed, so its state object is destroyed before the game opens the same
    // user folder.
    RunResult r = run("--front " + at);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::size_t busy = find(r.output, "[front] page busy");
    ASSERT_NE(busy, std::string::npos) << r.output;
    EXPECT_NE(find(r.output, "[front] page select", busy), std::string::npos) << r.output;
    // This search covers the whole output, so a login page at any moment fails the test, even one
    // shown before the hero page.
    EXPECT_EQ(find(r.output, "[front] page login"), std::string::npos) << r.output;
    EXPECT_TRUE(server.stop());
}

TEST_F(FrontEndRun, ChosenRaceStandsOnItsStage) {
    RunResult r = run("--front-create --front-race=zyra");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const eng::Image img = eng::load_png_file(shot);
    ASSERT_FALSE(img.empty()) << r.output;
    // The lit platform of the stage, right of the card: zyra green, where
    // terran would be orange and solari gold.
    int green = 0, total = 0;
    // The sampled box is a fraction of the image, so it follows the screenshot's size: at 1280x720
    // it spans rows 561 to 589 and columns 844 to 997.
    for (int y = int(img.height * 0.78f); y < int(img.height * 0.82f); ++y)
        for (int x = int(img.width * 0.66f); x < int(img.width * 0.78f); ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            // Green must lead both other channels by more than 20: (40, 200, 60) counts, while a
            // yellow (200, 200, 40) does not. The bytes widen to int, so adding 20 cannot wrap.
            green += p[1] > p[0] + 20 && p[1] > p[2] + 20;
            ++total;
        }
    EXPECT_GT(green, total * 3 / 4) << r.output;
}

TEST_F(FrontEndRun, OfflineShowsNoPage) {
    RunResult r = run("--offline");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The prefix carries no page name, so a line for any page fails this.
    EXPECT_EQ(find(r.output, "[front] page"), std::string::npos) << r.output;
    EXPECT_NE(find(r.output, "[shot] saving " + shot), std::string::npos) << r.output;
}

} // namespace
