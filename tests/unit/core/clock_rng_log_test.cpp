// Clocks (manual mode advanced with frame time), random numbers and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <thread>
#include <unistd.h>

#include "engine/core/core.hpp"
#include "engine/input/headless_driver.hpp"
#include "support/temp_dir.hpp"

using namespace eng;
namespace fs = std::filesystem;

// The driver puts the clock in manual mode at tick 0 and the given Unix time, and each step moves
// both by 1/60 s a frame, so 90 frames make 1500 ms.
TEST(CoreClock, ManualClockMovesWithTheDriversFrames) {
    HeadlessDriver d(1767225600.0); // 2026-01-01 00:00:00 UTC, a Thursday
    EXPECT_TRUE(Clock::is_manual());
    EXPECT_EQ(Clock::ticks_msec(), 0u);
    EXPECT_EQ(Clock::unix_time(), 1767225600.0);
    d.step(90); // 1.5 s
    EXPECT_EQ(Clock::ticks_msec(), 1500u);
    EXPECT_NEAR(Clock::ticks_sec(), 1.5, 1e-9);
    EXPECT_NEAR(Clock::unix_time(), 1767225601.5, 1e-6);
    d.tree().set_time_scale(0.05); // clocks are real time: the scale does not slow them
    // 60 more frames add a full 1000 ms to the 1500; a clock that followed the 0.05 scale would
    // gain 50 ms and read 1550.
    d.step(60);
    EXPECT_EQ(Clock::ticks_msec(), 2500u);
    DateTime u = Clock::utc_datetime();
    EXPECT_EQ(u.year, 2026);
    EXPECT_EQ(u.month, 1);
    EXPECT_EQ(u.day, 1);
    EXPECT_EQ(u.hour, 0);
    EXPECT_EQ(u.second, 2);
    // Thursday is 4 whether days count from Sunday as 0 or from Monday as 1, so this line does not
    // tell how a Sunday is numbered.
    EXPECT_EQ(u.weekday, 4);
    // 90 minutes back from 00:00:02 on 1 January 2026 is 22:30:02 on 31 December 2025, so the
    // offset has to carry through day, month and year at once.
    Clock::set_utc_offset_minutes(-90);
    EXPECT_EQ(Clock::utc_offset_minutes(), -90);
    DateTime l = Clock::local_datetime();
    EXPECT_EQ(l.year, 2025);
    EXPECT_EQ(l.month, 12);
    EXPECT_EQ(l.day, 31);
    EXPECT_EQ(l.hour, 22);
    EXPECT_EQ(l.minute, 30);
    // The offset is set through a static call and not on the driver, so it is put back to 0 before
    // later tests read local time.
    Clock::set_utc_offset_minutes(0);
    Clock::advance(-5); // never backwards
    EXPECT_EQ(Clock::ticks_msec(), 2500u);
}

TEST(CoreClock, RealClockRunsAndTheDriverRestoresIt) {
    {
        // The inner scope ends the driver's life before the next check, since it is its destructor
        // that hands the clock back to real time.
        HeadlessDriver d;
        EXPECT_TRUE(Clock::is_manual());
    }
    EXPECT_FALSE(Clock::is_manual());
    auto a = Clock::ticks_msec();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Ticks are whole milliseconds, so rounding can shave the measured sleep; the margin of 5 ms
    // absorbs that. There is no upper bound because a sleep may overrun on a busy machine.
    EXPECT_GE(Clock::ticks_msec(), a + 15);
    EXPECT_GT(Clock::unix_time(), 1.7e9);
    DateTime l = Clock::local_datetime();
    EXPECT_GE(l.year, 2024);
}

