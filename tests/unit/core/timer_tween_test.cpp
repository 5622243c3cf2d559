// Timers (tree timers and the Timer node) and tweens: game vs real time under
// a time scale and pause, sequences, parallel steps, loops, callbacks, kill,
// bound nodes freed.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/input/headless_driver.hpp"

using namespace eng;

namespace {
constexpr double DT = 1.0 / 64; // exact in binary
}

// ---- tree timers ----

TEST(CoreTreeTimer, GameTimerFollowsTheScaleRealTimerDoesNot) {
    HeadlessDriver d;
    int game = 0, real = 0;
    // The first flag lets a timer run on during a pause, the second makes it count real time.
    auto tg = d.tree().create_timer(0.5, false, false);
    auto tr = d.tree().create_timer(0.5, false, true);
    // Connecting after creation is early enough, since time only moves in step().
    tg->timeout.connect([&] { ++game; });
    tr->timeout.connect([&] { ++real; });
    d.tree().set_time_scale(0.5);
    d.step(32, DT); // 0.5 s real, 0.25 s game
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    EXPECT_TRUE(tr->has_fired());
    EXPECT_DOUBLE_EQ(tg->time_left, 0.25);
    // At half scale 31 frames add 0.2421875 s of game time, one frame short of the 0.25 s that are
    // left.
    d.step(31, DT);
    EXPECT_EQ(game, 0);
    d.step(1, DT);
    EXPECT_EQ(game, 1);
    d.step(64, DT);
    EXPECT_EQ(game, 1); // one-shot
    EXPECT_EQ(real, 1);
}

TEST(CoreTreeTimer, PauseStopsPausableTimersOnly) {
    HeadlessDriver d;
    int pausable = 0, always = 0;
    // The returned reference is dropped at once: the tree keeps the timer going until it has
    // fired.
    d.tree().create_timer(0.25, false)->timeout.connect([&] { ++pausable; });
    d.tree().create_timer(0.25, true)->timeout.connect([&] { ++always; });
    d.tree().set_pause(true);
    d.step(32, DT);
    EXPECT_EQ(always, 1);
    EXPECT_EQ(pausable, 0);
    d.tree().set_pause(false);
    // 16 frames are exactly the full 0.25 s, so the paused half second must not have counted at
    // all.
    d.step(16, DT);
    EXPECT_EQ(pausable, 1);
}

TEST(CoreTreeTimer, CancelledTimersNeverFire) {
    HeadlessDriver d;
    int n = 0;
    auto t = d.tree().create_timer(0.1);
    t->timeout.connect([&] { ++n; });
    // Lets the timer run for 0.03125 s first, so that the cancel hits one already under way.
    d.step(2, DT);
    t->cancel();
    EXPECT_TRUE(t->is_cancelled());
    d.step(64, DT);
    EXPECT_EQ(n, 0);
}

TEST(CoreTreeTimer, AfterIsOwnerBoundAndUsesGameTime) {
    HeadlessDriver d;
    auto* owner = d.root()->add<Node>("o");
    int a = 0, b = 0, r = 0;
    d.tree().after(owner, 0.25, [&] { ++a; });
    d.tree().after(owner, 0.25, [&] { ++b; });
    // With no owner and the real-time flag set, this one runs through the pause: due after 16
    // frames, well within the 20.
    d.tree().after(
        nullptr, 0.25, [&] { ++r; }, true);
    d.tree().set_pause(true); // game-time "after" waits while paused
    d.step(20, DT);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(r, 1);
    d.tree().set_pause(false);
    // 8 frames are 0.125 s, half of the delay. The owner is then freed with both calls still
    // pending, and they must be dropped.
    d.step(8, DT);
    d.root()->remove_child(owner).reset();
    d.step(64, DT);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST(CoreTreeTimer, TimerMadeInACallbackStartsNextFrame) {
    HeadlessDriver d;
    std::vector<std::uint64_t> fired;
    d.tree().create_timer(0.0)->timeout.connect([&] {
        fired.push_back(d.tree().frame_count());
        // Already due when it is made. If it were handled in the same pass, both entries would be
        // frame 1, and a chain of such timers could hold up the frame.
        d.tree().create_timer(0.0)->timeout.connect([&] { fired.push_back(d.tree().frame_count()); });
    });
    d.step(3, DT);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{1, 2}));
}

