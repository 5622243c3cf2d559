// The tolmeric binary as a release build (a content overlay names its base
// and manifest): a pack served over loopback is checked, stored and mounted
// before anything reads content, so its server.json decides where the run
// connects; a later manifest with a wrong digest keeps the stored pack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/json.hpp"
#include "engine/net/net.hpp"
#include "support/game_binary.hpp"
#include "support/logged_server.hpp"
#include "support/zip_pack.hpp"
#include "tools/test_server/static_server.hpp"

namespace fs = std::filesystem;

namespace {

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Puts a folder over the build's content for the game runs of one test.
class OverlayEnv {
  public:
    explicit OverlayEnv(const fs::path& dir) {
        const char* o = std::getenv("TOL_CONTENT_OVERLAY");
        _old = o ? o : "";
        _had = o != nullptr;
        const std::string now = _old.empty() ? dir.string() : _old + ":" + dir.string();
        ::setenv("TOL_CONTENT_OVERLAY", now.c_str(), 1);
    }
    ~OverlayEnv() {
        if (_had)
            ::setenv("TOL_CONTENT_OVERLAY", _old.c_str(), 1);
        else
            ::unsetenv("TOL_CONTENT_OVERLAY");
    }

  private:
    std::string _old;
    bool _had = false;
};

TEST(PatcherRun, PackFromLoopbackIsStoredAndTakesEffect) {
    const fs::path dir = fs::temp_directory_path() / ("tol_e2e_patch_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    fs::create_directories(dir / "overlay" / "data");

    eng::test::LoggedServer server(dir / "server.log", 0);
    const int port = server.wait_listening();
    ASSERT_GT(port, 0) << server.log();
    tsrv::StaticServer web;
    ASSERT_EQ(web.start(), "");

    // The pack points the game at the test server; the packaged address does not.
    const std::string pack = eng::test::make_zip(
        {{"data/server.json",
          eng::json_dump(
              eng::Json{{"host", "127.0.0.1"}, {"port", port}, {"key", eng::test::packaged_server_key()}})}});
    auto manifest = [&](int n, const std::string& sha) {
        return eng::json_dump(
            eng::Json{{"base", "e2e-1"},
                      {"build", 3},
                      {"n", n},
                      {"pc", {{"size", pack.size()}, {"sha256", sha}, {"file", "patch.zip"}}}});
    };
    web.set("/release/manifest.json", {200, manifest(1, eng::net::sha256_hex(pack))});
    web.set("/release/patch.zip", {200, pack});
    std::ofstream(dir / "overlay" / "data" / "build.json") << R"({"base": "e2e-1", "build": 3})";
    std::ofstream(dir / "overlay" / "data" / "patch.json")
        << eng::json_dump(eng::Json{{"manifest", web.url("/release/manifest.json")}});
    OverlayEnv overlay(dir / "overlay");

    const std::string args = "--user=alice --shot='" + (dir / "shot.png").string() + "' --shot-delay=6";
    eng::test::RunResult first = eng::test::run_game(args, dir / "user");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_NE(first.output.find("Patcher: patch 1 stored"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Patcher: patch 1 loaded"), std::string::npos) << first.output;
    EXPECT_TRUE(fs::exists(dir / "user" / "patches" / "patch_1.zip"));
    EXPECT_EQ(count(server.log(), "enter "), 1) << first.output;

    // A newer patch whose digest does not match is thrown away.
    web.set("/release/manifest.json", {200, manifest(2, eng::net::sha256_hex("another pack"))});
    eng::test::RunResult second = eng::test::run_game(args, dir / "user");
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_NE(second.output.find("Patcher: patch 2 checksum mismatch"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("Patcher: patch 1 loaded"), std::string::npos) << second.output;
    EXPECT_FALSE(fs::exists(dir / "user" / "patches" / "patch_2.zip"));
    EXPECT_EQ(eng::jint(eng::json_parse(eng::test::slurp_file(dir / "user" / "patches" / "state.json")), "n"),
              1);
    EXPECT_EQ(count(server.log(), "enter "), 2) << second.output;
    web.stop();
    server.stop();
    fs::remove_all(dir);
}

} // namespace
