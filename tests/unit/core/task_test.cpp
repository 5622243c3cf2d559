// Tasks: coroutines owned by nodes, waiting on game time, real time, the next
// frame and futures; owners freed while they wait.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/input/headless_driver.hpp"

using namespace eng;

namespace {

// Shared by the steps coroutine and the tests. The fixture empties it before each test, so a test
// may compare the whole log with a literal.
std::vector<std::string> g_log;

// The first entry is logged before any wait, so it shows how far the call itself runs. Both later
// entries read self->name(), so the body may only resume while the owner is alive.
Task steps(Node* self, double a, double b) {
    g_log.push_back("start");
    co_await wait(self, a);
    g_log.push_back("after a " + self->name());
    co_await wait(self, b);
    g_log.push_back("after b " + self->name());
}

struct Hero : Node {
    explicit Hero(std::string n) : Node(std::move(n)) {}
    int hits = 0;
    // Optional. The bool it points to must outlive the hero, because the destructor writes to it.
    bool* alive_flag = nullptr;
    ~Hero() override {
        if (alive_flag) *alive_flag = false;
    }
    // A member coroutine: the owner is the object itself.
    Task combo(int n) {
        for (int i = 0; i < n; ++i) {
            // Passing this as the owner ties each resumption to the life of the object.
            co_await wait(this, 0.5);
            ++hits; // touches the owner: must never run once it is gone
        }
    }
};

// As a local of a coroutine it reports the destruction of the frame, whether the body ran to its
// end or was dropped in the middle of a wait.
struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

// The guard is built before the wait, so it lives in the suspended frame. A true destroyed flag
// with reached still at 0 therefore means that the frame went away without the body going on.
Task guarded(Node* self, bool* destroyed, int* reached) {
    Guard g{destroyed};
    co_await wait(self, 1.0);
    ++*reached;
}

struct CoreTask : ::testing::Test {
    void SetUp() override { g_log.clear(); }
};

} // namespace

TEST_F(CoreTask, RunsAtOnceUntilTheFirstWaitThenOnGameTime) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    Task t = steps(n, 0.5, 0.25);
    EXPECT_EQ(g_log, (std::vector<std::string>{"start"}));
    EXPECT_FALSE(t.done());
    const double dt = 1.0 / 64; // exact in binary: no rounding at the edges
    // 31 frames make 0.484375 s, just short of the first wait. The next frame reaches exactly 0.5
    // s.
    d.step(31, dt);
    EXPECT_EQ(g_log.size(), 1u);
    d.step(1, dt); // 0.5 s
    EXPECT_EQ(g_log.back(), "after a n");
    // The second wait counts from the end of the first: 15 frames are 0.234375 s, and the 16th
    // makes 0.25 s.
    d.step(15, dt);
    EXPECT_EQ(g_log.size(), 2u);
    d.step(1, dt);
    EXPECT_EQ(g_log.back(), "after b n");
    EXPECT_TRUE(t.done());
}

TEST_F(CoreTask, OwnerFreedWhileWaitingEndsTheTaskWithoutTouchingIt) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    bool destroyed = false;
    int reached = 0;
    Task t = guarded(n, &destroyed, &reached);
    Task t2 = steps(n, 0.1, 0.1);
    n->queue_free();
    d.step();
    EXPECT_FALSE(t.done()); // ends at its next resumption
    d.step(120);
    EXPECT_TRUE(destroyed); // the frame and its locals were destroyed
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(t.done());
    EXPECT_TRUE(t2.done());
    EXPECT_EQ(g_log, (std::vector<std::string>{"start"}));
}

TEST_F(CoreTask, MemberCoroutineIsOwnedByItsObject) {
    HeadlessDriver d;
    auto* h = d.root()->add<Hero>("hero");
    bool alive = true;
    h->alive_flag = &alive;
    // Ten rounds need 5 s, so the task is still waiting when the hero is destroyed after 1 s.
    Task t = h->combo(10);
    d.step(64, 1.0 / 64); // 1 s: two hits
    EXPECT_EQ(h->hits, 2);
    // remove_child hands over ownership, so reset() destroys the hero right here and not at the
    // end of a frame as queue_free() does.
    d.root()->remove_child(h).reset();
    EXPECT_FALSE(alive);
    d.step(120); // would crash (ASan) if it touched the freed hero
    EXPECT_TRUE(t.done());
}

TEST_F(CoreTask, SeveralTasksRunSideBySide) {
    HeadlessDriver d;
    auto* a = d.root()->add<Hero>("a");
    auto* b = d.root()->add<Hero>("b");
    // The returned Task is dropped on purpose: the coroutine runs on without anyone holding it.
    a->combo(3);
    b->combo(2);
    d.step(100);
    EXPECT_EQ(a->hits, 3);
    EXPECT_EQ(b->hits, 2);
}

