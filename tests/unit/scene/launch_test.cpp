// Launch: argument order, the debug test file and home maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/io/io.hpp"
#include "scene/arg_list.hpp"
#include "scene/launch.hpp"

namespace fs = std::filesystem;
using tol::Launch;

namespace {

// Runs the launch argument list and the home map lookup against a throwaway directory, so no test
// touches the real user or content folders. The fixture points the user path at that directory,
// resets the static launch state and clears the user arguments. Each test then picks its build
// mode where it matters, writes files and reads the results. Because that state is static and
// outlives a test, teardown puts it back before deleting the directory.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files;
        // the removal below clears leftovers from an earlier process with the same id.
        dir = fs::temp_directory_path() / ("tol_launch_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
        fs::create_directories(dir / "content" / "data");
        eng::UserDir::set_path((dir / "user").string());
        Launch::reset();
        Launch::set_user_args({});
        saved_debug = Launch::debug_build;
    }
    void TearDown() override {
        Launch::debug_build = saved_debug;
        Launch::reset();
        Launch::set_user_args({});
        eng::Content::reset_to_defaults();
        fs::remove_all(dir);
    }
    void write_test_args(const std::string& text) {
        std::ofstream(dir / "user" / "test_args.txt") << text;
    }
    fs::path dir;
    bool saved_debug = false;
};

TEST_F(LaunchTest, ReleaseBuildWithNothingGivenIsEmptyAndIgnoresTheTestFile) {
    Launch::debug_build = false;
    write_test_args("--offline\n");
    EXPECT_TRUE(Launch::args().empty());
}

TEST_F(LaunchTest, OrderIsCommandLineThenTestFileThenExtra) {
    Launch::debug_build = true;
    // The blank line must vanish and the padded one must be trimmed, so this file contributes
    // exactly --offline and --fps.
    write_test_args("--offline\n\n   --fps  \n");
    Launch::set_user_args({"--map=asterra", "--demo"});
    Launch::extra = {"--map=virelia"};
    std::vector<std::string> want = {"--map=asterra", "--demo", "--offline", "--fps", "--map=virelia"};
    EXPECT_EQ(Launch::args(), want);
    // A later value wins for readers that keep the last match.
    EXPECT_EQ(tol::arg_value(Launch::args(), "--map="), "virelia");
}

TEST_F(LaunchTest, TestFileIsReadOncePerRun) {
    Launch::debug_build = true;
    write_test_args("--offline\n");
    EXPECT_EQ(Launch::args(), std::vector<std::string>{"--offline"});
    // Deleting the file proves the second call answers from memory, not from disk.
    fs::remove(dir / "user" / "test_args.txt");
    EXPECT_EQ(Launch::args(), std::vector<std::string>{"--offline"});
}

TEST_F(LaunchTest, MissingTestFileGivesNothingAndStaysCachedEmpty) {
    Launch::debug_build = true;
    EXPECT_TRUE(Launch::args().empty());
    write_test_args("--fps\n"); // too late for this run
    EXPECT_TRUE(Launch::args().empty());
}

TEST_F(LaunchTest, ReturnedListIsACopy) {
    Launch::extra = {"--offline"};
    auto a = Launch::args();
    a.push_back("--fps");
    a[0] = "--demo";
    // Had the caller shared storage with the launch state, this would read --demo, --fps.
    EXPECT_EQ(Launch::args(), std::vector<std::string>{"--offline"});
}

TEST_F(LaunchTest, HomeMapNeedsThePackagedMapFile) {
    eng::Content::set_root((dir / "content").string());
    eng::Content::clear_overlays();
    EXPECT_EQ(Launch::home_map("zyra"), "");
    std::ofstream(dir / "content" / "data" / "map_virelia.json") << "{}";
    // The same call gave an empty string a moment ago, so an earlier miss must not be remembered.
    EXPECT_EQ(Launch::home_map("zyra"), "virelia");
    EXPECT_EQ(Launch::home_map(""), "");
    EXPECT_EQ(Launch::home_map("martian"), "");
    EXPECT_EQ(Launch::home_map("terran"), "");
}

TEST(ArgList, FlagsByPresenceValuesByLastMatch) {
    std::vector<std::string> a = {"--map=a", "--offline", "--map=b", "--shot-delay=2"};
    EXPECT_TRUE(tol::has_arg(a, "--offline"));
    // Flags match as whole strings: --off is only a prefix of --offline. The prefix test is a
    // separate function.
    EXPECT_FALSE(tol::has_arg(a, "--off"));
    EXPECT_TRUE(tol::has_arg_prefix(a, "--shot"));
    EXPECT_EQ(tol::arg_value(a, "--map="), "b");
    EXPECT_EQ(tol::arg_value(a, "--channel=", "x"), "x");
}

} // namespace
