// The frame pacer on a fake clock: swaps that wait for the refresh, swaps that
// return at once, and a player's cap below and above the refresh rate.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/os/frame_pacer.hpp"

namespace {

using eng::FramePacer;

// A loop of frames that take `work` seconds, then a swap that either waits
// for the next refresh of a `display_hz` display or returns at once.
struct FakeLoop {
    double t = 0.0;
    double work = 0.002;
    bool swap_waits = false;
    int display_hz = 60;
    int sleeps = 0;
    // Sleeps wake a little late, as they do.
    FramePacer pacer{[this] { return t; },
                     [this](double until) {
                         ++sleeps;
                         if (until > t) t = until + 0.0005;
                     }};

    FakeLoop() { FramePacer::set_max_fps(0); }
    ~FakeLoop() { FramePacer::set_max_fps(0); }

    // Runs n frames; gives their rate in frames a second.
    double run(int n) {
        const double from = t;
        for (int i = 0; i < n; ++i) {
            pacer.begin();
            t += work;
            if (swap_waits)
                t = (std::floor(t * display_hz + 1e-9) + 1.0) / display_hz;
            else
                t += 0.0002;
            pacer.end();
        }
        return n / (t - from);
    }
};

TEST(FramePacer, ASwapThatWaitsIsTrusted) {
    FakeLoop loop;
    loop.swap_waits = true;
    loop.pacer.set_vsync(true, 60);
    EXPECT_NEAR(loop.run(300), 60.0, 0.5);
    EXPECT_EQ(loop.pacer.paced_hz(), 0);
    EXPECT_EQ(loop.sleeps, 0);
}

TEST(FramePacer, ASwapThatDoesNotWaitIsPacedToTheRefreshRateOnce) {
    struct Case {
        int reported_hz, paced_hz;
    };
    for (Case c : {Case{60, 60}, Case{144, 144}, Case{75, 75}, Case{0, 60}}) {
        FakeLoop loop;
        eng::LogCapture log;
        loop.pacer.set_vsync(true, c.reported_hz);
        loop.run(FramePacer::MEASURE_FRAMES + 1); // measured: flat out until decided
        EXPECT_EQ(loop.pacer.paced_hz(), c.paced_hz) << c.reported_hz;
        EXPECT_NEAR(loop.run(600), c.paced_hz, 0.1) << c.reported_hz;
        loop.pacer.set_vsync(true, c.reported_hz); // the same again changes nothing
        EXPECT_EQ(loop.pacer.paced_hz(), c.paced_hz);
        int said = 0;
        for (const std::string& l : log.lines())
            said += l.find("[pace] the swap does not wait: pacing to " + std::to_string(c.paced_hz) +
                           " Hz") != std::string::npos;
        EXPECT_EQ(said, 1) << c.reported_hz;
    }
}

TEST(FramePacer, SlowStretchesAreNotTakenForAWaitingSwap) {
    FakeLoop loop;
    loop.pacer.set_vsync(true, 60);
    loop.work = 0.030; // loading: slower than the refresh, nothing to pace
    EXPECT_NEAR(loop.run(120), 1.0 / 0.0302, 0.1);
    EXPECT_EQ(loop.pacer.paced_hz(), 0);
    loop.work = 0.001; // then the idle game runs flat out and is caught
    loop.run(2 * FramePacer::MEASURE_FRAMES);
    EXPECT_EQ(loop.pacer.paced_hz(), 60);
    EXPECT_NEAR(loop.run(300), 60.0, 0.1);
    // A frame longer than its slot is not made up by a burst after it.
    loop.work = 0.050;
    loop.run(1);
    loop.work = 0.001;
    EXPECT_NEAR(loop.run(60), 60.0, 0.5);
}

TEST(FramePacer, APlayersCapWinsBelowAndAboveTheRefresh) {
    for (int cap : {30, 120}) {
        FakeLoop loop;
        loop.pacer.set_vsync(true, 60);
        FramePacer::set_max_fps(cap);
        EXPECT_NEAR(loop.run(300), cap, 0.1) << cap;
        EXPECT_EQ(loop.pacer.paced_hz(), 0) << cap;
    }
    // A cap taken away again leaves the refresh rate to the measured swap.
    FakeLoop loop;
    loop.pacer.set_vsync(true, 60);
    FramePacer::set_max_fps(30);
    loop.run(100);
    FramePacer::set_max_fps(0);
    loop.run(FramePacer::MEASURE_FRAMES + 1);
    EXPECT_NEAR(loop.run(300), 60.0, 0.1);
}

TEST(FramePacer, WithoutVsyncTheLoopRunsFreely) {
    // Measuring runs (--fps) ask for no vsync: the frame rate is the work's.
    FakeLoop loop;
    loop.pacer.set_vsync(false, 60);
    EXPECT_NEAR(loop.run(300), 1.0 / 0.0022, 1.0);
    EXPECT_EQ(loop.pacer.paced_hz(), 0);
    EXPECT_EQ(loop.sleeps, 0);
    // Switching vsync on later measures the swap then.
    loop.pacer.set_vsync(true, 60);
    loop.run(FramePacer::MEASURE_FRAMES + 1);
    EXPECT_EQ(loop.pacer.paced_hz(), 60);
    loop.pacer.set_vsync(false, 60);
    EXPECT_EQ(loop.pacer.paced_hz(), 0);
    EXPECT_GT(loop.run(100), 400.0);
}

} // namespace
