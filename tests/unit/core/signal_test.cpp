// Signals: several listeners, order, owner-bound connections, one-shots,
// disconnecting and destroying while emitting.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/core.hpp"

using namespace eng;

TEST(CoreSignal, CallsEveryListenerInConnectionOrderWithThePayload) {
    Signal<int, const std::string&> s;
    std::vector<std::string> got;
    s.connect([&](int i, const std::string& t) { got.push_back("a" + std::to_string(i) + t); });
    s.connect([&](int i, const std::string& t) { got.push_back("b" + std::to_string(i) + t); });
    s.emit(1, "x");
    // The call operator does the same as emit.
    s(2, "y");
    EXPECT_EQ(got, (std::vector<std::string>{"a1x", "b1x", "a2y", "b2y"}));
    EXPECT_EQ(s.listener_count(), 2u);
}

TEST(CoreSignal, OneShotAndDisconnect) {
    Signal<> s;
    int once = 0, always = 0;
    s.connect_once([&] { ++once; });
    auto id = s.connect([&] { ++always; });
    s.emit();
    s.emit();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 2);
    EXPECT_TRUE(s.is_connected(id));
    s.disconnect(id);
    EXPECT_FALSE(s.is_connected(id));
    s.emit();
    EXPECT_EQ(always, 2);
    // The one-shot removed itself after its first call and the other was disconnected by id, so
    // nothing is left.
    EXPECT_EQ(s.listener_count(), 0u);
    s.disconnect(12345); // unknown ids are ignored
}

TEST(CoreSignal, OneShotThatReemitsRunsOnce) {
    Signal<> s;
    int n = 0;
    // The connection has to be dropped before its listener is called; if it were dropped
    // afterwards, the emit inside would call it again without end.
    s.connect_once([&] {
        ++n;
        s.emit();
    });
    s.emit();
    EXPECT_EQ(n, 1);
}

TEST(CoreSignal, OwnerBoundListenersDropWhenTheOwnerGoes) {
    Signal<int> s;
    int calls = 0;
    auto owner = std::make_unique<Node>("owner");
    auto id = s.connect(owner.get(), [&](int) { ++calls; });
    s.connect_once(owner.get(), [&](int) { ++calls; });
    s.emit(0);
    EXPECT_EQ(calls, 2);
    // No disconnect is needed: destroying the owner ends both kinds of connection, and the id
    // stops being valid.
    owner.reset();
    EXPECT_FALSE(s.is_connected(id));
    EXPECT_EQ(s.listener_count(), 0u);
    s.emit(0);
    EXPECT_EQ(calls, 2);
}

TEST(CoreSignal, OwnerFreedMidEmitIsNotCalledAfterwards) {
    Signal<> s;
    std::vector<int> order;
    auto a = std::make_unique<Node>("a");
    auto b = std::make_unique<Node>("b");
    s.connect(a.get(), [&] {
        order.push_back(1);
        b.reset(); // frees the owner of a later listener
    });
    // Whether an owner still lives has to be checked when its listener's turn comes, not once at
    // the start of the emit; b is alive when this emit begins.
    s.connect(b.get(), [&] { order.push_back(2); });
    s.connect([&] { order.push_back(3); });
    s.emit();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(CoreSignal, ListenerFreesItsOwnOwnerMidCall) {
    // The listener's closure must survive its owner being freed during the call.
    Signal<> s;
    auto owner = std::make_unique<Node>("o");
    auto data = std::make_shared<int>(0);
    int after = 0;
    // data is captured by value, so it lives inside the closure. Destroying the closure together
    // with the owner would leave the lines after the reset reading freed memory.
    s.connect(owner.get(), [&, data] {
        owner.reset();
        *data += 1; // the captured state is still alive here
        after = *data;
    });
    s.emit();
    EXPECT_EQ(after, 1);
    s.emit();
    EXPECT_EQ(after, 1);
}

TEST(CoreSignal, DisconnectingDuringEmit) {
    Signal<> s;
    std::vector<int> order;
    // Both ids are declared ahead because the first listener captures them by reference, and they
    // get their values only after it is connected.
    ConnectionId second = 0, self = 0;
    self = s.connect([&] {
        order.push_back(1);
        s.disconnect(self);   // itself
        s.disconnect(second); // a later one: not called this time either
    });
    second = s.connect([&] { order.push_back(2); });
    s.connect([&] { order.push_back(3); });
    s.emit();
    s.emit();
    // The first emit gives 1 and 3, as the second listener is gone before its turn; the second
    // emit gives only 3.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 3}));
}

TEST(CoreSignal, ConnectingDuringEmitTakesEffectNextTime) {
    Signal<> s;
    int late = 0;
    s.connect([&] {
        // late is still 0 when the second emit reaches this line, so another listener is added
        // then. Only the one from the first emit runs, which is why late ends at 1 and not 2.
        if (late == 0) s.connect([&] { ++late; });
    });
    s.emit();
    EXPECT_EQ(late, 0);
    s.emit();
    EXPECT_EQ(late, 1);
}

TEST(CoreSignal, ListenerDestroyingTheSignalStopsTheEmission) {
    auto s = std::make_unique<Signal<int>>();
    std::vector<int> order;
    s->connect([&](int v) {
        order.push_back(v);
        s.reset();
    });
    s->connect([&](int v) { order.push_back(v + 100); });
    // The emit has to notice that its signal is gone and return without touching it; going on
    // would add 105.
    s->emit(5);
    EXPECT_EQ(order, (std::vector<int>{5}));
    EXPECT_EQ(s, nullptr);
}

TEST(CoreSignal, SignalOfANodeFreedByItsOwnListener) {
    auto n = std::make_unique<Node>("n");
    int calls = 0;
    n->ready.connect([&] {
        ++calls;
        n.reset(); // frees the node, and so the signal being emitted
    });
    n->ready.connect([&] { ++calls; });
    n->ready.emit();
    EXPECT_EQ(calls, 1);
}

TEST(CoreSignal, NestedEmitsAndDisconnectAll) {
    Signal<int> s;
    std::vector<int> got;
    s.connect([&](int d) {
        got.push_back(d);
        // Each value whose last digit is below 3 emits the next one from inside the call, so 0
        // leads to 1, 2 and 3 and stops there.
        if (d % 10 < 3) s.emit(d + 1);
    });
    s.emit(0);
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
    // This listener runs after the first one in each emit, so it is first reached in the innermost
    // emit, for 13. All four values are recorded by then, and the outer emits find no listener
    // left.
    s.connect([&](int) { s.disconnect_all(); });
    got.clear();
    s.emit(10);
    EXPECT_EQ(got, (std::vector<int>{10, 11, 12, 13}));
    got.clear();
    s.emit(0);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(s.listener_count(), 0u);
}