// ---- Timer node ----

TEST(CoreTimerNode, RepeatsAndCarriesTheOvershoot) {
    HeadlessDriver d;
    auto* t = d.root()->add<Timer>();
    t->wait_time = 0.25;
    int n = 0;
    t->timeout.connect([&] { ++n; });
    // Without autostart, entering the tree does not start the timer.
    EXPECT_TRUE(t->is_stopped());
    t->start();
    EXPECT_FALSE(t->is_stopped());
    d.step(64, DT); // 1 s: 4 timeouts
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(t->is_stopped());
    // Frames that do not divide the period: the count still keeps up with time.
    n = 0;
    // The timeouts fall in frames 4, 8, 11, 15 and 18 (0.28, 0.56, 0.77, 1.05 and 1.26 s), as each
    // overshoot shortens the next period.
    d.step(20, 0.07); // 1.4 s: timeouts at 0.25, 0.5, 0.75, 1.0 and 1.25
    EXPECT_EQ(n, 5);
}

TEST(CoreTimerNode, AFrameLongerThanSeveralPeriodsKeepsRunning) {
    HeadlessDriver d;
    auto* t = d.root()->add<Timer>();
    t->wait_time = 0.1;
    int n = 0;
    t->timeout.connect([&] { ++n; });
    t->start();
    // 0.55 s span five periods of 0.1 s. One timeout comes now and four remain owed.
    d.step(1, 0.55); // one long frame: fires once, stays running
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(t->is_stopped());
    d.step(4, 0.0001); // catches up on the debt, one timeout per frame
    EXPECT_EQ(n, 5);
    // The debt is paid: about 0.5505 s have passed and the sixth timeout is due at 0.6 s, so
    // nothing fires until the longer frame below.
    d.step(1, 0.0001);
    EXPECT_EQ(n, 5);
    d.step(1, 0.1);
    EXPECT_EQ(n, 6);
}

TEST(CoreTimerNode, OneShotAutostartStopAndRestart) {
    HeadlessDriver d;
    auto t = std::make_unique<Timer>();
    t->wait_time = 0.25;
    t->one_shot = true;
    // Set before the node joins the tree, because entering the tree is what starts it.
    t->autostart = true;
    int n = 0;
    t->timeout.connect([&] { ++n; });
    // The tree takes ownership and t is empty from here on, so the test goes on with the returned
    // raw pointer.
    Timer* tp = d.root()->add_child(std::move(t));
    EXPECT_FALSE(tp->is_stopped());
    d.step(8, DT);
    EXPECT_DOUBLE_EQ(tp->time_left(), 0.125);
    d.step(8, DT);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(tp->is_stopped());
    EXPECT_EQ(tp->time_left(), 0.0);
    d.step(32, DT);
    EXPECT_EQ(n, 1);
    // Starting with a time also replaces wait_time for later runs.
    tp->start(0.5);
    EXPECT_EQ(tp->wait_time, 0.5);
    d.step(16, DT);
    // Stopped at 0.25 s of 0.5 s. The second that follows must not bring the missing timeout.
    tp->stop();
    d.step(64, DT);
    EXPECT_EQ(n, 1);
}

TEST(CoreTimerNode, ZeroWaitRepeatingStopsAfterOneTimeout) {
    HeadlessDriver d;
    auto* t = d.root()->add<Timer>();
    // A repeating timer with no period would be due again at once for ever, so it stops itself
    // after the first timeout.
    t->wait_time = 0.0;
    int n = 0;
    t->timeout.connect([&] { ++n; });
    t->start();
    d.step(5, DT);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(t->is_stopped());
}

