// CrashReport in a temporary per-user folder: the run marker's rules, the
// queue and its trim, the log tail, which log goes with a crash, bug
// reports, and the send pass against the test server over loopback.
#include "net/online/fixture.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/text.hpp"
#include "engine/os/app_events.hpp"
#include "net/crash_report.hpp"
#include "net/game_service.hpp"
#include "net/net_client.hpp"

using namespace onlinenet;
using tol::CrashReport;
namespace fs = std::filesystem;

namespace {

constexpr int OWN_PID = 4242;

std::string slurp(const std::string& path) {
    std::string s;
    eng::read_file(path, s);
    return s;
}

class CrashReportTest : public OnlineNetTest {
  protected:
    void SetUp() override {
        opts.world = false;
        OnlineNetTest::SetUp();
        eng::Clock::set_manual(true, 1767225600.0);
        eng::Clock::set_utc_offset_minutes(0);
    }
    void TearDown() override {
        eng::log_close_file();
        eng::Clock::set_manual(false);
        OnlineNetTest::TearDown();
    }

    CrashReport::System system() {
        CrashReport::System s;
        s.pid = [] { return OWN_PID; };
        s.running = [this](int pid) { return live.count(pid) > 0; };
        s.env = [this](const std::string& name) { return env.count(name) ? env[name] : std::string(); };
        s.windows = windows;
        s.os = "Linux";
        s.os_ver = "6.1";
        s.gpu = "llvmpipe";
        s.locale = "en_GB";
        return s;
    }
    // A started service under the tree (on: tests enable it without a display).
    CrashReport* make(std::vector<std::string> args = {}, bool headless = false) {
        drop();
        reports = tree.root()->add_child(std::make_unique<CrashReport>(system()));
        reports->start(headless, args);
        return reports;
    }
    // Ends the service as a clean exit does (its marker goes with it).
    void drop() {
        if (!reports) return;
        reports->queue_free();
        tree.flush_end_of_frame();
        reports = nullptr;
    }
    std::string marker() const { return user.file(CrashReport::MARKER); }
    void write_marker(const std::string& text) { std::ofstream(marker()) << text; }
    std::vector<eng::Json> queued() {
        std::vector<eng::Json> out;
        for (auto& f : reports->queue())
            out.push_back(eng::json_parse(slurp(f)));
        return out;
    }
    // A log of an earlier run in the logs folder, older than anything after it.
    std::string old_log(const std::string& name, const std::string& text, int age_s) {
        const std::string p = eng::UserDir::logs_dir() + "/" + name;
        std::ofstream(p) << text;
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(age_s));
        return p;
    }
    std::shared_ptr<tol::GameClient> client_for(int at_port) {
        return tol::GameService::instance().create_client(opts.key, "127.0.0.1", at_port, "http", 5.0);
    }
    tol::GameSession login(tol::GameClient& c) {
        return await(c.authenticate_device("tolmeric-reporter", "Rep", true));
    }
    void wait_pass() {
        ASSERT_TRUE(run_until([&] { return !reports->sending(); }));
    }

    std::set<int> live;
    std::map<std::string, std::string> env;
    bool windows = false;
    CrashReport* reports = nullptr;
};

