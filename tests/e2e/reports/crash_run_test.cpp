// The tolmeric binary under Xvfb: a run killed with SIGKILL is reported at
// the next run's zone join, with the killed run's own log, through
// submit_report of the test server program.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "support/game_binary.hpp"
#include "support/logged_server.hpp"

namespace fs = std::filesystem;
using eng::test::slurp_file;

namespace {

// The payloads of the submit_report lines of a server log.
std::vector<eng::Json> reports(const std::string& log) {
    std::vector<eng::Json> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // The payload is cut from the whole line, not taken from parts[3], because JSON text may
        // hold spaces that the split breaks apart. The 14 is the length of "submit_report " with
        // its space, so "rpc x submit_report {...}" yields the text from the brace on.
        auto parts = eng::split(line, " ");
        if (parts.size() >= 4 && parts[0] == "rpc" && parts[2] == "submit_report")
            out.push_back(eng::json_parse(line.substr(line.find("submit_report ") + 14)));
    }
    return out;
}

std::vector<fs::path> logs_in(const fs::path& dir) {
    std::vector<fs::path> out;
    // With the error code passed in, a folder that does not exist gives an empty list instead of
    // an exception.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        out.push_back(e.path());
    // Directory iteration has no fixed order, so sorting by path makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CrashReportRun, KilledRunIsReportedAtTheNextZoneJoin) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0 || std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs Xvfb: crash reports are off without a display";
    const fs::path dir = fs::temp_directory_path() / ("tol_e2e_crash_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    // Both runs share this user folder, which is how the second one finds what the killed one left
    // behind.
    const fs::path marker = dir / "user" / "run.marker";

    // The first run plays offline until it is killed.
    auto first = std::async(std::launch::async, [&] {
        // The 90 s delay far outlasts the steps up to the kill, so the run is still playing when
        // the signal comes.
        return eng::test::run_game("--offline --shot='" + (dir / "never.png").string() + "' --shot-delay=90",
                                   dir / "user");
    });
    // run_game returns when its run is over, so the pid has to come from the marker. The loop
    // polls for up to 30 s (3000 tries of 10 ms), and a marker without a pid counts as 0 and is
    // tried again.
    int pid = 0;
    for (int i = 0; i < 3000 && pid <= 0; ++i) {
        pid = static_cast<int>(eng::jint(eng::json_parse(slurp_file(marker)), "pid", 0));
        if (pid <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // This must stop the test before the kill: kill() with pid 0 would signal the test's own
    // process group.
    ASSERT_GT(pid, 0) << "the first run wrote no marker";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // SIGKILL cannot be caught, so the run gets no chance to clean up after itself.
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // Waits until the killed run has ended, so its marker and log no longer change when they are
    // read below. Its exit code is of no interest.
    first.get();
    ASSERT_TRUE(fs::exists(marker)) << "a killed run leaves its marker";
    // The log is read before the second run starts on the same folder, while it must be the sole
    // file there.
    const std::vector<fs::path> logs = logs_in(dir / "user" / "logs");
    ASSERT_EQ(logs.size(), 1u);
    std::string killed_log = slurp_file(logs[0]);
    ASSERT_NE(killed_log.find("[main] tolmeric starting"), std::string::npos) << killed_log;
    // The report carries the log with the home folder shortened, so the expected text gets the
    // same change: with HOME=/home/u, "/home/u/a" becomes "~/a". Without this the exact comparison
    // below would fail.
    if (const char* home = std::getenv("HOME"); home && *home)
        killed_log = eng::replace_all(killed_log, home, "~");

    // The next run joins a zone and sends the report.
    eng::test::LoggedServer server(dir / "server.log", 0);
    const int port = server.wait_listening();
    ASSERT_GT(port, 0) << server.log();
    eng::test::RunResult r =
        eng::test::run_game("--server=127.0.0.1:" + std::to_string(port) + " --user=alice --shot='" +
                                (dir / "second.png").string() + "' --shot-delay=8",
                            dir / "user");
    server.stop();
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("[crash_report] the previous run did not quit cleanly"), std::string::npos)
        << r.output;
    const std::string slog = server.log();
    ASSERT_NE(slog.find("enter "), std::string::npos) << slog;
    std::vector<eng::Json> sent = reports(slog);
    ASSERT_EQ(sent.size(), 1u) << slog;
    EXPECT_EQ(eng::jstr(sent[0], "type"), "crash");
    EXPECT_TRUE(eng::jstr(sent[0], "text").starts_with("previous run did not quit cleanly (started 20"));
    EXPECT_EQ(eng::jstr(sent[0], "log"), killed_log);
    EXPECT_GT(eng::jint(sent[0], "run_ts"), 0);
    // Sent, so gone from the queue; a clean exit takes its marker along.
    EXPECT_TRUE(fs::is_empty(dir / "user" / "crash_reports"));
    EXPECT_FALSE(fs::exists(marker));
    fs::remove_all(dir);
}

} // namespace