TEST(CoreTimerNode, GameVersusRealTimeUnderTheScale) {
    HeadlessDriver d;
    auto* g = d.root()->add<Timer>("g");
    auto* r = d.root()->add<Timer>("r");
    g->wait_time = r->wait_time = 0.5;
    g->one_shot = r->one_shot = true;
    r->ignore_time_scale = true;
    int gn = 0, rn = 0;
    g->timeout.connect([&] { ++gn; });
    r->timeout.connect([&] { ++rn; });
    g->start();
    r->start();
    d.tree().set_time_scale(0.25);
    d.step(32, DT);
    EXPECT_EQ(rn, 1);
    EXPECT_EQ(gn, 0);
    // 0.5 s real at a quarter of the speed is 0.125 s of game time, which leaves 0.375 s.
    EXPECT_DOUBLE_EQ(g->time_left(), 0.375);
}

TEST(CoreTimerNode, FreedByItsOwnTimeout) {
    HeadlessDriver d;
    auto* t = d.root()->add<Timer>();
    t->wait_time = 0.1;
    t->start();
    Handle<Node> h(t);
    // The timer is destroyed inside its own signal, so neither the emission nor the node's update
    // may touch it afterwards.
    t->timeout.connect([&] { d.root()->remove_child(t).reset(); });
    // The timeout comes in frame 7, and the frames after it check that the tree no longer visits
    // the node.
    d.step(10, DT);
    EXPECT_FALSE(h);
}

// ---- tweens ----

namespace {
// A target for bound tweens. Its fields are public so that getter and setter can take their
// addresses.
struct Sprite : Node {
    explicit Sprite(std::string n = "s") : Node(std::move(n)) {}
    glm::vec2 pos{0};
    glm::vec2 scale{1};
    Color modulate;
    double volume_db = 0;
    int sets = 0;
    void set_pos(glm::vec2 p) {
        pos = p;
        ++sets;
    }
};

// Captures the address and not the value, so each call reads the current state. The target must
// stay alive for as long as the tween may call it.
template <class T> std::function<T()> getter(T* p) {
    return [p] { return *p; };
}
template <class T> std::function<void(T)> setter(T* p) {
    return [p](T v) { *p = v; };
}
} // namespace

TEST(CoreTween, SequentialStepsCarryLeftoverTime) {
    HeadlessDriver d;
    double x = 0;
    auto tw = d.tree().create_tween();
    tw->tween_property<double>(getter(&x), setter(&x), 1.0, 0.25);
    tw->tween_property<double>(getter(&x), setter(&x), 3.0, 0.5);
    int fin = 0;
    std::vector<int> steps;
    tw->finished.connect([&] { ++fin; });
    tw->step_finished.connect([&](int i) { steps.push_back(i); });
    // Half of the first step: 0.125 of 0.25 s.
    d.step(1, 0.125);
    EXPECT_DOUBLE_EQ(x, 0.5);
    // 0.125 s finish step 0 and the other 0.125 s go on into step 1, a quarter of it: 1 + 2 * 0.25
    // = 1.5. Without the carry x would still be 1.
    d.step(1, 0.25); // 0.125 into step 1 (from 1 to 3 over 0.5)
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_EQ(steps, std::vector<int>{0});
    // Exactly the rest of step 1, 0.5 - 0.125 s, so the tween finishes in this frame and turns
    // invalid.
    d.step(1, 0.375);
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_EQ(fin, 1);
    EXPECT_FALSE(tw->is_valid());
    d.step(4, 0.25);
    EXPECT_EQ(fin, 1);
}

TEST(CoreTween, OneBigFrameRunsThroughSeveralStepsAndCallbacksInOrder) {
    HeadlessDriver d;
    std::vector<std::string> log;
    double x = 0;
    auto tw = d.tree().create_tween();
    tw->tween_callback([&] { log.push_back("c1"); });
    tw->tween_property<double>(
        getter(&x),
        [&](double v) {
            x = v;
            log.push_back("x" + std::to_string(v));
        },
        2.0, 0.1);
    tw->tween_interval(0.2);
    tw->tween_callback([&] { log.push_back("c2"); });
    tw->finished.connect([&] { log.push_back("done"); });
    // The frame covers everything. The property setter runs once, with the end value, and finished
    // comes after the last callback.
    d.step(1, 10.0);
    EXPECT_EQ(log, (std::vector<std::string>{"c1", "x2.000000", "c2", "done"}));
}