namespace {
// Both branches record the end on the real clock, so the two kinds of wait can be compared. The
// target stays untouched until the wait is over, which is why the tests start it at -1.
Task timed(Node* self, double secs, bool real, double* finished_at, SceneTree* tree) {
    if (real)
        co_await wait_real(self, secs);
    else
        co_await wait(self, secs);
    *finished_at = tree->real_time();
}
} // namespace

TEST_F(CoreTask, GameTimeWaitFollowsTheTimeScaleRealTimeDoesNot) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    double game_done = -1, real_done = -1;
    timed(n, 0.25, false, &game_done, &d.tree());
    timed(n, 0.25, true, &real_done, &d.tree());
    // Set after both waits have begun: the scale counts frame by frame and is not fixed when a
    // wait starts.
    d.tree().set_time_scale(0.25); // a slow-down (values exact in binary)
    d.step(4, 0.125);              // 0.5 s real, 0.125 s game
    EXPECT_DOUBLE_EQ(real_done, 0.25);
    EXPECT_LT(game_done, 0.0);
    d.tree().set_time_scale(1.0);
    // At full scale this frame adds 0.125 s to the 0.125 s of game time already waited, which
    // completes 0.25 s. The real clock then stands at 0.5 + 0.125 = 0.625 s.
    d.step(1, 0.125);
    EXPECT_DOUBLE_EQ(game_done, 0.625);
}

TEST_F(CoreTask, GameTimeWaitStopsWhilePausedRealTimeRunsOn) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    double game_done = -1, real_done = -1;
    timed(n, 0.5, false, &game_done, &d.tree());
    timed(n, 0.5, true, &real_done, &d.tree());
    d.tree().set_pause(true);
    d.step(60);
    EXPECT_GT(real_done, 0.0);
    EXPECT_LT(game_done, 0.0);
    d.tree().set_pause(false);
    // 29 default steps fall short of 0.5 s and 31 go past it. The gap keeps the test clear of
    // rounding at the edge.
    d.step(29);
    EXPECT_LT(game_done, 0.0);
    d.step(2);
    // The real clock also counted the 60 paused steps, hence a value above 1 s.
    EXPECT_GT(game_done, 1.0);
}

namespace {
Task frames(Node* self, int n, std::vector<std::uint64_t>* seen, SceneTree* tree) {
    for (int i = 0; i < n; ++i) {
        co_await next_frame(self);
        seen->push_back(tree->frame_count());
    }
}
} // namespace

TEST_F(CoreTask, NextFrameResumesOncePerFrame) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    std::vector<std::uint64_t> seen;
    frames(n, 4, &seen, &d.tree());
    d.step(6);
    // Started before the first step, so the first resumption is in frame 1. The loop ends after
    // four, and the last two steps add nothing.
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

TEST_F(CoreTask, NextFrameFromADeferredCallStillWaitsAFrame) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    std::vector<std::uint64_t> seen;
    // The call runs within frame 1, so the first next_frame may only resume in frame 2. Resuming
    // in the same frame would put a 1 in the list.
    d.tree().call_deferred([&] { frames(n, 3, &seen, &d.tree()); });
    d.step(5);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{2, 3, 4}));
}

namespace {
// The co_await names no owner. The Node parameter alone binds the task to the node, so freeing the
// node keeps the result from being written.
Task awaits(Node* self, Future<int> f, int* out) {
    int v = co_await f;
    *out = v + (self ? 0 : 0);
}
// With no node among the parameters, only the future can end this task early.
Task awaits_unowned(Future<std::string> f, std::string* out, bool* destroyed) {
    Guard g{destroyed};
    *out = co_await f;
}
} // namespace

TEST_F(CoreTask, AwaitingAFuture) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    Promise<int> p;
    int out = 0;
    Task t = awaits(n, p.future(), &out);
    EXPECT_FALSE(t.done());
    // set() resumes the waiter before it returns, so the result is there without a step of the
    // tree.
    p.set(41);
    EXPECT_EQ(out, 41);
    EXPECT_TRUE(t.done());
    p.set(99); // the first value wins
    EXPECT_EQ(p.future().value(), 41);
    // A ready future does not suspend.
    int out2 = 0;
    Task t2 = awaits(n, Future<int>::ready(7), &out2);
    EXPECT_EQ(out2, 7);
    EXPECT_TRUE(t2.done());
}

TEST_F(CoreTask, OwnerFreedBeforeTheFutureArrives) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    Promise<int> p;
    int out = -1;
    Task t = awaits(n, p.future(), &out);
    d.root()->remove_child(n).reset();
    // The value arrives after the owner is gone: the task ends on this call instead of writing 5.
    p.set(5);
    EXPECT_EQ(out, -1);
    EXPECT_TRUE(t.done());
}