TEST_F(CrashReportTest, MarkerDecidesWhetherThePreviousRunCrashed) {
    struct Row {
        const char* name;
        std::string marker;
        bool crashed;
        std::string start, ver;
        std::int64_t run_ts;
    };
    const std::vector<Row> rows = {
        {"own pid", R"({"ts":100,"start":"2025-12-30T10:00:00","ver":"0.4.1","pid":4242})", true,
         "2025-12-30T10:00:00", "0.4.1", 100},
        {"dead pid", R"({"ts":200,"start":"2025-12-30T11:00:00","ver":"0.4.2","pid":77})", true,
         "2025-12-30T11:00:00", "0.4.2", 200},
        {"alive other", R"({"ts":300,"start":"x","ver":"0.4.3","pid":55})", false, "", "", 0},
        {"pid 0", R"({"ts":400,"pid":0})", true, "?", tol::Account::VERSION, 400},
        {"not an object", "[1, 2, 3]", true, "?", tol::Account::VERSION, 0},
    };
    live = {55};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        drop();
        fs::remove_all(user.file(CrashReport::QUEUE_DIR));
        write_marker(r.marker);
        make();
        std::vector<eng::Json> q = queued();
        ASSERT_EQ(q.size(), r.crashed ? 1u : 0u);
        if (r.crashed) {
            EXPECT_EQ(eng::jstr(q[0], "type"), "crash");
            EXPECT_EQ(eng::jstr(q[0], "text"), "previous run did not quit cleanly (started " + r.start + ")");
            EXPECT_EQ(eng::jstr(q[0], "ver"), r.ver);
            EXPECT_EQ(eng::jint(q[0], "run_ts", -1), r.run_ts);
            EXPECT_EQ(eng::jint(q[0], "ts"), 1767225600);
            EXPECT_EQ(eng::jstr(q[0], "os"), "Linux");
            EXPECT_EQ(eng::jstr(q[0], "build"), "tolmeric engine 1.0");
            EXPECT_TRUE(fs::path(reports->queue()[0]).filename().string().starts_with("crash_1767225600_"));
        }
        // This run's marker replaces it.
        eng::Json m = eng::json_parse(slurp(marker()));
        EXPECT_EQ(eng::jint(m, "pid"), OWN_PID);
        EXPECT_EQ(eng::jint(m, "ts"), 1767225600);
        EXPECT_EQ(eng::jstr(m, "start"), "2026-01-01T00:00:00");
        EXPECT_EQ(eng::jstr(m, "ver"), tol::Account::VERSION);
    }
}

TEST_F(CrashReportTest, MarkerOfAnotherLiveInstanceIsLeftOnExit) {
    make();
    ASSERT_TRUE(eng::file_exists(marker()));
    reports->remove_marker();
    EXPECT_FALSE(eng::file_exists(marker()));
    // A background pause removes it and the return writes it again.
    reports->write_marker();
    eng::AppEvents::paused().emit();
    EXPECT_FALSE(eng::file_exists(marker()));
    eng::AppEvents::resumed().emit();
    EXPECT_TRUE(eng::file_exists(marker()));
    // A second instance took the marker over: the first leaves it, on close and on exit.
    live = {99};
    write_marker(R"({"ts":1,"pid":99})");
    eng::AppEvents::close_requested().emit();
    drop();
    EXPECT_EQ(eng::jint(eng::json_parse(slurp(marker())), "pid"), 99);
    // Once that one is gone, a clean exit removes it.
    live.clear();
    make();
    drop();
    EXPECT_FALSE(eng::file_exists(marker()));
}

TEST_F(CrashReportTest, OffMeansNothingAtAll) {
    for (bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "--nocrashreport");
        drop();
        fs::remove_all(user.file(CrashReport::QUEUE_DIR));
        write_marker(R"({"ts":5,"pid":0})");
        make(headless ? std::vector<std::string>{}
                      : std::vector<std::string>{"--map=asterra", "--nocrashreport"},
             headless);
        EXPECT_FALSE(reports->enabled());
        EXPECT_FALSE(fs::exists(user.file(CrashReport::QUEUE_DIR)));
        reports->report_bug("something broke here");
        EXPECT_FALSE(fs::exists(user.file(CrashReport::QUEUE_DIR)));
        // The old marker is neither reported nor touched.
        EXPECT_EQ(eng::jint(eng::json_parse(slurp(marker())), "ts"), 5);
        fs::remove(marker());
    }
    // A run without reports leaves no marker, so its crash is not reported next time.
    make({"--nocrashreport"});
    EXPECT_FALSE(eng::file_exists(marker()));
    make();
    EXPECT_TRUE(reports->queue().empty());
}

TEST_F(CrashReportTest, EleventhReportDeletesTheOldest) {
    make();
    for (int i = 0; i < 11; ++i) {
        reports->report_bug("report number " + std::to_string(i));
        eng::Clock::advance(1.0);
    }
    std::vector<eng::Json> q = queued();
    ASSERT_EQ(q.size(), CrashReport::QUEUE_MAX);
    EXPECT_EQ(eng::jstr(q.front(), "text"), "report number 1");
    EXPECT_EQ(eng::jstr(q.back(), "text"), "report number 10");
}