TEST(CoreTween, StartValueIsReadWhenTheStepBegins) {
    HeadlessDriver d;
    double x = 0;
    auto tw = d.tree().create_tween();
    tw->tween_interval(0.25);
    tw->tween_property<double>(getter(&x), setter(&x), 10.0, 0.5);
    d.step(1, 0.125);
    x = 6; // changed before the property step begins
    // Uses up the interval exactly, so the property step has had no time yet.
    d.step(1, 0.125);
    d.step(1, 0.25);
    // Half way from 6 to 10. A start value read when the step was added would give 5.
    EXPECT_DOUBLE_EQ(x, 8.0);
}

TEST(CoreTween, ParallelStepsAndTheDamageNumberShape) {
    HeadlessDriver d;
    auto* s = d.root()->add<Sprite>();
    s->scale = glm::vec2(1.7f);
    auto tw = d.tree().create_tween(s);
    // The steps that follow run side by side as one group.
    tw->set_parallel(true);
    tw->tween_property<glm::vec2>(getter(&s->scale), setter(&s->scale), glm::vec2(1.0f), 0.125);
    tw->tween_property<glm::vec2>(getter(&s->pos), setter(&s->pos), glm::vec2(0, -16), 0.5)
        .set_trans(Trans::QUAD)
        .set_ease(Ease::OUT);
    // Ends the group. The fade waits for its longest member, the 0.5 s move, and the callback in
    // turn waits for the fade; side by side with it, the sprite would be freed a frame earlier.
    tw->chain();
    // The target colour is worked out now, while the start colour is read when the fade begins.
    tw->tween_property<Color>(getter(&s->modulate), setter(&s->modulate), s->modulate.with_alpha(0), 0.25);
    tw->tween_callback([s] { s->queue_free(); });
    Handle<Node> h(s);
    d.step(1, 0.125);
    EXPECT_FLOAT_EQ(s->scale.x, 1.0f);
    // quad ease-out at t=0.25: 1-(0.75^2) = 0.4375
    EXPECT_NEAR(s->pos.y, -16 * 0.4375, 1e-5);
    EXPECT_FLOAT_EQ(s->modulate.a, 1.0f);
    // Now at 0.5 s: the move is complete, but the fade has had no time, so alpha is still 1.
    d.step(3, 0.125);
    EXPECT_FLOAT_EQ(s->pos.y, -16.0f);
    EXPECT_FLOAT_EQ(s->modulate.a, 1.0f);
    d.step(1, 0.125);
    EXPECT_FLOAT_EQ(s->modulate.a, 0.5f);
    d.step(1, 0.125);
    EXPECT_FALSE(h); // freed by the last callback at the end of that frame
}

TEST(CoreTween, FinishedParallelTweenerIsNotAppliedAgain) {
    HeadlessDriver d;
    int sets_short = 0;
    double a = 0, b = 0;
    auto tw = d.tree().create_tween();
    tw->tween_property<double>(
        getter(&a),
        [&](double v) {
            a = v;
            ++sets_short;
        },
        1.0, 0.125);
    // Joins this step to the one before it. The pair lasts 1 s, though the first is done after one
    // frame.
    tw->parallel().tween_property<double>(getter(&b), setter(&b), 1.0, 1.0);
    d.step(8, 0.125);
    // The first frame already writes the end value. The seven that follow belong to the longer
    // step and must not write it again.
    EXPECT_EQ(sets_short, 1);
    a = 42; // someone else owns the value now
    d.step(8, 0.125);
    EXPECT_EQ(a, 42);
    EXPECT_EQ(b, 1.0);
}

TEST(CoreTween, GameVersusRealTimeUnderTheScale) {
    HeadlessDriver d;
    double g = 0, r = 0;
    auto tg = d.tree().create_tween();
    tg->tween_property<double>(getter(&g), setter(&g), 1.0, 1.0);
    auto tr = d.tree().create_tween();
    tr->set_ignore_time_scale();
    tr->tween_property<double>(getter(&r), setter(&r), 1.0, 1.0);
    d.tree().set_time_scale(0.25);
    // 0.5 s real is half of the one tween, and at a quarter of the speed 0.125 s for the other.
    d.step(2, 0.25);
    EXPECT_DOUBLE_EQ(g, 0.125);
    EXPECT_DOUBLE_EQ(r, 0.5);
}