TEST_F(CoreTask, AbandonedPromiseEndsTheWaitingTask) {
    HeadlessDriver d;
    std::string out = "none";
    bool destroyed = false;
    Task t;
    Future<std::string> f;
    {
        Promise<std::string> p;
        // This future outlives the block. Holding it does not keep the promise alive, since only
        // copies of the promise count.
        f = p.future();
        Promise<std::string> copy = p; // all copies must go
        t = awaits_unowned(p.future(), &out, &destroyed);
        EXPECT_FALSE(t.done());
    }
    EXPECT_TRUE(destroyed); // no leak: the frame is gone (ASan would report it)
    EXPECT_TRUE(t.done());
    EXPECT_EQ(out, "none");
    EXPECT_TRUE(f.is_abandoned());
    EXPECT_FALSE(f.is_ready());
    // Awaiting an abandoned future ends at once.
    bool destroyed2 = false;
    Task t2 = awaits_unowned(f, &out, &destroyed2);
    EXPECT_TRUE(destroyed2);
    EXPECT_TRUE(t2.done());
}

TEST_F(CoreTask, FutureThenWithOwner) {
    Promise<int> p;
    auto owner = std::make_unique<Node>("o");
    int plain = 0, owned = 0;
    p.future().then([&](const int& v) { plain = v; });
    // The owner is freed before set(), so this callback is skipped while the plain one runs.
    p.future().then(owner.get(), [&](const int& v) { owned = v; });
    owner.reset();
    p.set(3);
    EXPECT_EQ(plain, 3);
    EXPECT_EQ(owned, 0);
    int late = 0;
    p.future().then([&](const int& v) { late = v; }); // already there: at once
    EXPECT_EQ(late, 3);
    Future<int> invalid;
    EXPECT_FALSE(invalid.valid());
    // With no shared state behind the future the callback is dropped, and late keeps its 3.
    invalid.then([&](const int&) { late = -1; });
    EXPECT_EQ(late, 3);
}

TEST_F(CoreTask, PromiseDestroyedByItsOwnWaiter) {
    auto p = std::make_unique<Promise<int>>();
    int got = 0;
    p->future().then([&](const int& v) {
        got = v;
        // Destroys the promise while its set() is still calling waiters, so delivery must not
        // depend on the Promise object.
        p.reset();
    });
    p->future().then([&](const int& v) { got += v; });
    p->set(2);
    // The first waiter stores 2 and the second adds 2. A lost second waiter, or the reverse order,
    // would give 2.
    EXPECT_EQ(got, 4);
}

TEST_F(CoreTask, TreeDestroyedWhileTasksWaitEndsThemCleanly) {
    bool destroyed = false;
    int reached = 0;
    // Declared outside the block so that it can still be asked once the tree is gone.
    Task t;
    {
        HeadlessDriver d;
        auto* n = d.root()->add<Node>("n");
        t = guarded(n, &destroyed, &reached);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(t.done());
}

namespace {
Task no_owner(int* step) {
    ++*step;
    // A null owner leaves the wait to find a tree itself: it takes the newest one, and with none
    // the task ends here, so the second increment is not reached.
    co_await wait(nullptr, 0.2);
    ++*step;
}
} // namespace

TEST_F(CoreTask, TaskWithoutAnOwnerUsesTheNewestTree) {
    HeadlessDriver d;
    int step = 0;
    Task t = no_owner(&step);
    EXPECT_EQ(step, 1);
    d.step(13);
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(t.done());
}

TEST_F(CoreTask, TaskWithNoTreeAtAllEnds) {
    int step = 0;
    Task t = no_owner(&step);
    EXPECT_EQ(step, 1);
    EXPECT_TRUE(t.done());
}

namespace {
Task by_handle(Handle<Node> owner, int* step) {
    ++*step;
    co_await wait(owner.get(), 0.1);
    ++*step;
}
// The closure is a temporary that dies when this function returns. Parameters are copied into the
// coroutine frame, whereas captures would dangle after the first suspension.
Task lambda_owner_demo(int* step, Node* n) {
    // The lambda form: the owner comes in as a parameter.
    return [](Node* self, int* s) -> Task {
        co_await wait(self, 0.1);
        ++*s;
    }(n, step);
}
} // namespace

TEST_F(CoreTask, HandleAndLambdaParametersBindTheOwner) {
    HeadlessDriver d;
    auto* n = d.root()->add<Node>("n");
    int a = 0, b = 0;
    Task t1 = by_handle(Handle<Node>(n), &a);
    Task t2 = lambda_owner_demo(&b, n);
    d.root()->remove_child(n).reset();
    d.step(20);
    // by_handle counts once before its wait, while the lambda counts only after it, hence 1 and 0.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(t1.done());
    EXPECT_TRUE(t2.done());
}