TEST_F(CrashReportTest, BugReportCutsItsTextAndTakesExtraKeys) {
    make();
    eng::Clock::advance(30);
    std::string text(4999, 'a');
    text += "\xc3\xa9"; // the 5000th character, two bytes
    reports->report_bug(text, eng::Json{{"pos", "120,80"}, {"map", "asterra"}, {"os", "Plan9"}});
    std::vector<eng::Json> q = queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(eng::jstr(q[0], "text"), std::string(4000, 'a'));
    EXPECT_EQ(eng::jstr(q[0], "type"), "bug");
    EXPECT_EQ(eng::jstr(q[0], "pos"), "120,80");
    EXPECT_EQ(eng::jstr(q[0], "map"), "asterra");
    EXPECT_EQ(eng::jstr(q[0], "os"), "Plan9");
    EXPECT_EQ(eng::jint(q[0], "run_ts"), 1767225600);
    EXPECT_EQ(eng::jint(q[0], "ts"), 1767225630);
}

TEST_F(CrashReportTest, LogTail) {
    make();
    env["HOME"] = "/home/ann";
    // 60,000 bytes of numbered lines: the tail starts after the first line break in its window.
    std::string log;
    for (int i = 0; log.size() < 60000; ++i)
        log += eng::format("line %05d of the run\n", i);
    log.resize(60000);
    const std::string big = user.file("big.log");
    std::ofstream(big) << log;
    const std::string tail = reports->log_tail(big);
    EXPECT_LE(tail.size(), CrashReport::LOG_TAIL_BYTES);
    const std::string window = log.substr(log.size() - CrashReport::LOG_TAIL_BYTES);
    EXPECT_EQ(tail, window.substr(window.find('\n') + 1));
    EXPECT_TRUE(tail.starts_with("line "));
    // Without a line break the tail stays whole; short files are whole; missing ones are empty.
    std::ofstream(user.file("flat.log")) << std::string(50000, 'x');
    EXPECT_EQ(reports->log_tail(user.file("flat.log")), std::string(CrashReport::LOG_TAIL_BYTES, 'x'));
    std::ofstream(user.file("short.log")) << "first\nsecond\n";
    EXPECT_EQ(reports->log_tail(user.file("short.log")), "first\nsecond\n");
    EXPECT_EQ(reports->log_tail(user.file("missing.log")), "");
    EXPECT_EQ(reports->log_tail(""), "");
    // The home folder becomes "~", and nothing shaped like a session token leaves the machine.
    std::ofstream(user.file("home.log")) << "[io] loaded /home/ann/.local/share/tolmeric/settings.cfg\n"
                                         << "token eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiJ1MSJ9.c2lnbmF0dXJl seen\n"
                                         << "Authorization: Bearer abc.def-ghi\n";
    EXPECT_EQ(reports->log_tail(user.file("home.log")),
              "[io] loaded ~/.local/share/tolmeric/settings.cfg\ntoken <token> seen\nAuthorization: Bearer "
              "<token>\n");
    windows = true;
    env = {{"USERPROFILE", "C:\\Users\\ann"}, {"HOME", "/nothere"}};
    make();
    std::ofstream(user.file("win.log")) << "C:\\Users\\ann\\a.txt and C:/Users/ann/b.txt\n";
    EXPECT_EQ(reports->log_tail(user.file("win.log")), "~\\a.txt and ~/b.txt\n");
    env.clear();
    make();
    EXPECT_EQ(reports->log_tail(user.file("win.log")), "C:\\Users\\ann\\a.txt and C:/Users/ann/b.txt\n");
}

TEST_F(CrashReportTest, CrashCarriesTheEarlierRunsLogNeverThisOne) {
    // Only this run's fresh log is left: the crash goes out without a log.
    ASSERT_EQ(eng::log_open_file(eng::UserDir::logs_dir()), "");
    eng::log("[main] this run");
    write_marker(R"({"ts":10,"pid":0})");
    make();
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(eng::jstr(queued()[0], "log"), "");
    drop();
    fs::remove_all(user.file(CrashReport::QUEUE_DIR));
    // With earlier logs, the newest of them.
    old_log("tolmeric-20251230-100000-000.log", "older run\n", 300);
    old_log("tolmeric-20251231-100000-000.log", "the killed run\n", 100);
    old_log("other-20251231-110000-000.log", "not ours\n", 10);
    write_marker(R"({"ts":20,"pid":0})");
    make();
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(eng::jstr(queued()[0], "log"), "the killed run\n");
    // A bug report carries this run's log.
    reports->report_bug("the door does not open");
    EXPECT_NE(eng::jstr(queued().back(), "log").find("[main] this run"), std::string::npos);
}