TEST(CoreTween, PauseModes) {
    HeadlessDriver d;
    auto* bound = d.root()->add<Node>("b");
    auto* always = d.root()->add<Node>("a");
    // A bound tween follows the process mode of its node, so this one runs through the pause.
    always->set_process_mode(ProcessMode::ALWAYS);
    double x = 0, y = 0, z = 0, w = 0;
    d.tree().create_tween(bound)->tween_property<double>(getter(&x), setter(&x), 1.0, 1.0);
    d.tree().create_tween(always)->tween_property<double>(getter(&y), setter(&y), 1.0, 1.0);
    // Not bound to a node, so only its own pause mode keeps it going. The tween below has neither
    // and stands still.
    d.tree()
        .create_tween()
        ->set_pause_mode(Tween::PauseMode::PROCESS)
        .tween_property<double>(getter(&z), setter(&z), 1.0, 1.0);
    d.tree().create_tween()->tween_property<double>(getter(&w), setter(&w), 1.0, 1.0);
    d.tree().set_pause(true);
    d.step(2, 0.25);
    EXPECT_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 0.5);
    EXPECT_DOUBLE_EQ(z, 0.5);
    EXPECT_EQ(w, 0.0);
}

TEST(CoreTween, LoopsForEverWithLeftoverTimeAndLoopSignals) {
    HeadlessDriver d;
    double y = 0;
    auto tw = d.tree().create_tween();
    // Zero means without end, so this tween stays valid until something kills it.
    tw->set_loops(0);
    tw->tween_property<double>(getter(&y), setter(&y), 0.35, 0.5).set_trans(Trans::SINE);
    tw->tween_property<double>(getter(&y), setter(&y), 0.0, 0.5).set_trans(Trans::SINE);
    std::vector<int> loops;
    tw->loop_finished.connect([&](int n) { loops.push_back(n); });
    d.step(4, 0.25); // one loop
    EXPECT_NEAR(y, 0.0, 1e-12);
    EXPECT_EQ(loops, std::vector<int>{1});
    d.step(1, 0.75);                  // loop 2: all the way up, then half way down
    EXPECT_NEAR(y, 0.35 * 0.5, 1e-9); // sine in-out at half way down
    // 1 + 0.75 + 100 s make 101.75 s at 1 s a loop, hence 101 finished loops.
    d.step(400, 0.25);
    EXPECT_EQ(loops.size(), 101u);
    EXPECT_TRUE(tw->is_valid());
}

TEST(CoreTween, FiniteLoopsAndRelativeOffsets) {
    HeadlessDriver d;
    double x = 0;
    auto tw = d.tree().create_tween();
    tw->set_loops(3);
    // The 2.0 is an offset from the value found when the step begins, so the three loops go 0, 2,
    // 4, 6. With a fixed target x would stay at 2.
    tw->tween_property<double>(getter(&x), setter(&x), 2.0, 0.25).as_relative();
    int fin = 0;
    tw->finished.connect([&] { ++fin; });
    d.step(20, 0.125);
    EXPECT_DOUBLE_EQ(x, 6.0); // moves on by the offset every loop
    EXPECT_EQ(fin, 1);
}

TEST(CoreTween, ZeroLengthInfiniteLoopDoesNotSpin) {
    HeadlessDriver d;
    int calls = 0;
    auto tw = d.tree().create_tween();
    tw->set_loops(0);
    // A pass takes no time, so leftover time would never be used up. Only one pass is allowed per
    // frame.
    tw->tween_callback([&] { ++calls; });
    d.step(3, 0.25);
    EXPECT_EQ(calls, 3); // once per frame
}

TEST(CoreTween, DelaysAndFromValues) {
    HeadlessDriver d;
    double x = 5;
    auto tw = d.tree().create_tween();
    tw->tween_property<double>(getter(&x), setter(&x), 1.0, 0.5).from(0.0).set_delay(0.25);
    d.step(1, 0.125);
    // Not even the from value is written before the delay is over, or x would be 0 here.
    EXPECT_EQ(x, 5.0); // waiting for the delay: untouched
    // 0.5 s in all: 0.25 s of delay and 0.25 s of the 0.5 s move, half way from 0 to 1.
    d.step(3, 0.125);
    EXPECT_DOUBLE_EQ(x, 0.5);
    d.step(2, 0.125);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_FALSE(tw->is_valid());
}