TEST(CoreRng, SeededSequencesRepeat) {
    Rng a(42), b(42), c(43);
    std::vector<double> va, vb, vc;
    for (int i = 0; i < 20; ++i) {
        va.push_back(a.randf());
        vb.push_back(b.randf());
        vc.push_back(c.randf());
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
    // Seeding again discards the progress of the 20 draws, so the next value is the first of the
    // sequence once more.
    a.seed(42);
    EXPECT_EQ(a.randf(), va[0]);
    EXPECT_EQ(a.get_seed(), 42u);
}

TEST(CoreRng, RangesAndDistributions) {
    Rng r(7);
    for (int i = 0; i < 10000; ++i) {
        double f = r.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        double g = r.randf_range(-2.0, 3.0);
        ASSERT_GE(g, -2.0);
        ASSERT_LT(g, 3.0);
        // The bounds are given in reverse on purpose: the result must still fall in -5 to 5, both
        // ends allowed, unlike the real ranges above, which leave out their upper end.
        auto k = r.randi_range(5, -5);
        ASSERT_GE(k, -5);
        ASSERT_LE(k, 5);
    }
    std::set<std::int64_t> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(r.randi_range(1, 6));
    EXPECT_EQ(seen.size(), 6u); // both ends included
    EXPECT_EQ(r.randi_range(3, 3), 3);
    // Any int64 is a valid result, so the call itself is the test: max - min overflows int64, and
    // the count of values, 2^64, does not fit in 64 unsigned bits either.
    auto big =
        r.randi_range(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    (void)big;
    int hits = 0;
    for (int i = 0; i < 10000; ++i)
        hits += r.chance(0.25);
    EXPECT_NEAR(hits / 10000.0, 0.25, 0.03);
    EXPECT_FALSE(r.chance(0.0));
    double sum = 0;
    for (int i = 0; i < 10000; ++i)
        sum += r.randfn(10.0, 2.0);
    EXPECT_NEAR(sum / 10000.0, 10.0, 0.1);
}

TEST(CoreRng, WeightedPickAndShuffle) {
    Rng r(1);
    EXPECT_EQ(r.weighted_pick({}), -1);
    // A negative weight counts as zero, and with no positive weight there is no index to return,
    // hence -1.
    EXPECT_EQ(r.weighted_pick({0, -1, 0}), -1);
    EXPECT_EQ(r.weighted_pick({0, 5, 0}), 1);
    std::map<int, int> count;
    for (int i = 0; i < 20000; ++i)
        count[r.weighted_pick({1, 0, 3})]++;
    EXPECT_EQ(count.count(1), 0u);
    // The weights 1, 0 and 3 add up to 4, so index 2 should come up 3 times in 4.
    EXPECT_NEAR(count[2] / 20000.0, 0.75, 0.02);
    std::vector<int> v(50);
    std::iota(v.begin(), v.end(), 0);
    auto orig = v;
    r.shuffle(v);
    EXPECT_NE(v, orig);
    // Sorting back to the start order proves that the shuffle neither lost nor doubled an element.
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, orig);
    // Uniform shuffle: each of the 6 orders of 3 items about equally often.
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 60000; ++i) {
        std::vector<int> s{1, 2, 3};
        r.shuffle(s);
        orders[s]++;
    }
    EXPECT_EQ(orders.size(), 6u);
    for (auto& [o, n] : orders)
        EXPECT_NEAR(n / 60000.0, 1.0 / 6, 0.01);
    std::vector<int> one{9};
    EXPECT_EQ(r.pick(one), 9);
    EXPECT_EQ(&rng(), &rng()); // one program-wide generator
}

TEST(CoreLog, CaptureAndWarnings) {
    LogCapture cap;
    log_set_quiet(true);
    log("[hud] hello ", 42, " ", 1.5);
    warn("[net] careful");
    log_set_quiet(false);
    // Both lines arrive although the log is quiet. lines() includes the warning as well, while
    // warnings() holds nothing else.
    ASSERT_EQ(cap.lines().size(), 2u);
    EXPECT_EQ(cap.lines()[0], "[hud] hello 42 1.5");
    EXPECT_EQ(cap.warnings(), std::vector<std::string>{"[net] careful"});
    EXPECT_TRUE(cap.contains("hello 42"));
    EXPECT_FALSE(cap.contains("absent"));
    {
        // While a second capture lives it takes the lines for itself, so the outer one must not
        // see them.
        LogCapture inner;
        log_set_quiet(true);
        log("inner only");
        log_set_quiet(false);
        EXPECT_TRUE(inner.contains("inner"));
    }
    EXPECT_FALSE(cap.contains("inner"));
    cap.clear();
    EXPECT_TRUE(cap.lines().empty());
}

TEST(CoreLog, PerRunFileWithRotation) {
    eng::test::TempDir tmp("tol-log-");
    const fs::path& dir = tmp.path;
    // Earlier runs.
    for (int i = 0; i < 8; ++i)
        std::ofstream(dir / ("tolmeric-2025010" + std::to_string(i) + "-000000-000.log")) << i;
    std::ofstream(dir / "other-20250101-000000-000.log") << "x";
    // Of the eight earlier files, 20250105 to 20250107 are kept and five are deleted; the file of
    // this run comes on top of the 3.
    ASSERT_EQ(log_open_file(dir.string(), "tolmeric", 3), "");
    // The path has to be read now, because closing the file empties it.
    std::string path = log_file_path();
    EXPECT_EQ(fs::path(path).parent_path(), dir);
    log_set_quiet(true);
    log("[main] line one");
    warn("[main] trouble");
    log_set_quiet(false);
    log_close_file();
    EXPECT_EQ(log_file_path(), "");
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("[main] line one\n"), std::string::npos);
    // The prefix is added in the file; captured warnings come without it.
    EXPECT_NE(all.find("WARNING: [main] trouble\n"), std::string::npos);
    int ours = 0, others = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        auto n = e.path().filename().string();
        if (n.rfind("tolmeric-", 0) == 0)
            ++ours;
        else
            ++others;
    }
    EXPECT_EQ(ours, 4); // 3 kept + this run
    EXPECT_EQ(others, 1);
    EXPECT_FALSE(fs::exists(dir / "tolmeric-20250100-000000-000.log")); // the oldest went
    EXPECT_TRUE(fs::exists(dir / "tolmeric-20250107-000000-000.log"));
    EXPECT_FALSE(log_open_file("/proc/no/such/dir").empty());
}