TEST_F(CrashReportTest, SendPassAgainstTheServer) {
    make();
    auto client = client_for(port);
    tol::GameSession session = login(*client);
    ASSERT_TRUE(session.is_valid());
    auto queue_two = [&] {
        reports->report_bug("first report");
        eng::Clock::advance(1);
        reports->report_bug("second report");
        eng::Clock::advance(1);
    };
    auto calls = [&] {
        int n = 0;
        for (auto& p : paths())
            n += p == "/api/rpc/submit_report";
        return n;
    };
    // Refused for size: deleted, and the pass goes on with the next.
    queue_two();
    server.set_report_mode(tsrv::ReportMode::too_large);
    reports->send_queued(client, session);
    wait_pass();
    EXPECT_EQ(calls(), 2);
    EXPECT_TRUE(reports->queue().empty());
    // An outage stops the pass and keeps everything.
    server.clear_logs();
    queue_two();
    server.set_report_mode(tsrv::ReportMode::unavailable);
    {
        eng::LogCapture log;
        reports->send_queued(client, session);
        wait_pass();
        EXPECT_TRUE(log.contains("[crash_report] send stopped: reports are paused"));
    }
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(reports->queue().size(), 2u);
    // A server that cannot be reached keeps everything too.
    std::uint16_t closed_port = 0;
    {
        tsrv::TestServer gone;
        ASSERT_EQ(gone.start(opts), "");
        closed_port = gone.port();
    }
    reports->send_queued(client_for(closed_port), session);
    wait_pass();
    EXPECT_EQ(reports->queue().size(), 2u);
    // Taken: sent oldest first, each deleted once the server has it.
    server.set_report_mode(tsrv::ReportMode::take);
    reports->send_queued(client, session);
    wait_pass();
    EXPECT_TRUE(reports->queue().empty());
    std::vector<std::string> got = server.reports();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(eng::jstr(eng::json_parse(got[0]), "text"), "first report");
    EXPECT_EQ(eng::jstr(eng::json_parse(got[1]), "text"), "second report");
    // Once a client was handed over, a bug report goes at once.
    reports->report_bug("sent at once", eng::Json{{"map", "virelia"}});
    wait_pass();
    ASSERT_EQ(server.reports().size(), 3u);
    EXPECT_EQ(eng::jstr(eng::json_parse(server.reports()[2]), "map"), "virelia");
    EXPECT_TRUE(reports->queue().empty());
}

TEST_F(CrashReportTest, ServerRefusesMalformedReports) {
    auto client = client_for(port);
    tol::GameSession session = login(*client);
    struct Row {
        std::string payload, message;
    };
    for (const Row& r : std::vector<Row>{
             {"[1]", "bad json"},
             {R"({"type":"praise"})", "bad type"},
             {R"({"type":"bug","log":")" + std::string(tsrv::REPORT_MAX, 'x') + "\"}", "too large"}}) {
        tol::RpcResult a = await(client->rpc(session, CrashReport::RPC_ID, r.payload));
        EXPECT_NE(a.error.message.find(r.message), std::string::npos) << a.error.message;
    }
    EXPECT_TRUE(server.reports().empty());
}

TEST_F(CrashReportTest, ZoneJoinHandsTheConnectionOver) {
    write_marker(R"({"ts":10,"start":"2025-12-31T09:00:00","pid":0})");
    make();
    auto* net = tree.root()->add_child(std::make_unique<tol::NetClient>());
    net->device_login = true;
    int joined = 0;
    net->joined.connect([&] { ++joined; });
    net->start("Ace");
    ASSERT_TRUE(run_until([&] { return joined > 0 && !reports->sending() && server.reports().size() == 1; }));
    EXPECT_EQ(eng::jstr(eng::json_parse(server.reports()[0]), "type"), "crash");
    EXPECT_TRUE(reports->queue().empty());
}

} // namespace