TEST(CoreTween, TweenMethodAndVolumeInDecibels) {
    HeadlessDriver d;
    std::vector<double> seen;
    auto tw = d.tree().create_tween();
    tw->tween_method<double>([&](double v) { seen.push_back(v); }, -60.0, 0.0, 1.5);
    d.step(3, 0.75);
    // The tween ends at 1.5 s, so the third frame makes no call. This is an ASSERT because the
    // elements are read next.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0], -30.0); // linear in dB
    EXPECT_DOUBLE_EQ(seen[1], 0.0);
}

TEST(CoreTween, KillLeavesTheCurrentValue) {
    HeadlessDriver d;
    double x = 0;
    auto tw = d.tree().create_tween();
    tw->tween_property<double>(getter(&x), setter(&x), 1.0, 1.0);
    int fin = 0;
    tw->finished.connect([&] { ++fin; });
    d.step(1, 0.25);
    // Unlike a normal end, a kill neither jumps to the end value nor emits finished.
    tw->kill();
    d.step(8, 0.25);
    EXPECT_DOUBLE_EQ(x, 0.25);
    EXPECT_EQ(fin, 0);
    EXPECT_FALSE(tw->is_valid());
}

TEST(CoreTween, KilledByItsOwnCallbackMidFrame) {
    HeadlessDriver d;
    double x = 0;
    TweenRef tw = d.tree().create_tween();
    // Captures the variable by reference, so tw must outlive the steps below. The kill comes with
    // time left in the frame, which must not run on into the next step.
    tw->tween_callback([&] { tw->kill(); });
    tw->tween_property<double>(getter(&x), setter(&x), 1.0, 0.1);
    d.step(4, 0.25);
    EXPECT_EQ(x, 0.0);
}

TEST(CoreTween, PauseAndPlay) {
    HeadlessDriver d;
    double x = 0;
    auto tw = d.tree().create_tween();
    tw->tween_property<double>(getter(&x), setter(&x), 1.0, 1.0);
    d.step(1, 0.25);
    tw->pause();
    EXPECT_FALSE(tw->is_running());
    d.step(2, 0.25);
    EXPECT_DOUBLE_EQ(x, 0.25);
    tw->play();
    // Goes on from where it was paused: 0.25 + 0.25. The two paused frames do not count.
    d.step(1, 0.25);
    EXPECT_DOUBLE_EQ(x, 0.5);
}

TEST(CoreTween, BoundNodeFreedStopsTheTweenAndKillTweensOf) {
    HeadlessDriver d;
    auto* s = d.root()->add<Sprite>();
    auto tw = d.tree().create_tween(s);
    Sprite* raw = s;
    // The lambda holds a plain pointer. Only the binding made in create_tween(s) keeps it from
    // being called after the sprite is gone.
    tw->tween_method<float>([raw](float v) { raw->pos.x = v; }, 0.f, 1.f, 1.0);
    int fin = 0;
    tw->finished.connect([&] { ++fin; });
    d.step(1, 0.25);
    d.root()->remove_child(s).reset();
    d.step(8, 0.25); // the setter would write freed memory (ASan)
    EXPECT_FALSE(tw->is_valid());
    EXPECT_EQ(fin, 0);

    auto* s2 = d.root()->add<Sprite>();
    auto a = d.tree().create_tween(s2);
    a->tween_interval(1.0);
    auto b = d.tree().create_tween(s2);
    b->tween_interval(1.0);
    // Takes effect at once, without a step, and reaches every tween bound to the node.
    d.tree().kill_tweens_of(s2);
    EXPECT_FALSE(a->is_valid());
    EXPECT_FALSE(b->is_valid());
}

