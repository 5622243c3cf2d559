// A node-owned coroutine awaits the client: results resume it on the main
// loop, inside the frame's poll; a freed owner ends it without a touch.
#include "fixture.hpp"

#include <thread>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/task.hpp"

using namespace nettest;

namespace {
// The record belongs to the test, not to the coroutine, so it can still be read after the
// coroutine has ended.
struct Flow {
    std::vector<std::string> steps;
    std::thread::id thread;
};

// The body does not use self, but this parameter is the only link between the coroutine and the
// node that owns it.
eng::Task log_in_and_call(eng::Node* self, tol::GameClient* client, Flow* flow) {
    (void)self;
    tol::GameSession s = co_await client->authenticate_email("task@example.com", "correct horse", true);
    flow->steps.push_back(s.is_error() ? "login failed" : "logged in");
    // Taken after the first co_await, so it names the thread that resumed the coroutine.
    flow->thread = std::this_thread::get_id();
    tol::RpcResult r = co_await client->rpc(s, "echo", R"({"n":1})");
    flow->steps.push_back(r.is_error() ? "rpc failed" : r.payload);
}
} // namespace

TEST_F(NetTest, TaskAwaitsOnTheMainLoop) {
    eng::SceneTree tree;
    eng::net::attach(tree);
    auto* owner = tree.root()->add_child(std::make_unique<eng::Node>());
    Flow flow;
    eng::Task t = log_in_and_call(owner, client.get(), &flow);
    for (int i = 0; i < 500 && !t.done(); ++i) {
        tree.frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(t.done());
    ASSERT_EQ(flow.steps.size(), 2u);
    EXPECT_EQ(flow.steps[0], "logged in");
    EXPECT_EQ(flow.steps[1], R"({"n":1})");
    EXPECT_EQ(flow.thread, std::this_thread::get_id());
}

TEST_F(NetTest, FreedOwnerEndsTheTask) {
    eng::SceneTree tree;
    eng::net::attach(tree);
    auto* owner = tree.root()->add_child(std::make_unique<eng::Node>());
    Flow flow;
    // The delay holds the login answer back, so the owner is freed while the coroutine is
    // suspended at its first co_await.
    server.set_delay("/api/account/email", 0.2);
    eng::Task t = log_in_and_call(owner, client.get(), &flow);
    owner->queue_free();
    // The loop runs its full 100 rounds, at least 0.5 seconds, so the answer delayed by 0.2
    // seconds comes due after the owner is gone.
    for (int i = 0; i < 100; ++i) {
        tree.frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(t.done());
    // Even a failed login would have added a step, so an empty list shows that the body never
    // resumed.
    EXPECT_TRUE(flow.steps.empty());
}