TEST(CoreTween, SpeedScaleAndAddingStepsFromACallback) {
    HeadlessDriver d;
    double x = 0, y = 0;
    TweenRef tw = d.tree().create_tween();
    tw->set_speed_scale(2.0);
    tw->tween_property<double>(getter(&x), setter(&x), 1.0, 1.0);
    // The callback is the last step when it runs, so the tween must look for new steps after it
    // returns and not finish too early.
    tw->tween_callback([&] { tw->tween_property<double>(getter(&y), setter(&y), 1.0, 0.5); });
    // 0.25 s count double and cover half of the 1 s step.
    d.step(1, 0.25);
    EXPECT_DOUBLE_EQ(x, 0.5);
    d.step(1, 0.25);
    EXPECT_DOUBLE_EQ(x, 1.0);
    // 2 * 0.125 s at double speed are the 0.5 s of the step added by the callback.
    d.step(2, 0.125);
    EXPECT_DOUBLE_EQ(y, 1.0);
}

// Every curve must start near 0 and end near 1 in each ease mode, or a tween would jump at its
// ends.
TEST(CoreTween, EaseCurves) {
    for (Trans t : {Trans::LINEAR, Trans::SINE, Trans::QUAD, Trans::CUBIC, Trans::QUART, Trans::QUINT,
                    Trans::EXPO, Trans::CIRC, Trans::BACK, Trans::ELASTIC, Trans::BOUNCE})
        for (Ease e : {Ease::IN, Ease::OUT, Ease::IN_OUT, Ease::OUT_IN}) {
            EXPECT_NEAR(ease_value(t, e, 0.0), 0.0, 1e-3) << int(t) << " " << int(e);
            EXPECT_NEAR(ease_value(t, e, 1.0), 1.0, 1e-3) << int(t) << " " << int(e);
        }
    EXPECT_DOUBLE_EQ(ease_value(Trans::LINEAR, Ease::IN_OUT, 0.3), 0.3);
    EXPECT_DOUBLE_EQ(ease_value(Trans::QUAD, Ease::IN, 0.5), 0.25);
    // Ease-out mirrors ease-in: 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_DOUBLE_EQ(ease_value(Trans::QUAD, Ease::OUT, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(ease_value(Trans::CUBIC, Ease::IN, 0.5), 0.125);
    // In-out fits the ease-in curve into the first half: 0.5 * (2 * 0.25)^3 = 0.0625.
    EXPECT_DOUBLE_EQ(ease_value(Trans::CUBIC, Ease::IN_OUT, 0.25), 0.0625);
    EXPECT_NEAR(ease_value(Trans::SINE, Ease::IN_OUT, 0.5), 0.5, 1e-12);
    EXPECT_NEAR(ease_value(Trans::SINE, Ease::OUT, 0.5), std::sin(3.14159265358979 / 4), 1e-9);
    EXPECT_DOUBLE_EQ(ease_value(Trans::QUAD, Ease::IN, -1.0), 0.0); // clamped
    EXPECT_DOUBLE_EQ(ease_value(Trans::QUAD, Ease::IN, 2.0), 1.0);
}

TEST(CoreTween, EmptyTweenFinishesAtOnce) {
    HeadlessDriver d;
    auto tw = d.tree().create_tween();
    int fin = 0;
    // The finish comes with the first step and not on creation, so there is still time to connect.
    tw->finished.connect([&] { ++fin; });
    d.step();
    EXPECT_EQ(fin, 1);
}

TEST(CoreTween, BoundNodeOutsideTheTreePausesItsTween) {
    HeadlessDriver d;
    auto* s = d.root()->add<Sprite>();
    glm::vec3 p3(0);
    auto tw = d.tree().create_tween(s);
    tw->tween_property<glm::vec3>(getter(&p3), setter(&p3), glm::vec3(1, 2, 3), 1.0);
    d.step(1, 0.25);
    EXPECT_FLOAT_EQ(p3.z, 0.75f);
    // Holding the returned pointer keeps the sprite alive, so the tween is held up here and not
    // ended as it is for a freed node.
    auto held = d.root()->remove_child(s); // alive, but out of the tree
    d.step(2, 0.25);
    EXPECT_FLOAT_EQ(p3.z, 0.75f);
    d.root()->add_child(std::move(held));
    d.step(1, 0.25);
    // Only 0.5 s count: 3 * 0.5 = 1.5. Had the two frames outside the tree counted, z would be 3.
    EXPECT_FLOAT_EQ(p3.z, 1.5f);
}
