// The node tree: ownership, hooks, deferred free, handles, groups, paths,
// process modes, pause, scenes, deferred calls and quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/input/headless_driver.hpp"

using namespace eng;

namespace {

// Log shared by the probes in this file. It is null while no test is running, so probes check it
// before they write.
std::vector<std::string>* g_events = nullptr;

// Test node that logs its tree hooks and its destruction by name, counts its process calls and can
// run a callback from inside the pass. Tests compare the log with an exact sequence, so a new log
// entry here would change what they expect.
struct Probe : Node {
    explicit Probe(std::string n) : Node(std::move(n)) {}
    ~Probe() override {
        // A derived destructor body runs before the Node base is destroyed, so name() can still be
        // read here. For the same reason a parent logs its "dtor" ahead of its children.
        if (g_events) g_events->push_back("dtor " + name());
    }
    void _enter_tree() override { rec("enter"); }
    void _ready() override { rec("ready"); }
    void _exit_tree() override { rec("exit"); }
    void _process(double d) override {
        // Counted before the callback runs, so on_process sees a number that includes the current
        // frame. The quit test relies on this when it compares with 3.
        ++processed;
        last_delta = d;
        if (on_process) on_process(this);
    }
    void rec(const char* what) {
        if (g_events) g_events->push_back(std::string(what) + " " + name());
    }
    int processed = 0;
    double last_delta = 0;
    std::function<void(Probe*)> on_process;
};

// Points the shared log at this fixture's vector. Drivers are locals of the test body and are
// destroyed before TearDown clears the pointer, so events from a tree being torn down still land
// in a live vector.
struct CoreTree : ::testing::Test {
    std::vector<std::string> events;
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
};

} // namespace

// Builds a, b and c outside the tree, where no hook may fire, then attaches them in one go.
TEST_F(CoreTree, HooksRunInOrderAndReadyComesChildrenFirst) {
    HeadlessDriver d;
    auto a = std::make_unique<Probe>("a");
    a->add<Probe>("b");
    a->child(0)->add_child(std::make_unique<Probe>("c"));
    EXPECT_TRUE(events.empty());
    d.root()->add_child(std::move(a));
    // Entering goes from the parent down and ready from the deepest node up, so _ready can count
    // on its children being ready.
    EXPECT_EQ(events,
              (std::vector<std::string>{"enter a", "enter b", "enter c", "ready c", "ready b", "ready a"}));
    events.clear();
    // remove_child hands ownership back, so the subtree has left the tree but stays alive until
    // gone is reset. That lets the exit and destructor orders be checked apart.
    auto gone = d.root()->remove_child(d.root()->find_child("a"));
    ASSERT_TRUE(gone);
    EXPECT_EQ(events, (std::vector<std::string>{"exit c", "exit b", "exit a"}));
    EXPECT_FALSE(gone->is_inside_tree());
    EXPECT_FALSE(gone->child(0)->is_inside_tree());
    events.clear();
    gone.reset();
    EXPECT_EQ(events, (std::vector<std::string>{"dtor a", "dtor b", "dtor c"}));
}

// Both adds have already fired enter and ready, and clearing the log drops those. The move then
// shows one exit and one enter, with no second "ready a".
TEST_F(CoreTree, ReadyRunsOnceEvenWhenReentering) {
    HeadlessDriver d;
    auto* a = d.root()->add<Probe>("a");
    auto* b = d.root()->add<Probe>("b");
    events.clear();
    a->reparent(b);
    EXPECT_EQ(a->parent(), b);
    EXPECT_EQ(events, (std::vector<std::string>{"exit a", "enter a"}));
}

// The node queues itself from its own _process. It must survive through before_draw of that frame
// and be gone when step() returns.
TEST_F(CoreTree, QueueFreeIsDeferredToTheEndOfTheFrame) {
    HeadlessDriver d;
    auto* a = d.root()->add<Probe>("a");
    Handle<Probe> h(a);
    bool seen_in_before_draw = false;
    a->on_process = [&](Probe* self) { self->queue_free(); };
    // This stays connected, so the second step sets the flag again; that is harmless because the
    // flag was checked before then.
    d.tree().before_draw.connect([&] { seen_in_before_draw = h.is_valid(); });
    d.step();
    EXPECT_TRUE(seen_in_before_draw);
    EXPECT_FALSE(h);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(d.root()->child_count(), 0);
    // Queueing twice frees once.
    auto* b = d.root()->add<Probe>("b");
    b->queue_free();
    b->queue_free();
    d.step();
    EXPECT_EQ(std::count(events.begin(), events.end(), "dtor b"), 1);
}

// The child is queued first and its parent second, so both are in the queue when the frame ends.
// Freeing one must not lead to a second delete of the child.
TEST_F(CoreTree, FreeingAParentFreesItsQueuedChildToo) {
    HeadlessDriver d;
    auto* p = d.root()->add<Probe>("p");
    auto* c = p->add<Probe>("c");
    Handle<Node> hc(c);
    c->queue_free();
    p->queue_free();
    d.step();
    EXPECT_FALSE(hc);
    EXPECT_EQ(std::count(events.begin(), events.end(), "dtor c"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "dtor p"), 1);
}

// Changes the child list while the pass is walking it. Destroyed nodes must be skipped, and the
// surviving ones must still run exactly once.
TEST_F(CoreTree, RemovingNodesDuringProcessingNeverTouchesThemAgain) {
    HeadlessDriver d;
    std::vector<Probe*> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.push_back(d.root()->add<Probe>("n" + std::to_string(i)));
    // n1 destroys n2..n4 at once (not deferred) and adds a new node.
    nodes[1]->on_process = [&](Probe*) {
        // Resetting the returned owner destroys the node on the spot, so nodes[2] to nodes[4]
        // dangle from here on and the test must not dereference them.
        for (int i = 2; i <= 4; ++i)
            d.root()->remove_child(nodes[i]).reset();
        d.root()->add<Probe>("late");
    };
    d.step();
    EXPECT_EQ(nodes[0]->processed, 1);
    EXPECT_EQ(nodes[1]->processed, 1);
    EXPECT_EQ(nodes[5]->processed, 1);
    // Six nodes less three destroyed plus one added leaves four.
    EXPECT_EQ(d.root()->child_count(), 4);
    // The node added during the pass runs from the next frame on.
    auto* late = static_cast<Probe*>(d.root()->find_child("late"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->processed, 0);
    // Without this the next step would run the callback again, passing dangling pointers to
    // remove_child and adding another node.
    nodes[1]->on_process = nullptr;
    d.step();
    EXPECT_EQ(late->processed, 1);
}

TEST_F(CoreTree, DestroyingASubtreeMidPassSkipsAllOfIt) {
    HeadlessDriver d;
    auto* x = d.root()->add<Probe>("x");
    auto* p = d.root()->add<Probe>("p");
    p->add<Probe>("c");
    auto* after = d.root()->add<Probe>("after");
    // p and its child c both come after x in the pass, so they die before their turn. Destroying p
    // has to drop c from the pass as well, though c was not removed by name.
    x->on_process = [&](Probe*) { d.root()->remove_child(p).reset(); };
    d.step();
    EXPECT_EQ(after->processed, 1);
    EXPECT_EQ(d.root()->child_count(), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "dtor c"), 1);
}

// A handle reads as null once its node is destroyed, whichever handle type refers to it and
// however the node was freed.
TEST_F(CoreTree, HandlesReadNullAfterFreeAndCompareByIdentity) {
    HeadlessDriver d;
    auto* a = d.root()->add<Probe>("a");
    Handle<Probe> h1(a);
    // A handle to a derived type converts to a handle to its base and still follows the same node.
    Handle<Node> h2 = h1;
    Handle<Node> h3;
    EXPECT_TRUE(h2 == static_cast<Node*>(a));
    EXPECT_EQ(h1.get(), a);
    EXPECT_FALSE(h3);
    EXPECT_TRUE(h3 == Handle<Node>(nullptr));
    d.root()->remove_child(a).reset();
    EXPECT_FALSE(h1);
    EXPECT_FALSE(h2.is_valid());
    EXPECT_EQ(h2.get(), nullptr);
    EXPECT_TRUE(h2 == h3); // both read as null
    // A new node (maybe at the same address) is not the old one.
    auto* b = d.root()->add<Probe>("b");
    // The allocator may place b where a was. An address comparison alone would then bring h1 back
    // to life, so the handle has to tell the two nodes apart in another way.
    EXPECT_FALSE(h1);
    EXPECT_NE(h1.get(), b);
}

// Handles also work for nodes that were never in a tree, and destroying the parent clears the
// handle to its child.
TEST_F(CoreTree, HandleToAnOrphanAndToAFreedSubtree) {
    HeadlessDriver d;
    auto orphan = std::make_unique<Probe>("o");
    auto* kid = orphan->add<Probe>("k");
    Handle<Node> hk(kid), ho(orphan.get());
    EXPECT_TRUE(hk && ho);
    orphan.reset();
    EXPECT_FALSE(hk);
    EXPECT_FALSE(ho);
}

TEST_F(CoreTree, QueueFreeOfAnOrphanLeavesItToItsOwner) {
    HeadlessDriver d;
    auto orphan = std::make_unique<Probe>("o");
    // The unique_ptr still owns this node, so if the tree deleted it the node would be deleted
    // twice. The step must leave it alive and clear its queued mark.
    orphan->queue_free();
    d.step();
    EXPECT_FALSE(orphan->is_queued_for_deletion());
    // Once added, it can be queued again and is freed.
    Handle<Node> h(d.root()->add_child(std::move(orphan)));
    h->queue_free();
    d.step();
    EXPECT_FALSE(h);
}

TEST_F(CoreTree, GroupsKeepInsertionOrderAndFollowTheTree) {
    HeadlessDriver d;
    auto* a = d.root()->add<Probe>("a");
    auto* b = d.root()->add<Probe>("b");
    auto* c = a->add<Probe>("c");
    b->add_to_group("enemies");
    c->add_to_group("enemies");
    a->add_to_group("enemies");
    a->add_to_group("enemies");
    // The order is that of joining the group: b, c, a. Tree order would give a, c, b. The second
    // add of a changes nothing, so the size is 3.
    EXPECT_EQ(d.tree().get_nodes_in_group("enemies"), (std::vector<Node*>{b, c, a}));
    EXPECT_EQ(d.tree().get_first_node_in_group("enemies"), b);
    EXPECT_EQ(d.tree().group_size("enemies"), 3);
    EXPECT_TRUE(c->is_in_group("enemies"));
    c->remove_from_group("enemies");
    EXPECT_EQ(d.tree().get_nodes_in_group("enemies"), (std::vector<Node*>{b, a}));
    // Leaving the tree removes the members; a node joining outside the tree joins on entering.
    auto gone = d.root()->remove_child(a);
    EXPECT_EQ(d.tree().get_nodes_in_group("enemies"), (std::vector<Node*>{b}));
    auto fresh = std::make_unique<Probe>("f");
    fresh->add_to_group("enemies");
    // fresh has been given the group but is outside the tree, so the tree still counts b alone. It
    // appears after b once it enters.
    EXPECT_EQ(d.tree().group_size("enemies"), 1);
    Node* f = d.root()->add_child(std::move(fresh));
    EXPECT_EQ(d.tree().get_nodes_in_group("enemies"), (std::vector<Node*>{b, f}));
    EXPECT_EQ(d.tree().get_nodes_in_group("nobody"), std::vector<Node*>{});
    EXPECT_EQ(d.tree().get_first_node_in_group("nobody"), nullptr);
}

// The call for m0 destroys m2 before its turn. The loop must skip it and go on to m1 and m3, which
// makes three calls.
TEST_F(CoreTree, CallGroupSurvivesMembersFreedByTheCall) {
    HeadlessDriver d;
    std::vector<Node*> ns;
    for (int i = 0; i < 4; ++i) {
        ns.push_back(d.root()->add<Probe>("m" + std::to_string(i)));
        ns.back()->add_to_group("g");
    }
    int calls = 0;
    d.tree().call_group("g", [&](Node* n) {
        ++calls;
        if (n == ns[0]) d.root()->remove_child(ns[2]).reset();
    });
    EXPECT_EQ(calls, 3);
}

TEST_F(CoreTree, PathsAndLookup) {
    HeadlessDriver d;
    auto* world = d.root()->add<Node>("world");
    auto* hero = world->add<Node>("hero");
    auto* sword = hero->add<Node>("sword");
    EXPECT_EQ(sword->get_path(), "/root/world/hero/sword");
    EXPECT_EQ(d.root()->get_node("world/hero/sword"), sword);
    EXPECT_EQ(sword->get_node(".."), hero);
    // From sword, two steps up reach world, then hero goes down, "." stays there and sword ends at
    // the start.
    EXPECT_EQ(sword->get_node("../../hero/./sword"), sword);
    EXPECT_EQ(sword->get_node("/root/world"), world);
    EXPECT_EQ(sword->get_node("/root"), d.root());
    // The first part of an absolute path has to match the root's own name, so "/other" finds
    // nothing.
    EXPECT_EQ(sword->get_node("/other/world"), nullptr);
    EXPECT_EQ(d.root()->get_node("world/nobody"), nullptr);
    // Climbing above the root gives null instead of stopping at the root.
    EXPECT_EQ(d.root()->get_node("../.."), nullptr);
    EXPECT_EQ(d.root()->find_child("sword"), sword);
    // With false the search covers direct children and does not go down to sword.
    EXPECT_EQ(d.root()->find_child("sword", false), nullptr);
    // hero exists but is a plain Node, so the typed lookup gives null rather than a wrong cast.
    EXPECT_EQ(world->get_node_as<Probe>("hero"), nullptr);
    EXPECT_EQ(hero->index_in_parent(), 0);
    EXPECT_TRUE(world->is_ancestor_of(sword));
    EXPECT_FALSE(sword->is_ancestor_of(world));
}

// A clash is solved by appending the lowest free number from 2 up. The expected names depend on
// the sequence of adds and renames, so steps cannot be reordered freely.
TEST_F(CoreTree, SiblingsGetUniqueNamesAndLookupsFindTheFirst) {
    HeadlessDriver d;
    auto* world = d.root()->add<Node>("world");
    auto* a = world->add<Node>("Enemy");
    auto* b = world->add<Node>("Enemy");
    auto* c = world->add<Node>("Enemy");
    EXPECT_EQ(a->name(), "Enemy");
    EXPECT_EQ(b->name(), "Enemy2");
    EXPECT_EQ(c->name(), "Enemy3");
    EXPECT_EQ(world->get_node("Enemy"), a);
    EXPECT_EQ(world->get_node("Enemy3"), c);
    EXPECT_EQ(d.root()->find_child("Enemy"), a);
    // A name is only unique among siblings; unnamed nodes stay unnamed.
    EXPECT_EQ(d.root()->add<Node>("Enemy")->name(), "Enemy");
    EXPECT_EQ(world->add<Node>()->name(), "");
    EXPECT_EQ(world->add<Node>()->name(), "");

    // The lowest free number is taken; renaming to a taken name does the same.
    world->remove_child(b);
    // Dropping b released "Enemy2", so that gap is filled first. With Enemy, Enemy2 and Enemy3
    // taken, the next add gets "Enemy4".
    EXPECT_EQ(world->add<Node>("Enemy")->name(), "Enemy2");
    EXPECT_EQ(world->add<Node>("Enemy")->name(), "Enemy4");
    a->set_name("Enemy4");
    // The number is appended to the whole requested name; trailing digits are not counted up.
    // "Enemy4" is taken, so "2" is added to it and gives "Enemy42".
    EXPECT_EQ(a->name(), "Enemy42");
    // a gave up "Enemy" with its rename, so c can have it, and "Enemy3" becomes free for the node
    // that joins at the end.
    c->set_name("Enemy");
    EXPECT_EQ(c->name(), "Enemy");
    EXPECT_EQ(world->get_node("Enemy"), c);
    c->set_name("Enemy"); // its own name is not taken by itself
    EXPECT_EQ(c->name(), "Enemy");
    // A subtree built apart is named when it joins.
    auto loose = std::make_unique<Node>("Enemy");
    EXPECT_EQ(world->add_child(std::move(loose))->name(), "Enemy3");
}

TEST_F(CoreTree, NamesStayUniqueAndLowestThroughChurn) {
    // Random adds, renames, removals and frees, checked against a plain search.
    HeadlessDriver d;
    auto* parent = d.root()->add<Node>("p");
    // The fixed seed makes a failing sequence repeatable.
    Rng r(7);
    // The bases overlap with generated names on purpose: "Enemy4" may be asked for directly or
    // come from "Enemy" plus 4, and "Rock2" likewise.
    const std::vector<std::string> bases = {"Enemy", "Enemy4", "Rock", "Rock2"};
    // Collects the names in use and fails on a duplicate. Children waiting to be freed are left
    // out because they no longer hold their names.
    auto held = [&] {
        std::set<std::string> out;
        for (Node* c : parent->get_children())
            if (!c->is_queued_for_deletion()) {
                EXPECT_TRUE(out.insert(c->name()).second) << c->name();
            }
        return out;
    };
    // Reference answer by plain search. With Enemy and Enemy3 held, a request for "Enemy" gives
    // "Enemy2".
    auto expected = [&](const std::string& base) {
        const std::set<std::string> h = held();
        if (!h.count(base)) return base;
        for (int k = 2;; ++k)
            if (!h.count(base + std::to_string(k))) return base + std::to_string(k);
    };
    for (int step = 0; step < 3000; ++step) {
        const std::string base = bases[static_cast<std::size_t>(r.randi_range(0, 3))];
        // A copy taken before the switch. It can include children already queued, so the cases
        // below may pick one of those.
        const std::vector<Node*> kids = parent->get_children();
        Node* some =
            kids.empty() ? nullptr : kids[static_cast<std::size_t>(r.randi_range(0, kids.size() - 1))];
        switch (r.randi_range(0, 5)) {
        case 0:
        case 1: {
            const std::string want = expected(base);
            EXPECT_EQ(parent->add<Node>(base)->name(), want);
            break;
        }
        case 2:
            if (some && !some->is_queued_for_deletion()) {
                // Clearing the name first keeps the node from competing with itself. If it is
                // already "Enemy" and "Enemy" is drawn, the search would otherwise expect "Enemy2"
                // while set_name keeps "Enemy".
                some->set_name("");
                const std::string want = expected(base);
                some->set_name(base);
                EXPECT_EQ(some->name(), want);
            }
            break;
        case 3:
            // The returned owner is dropped, so the node dies at once, even if it was queued
            // earlier. The queue has to cope with that at the end of the frame.
            if (some) parent->remove_child(some);
            break;
        case 4:
            if (some) some->queue_free();
            break;
        default:
            d.step();
        }
    }
    // Called for its duplicate check after the last step; the returned set is not needed.
    held();
}

TEST_F(CoreTree, ANodeQueuedForFreeingGivesUpItsNameAtOnce) {
    HeadlessDriver d;
    auto* hero = d.root()->add<Node>("hero");
    auto* old = hero->add<Node>("BackPivot");
    old->add<Node>("Part");
    old->queue_free();
    EXPECT_EQ(hero->get_node("BackPivot"), nullptr);
    EXPECT_EQ(hero->get_node("BackPivot/Part"), nullptr);
    // Part was not queued itself, but lookups do not enter a subtree whose top is queued.
    EXPECT_EQ(d.root()->find_child("Part"), nullptr);
    // Rebuilt in the frame it was freed, the part keeps its name.
    auto* fresh = hero->add<Node>("BackPivot");
    EXPECT_EQ(fresh->name(), "BackPivot");
    EXPECT_EQ(hero->get_node("BackPivot"), fresh);
    d.step();
    // The old part stayed a child until the step, next to its replacement, so the count of one
    // shows that it has now been freed.
    EXPECT_EQ(hero->child_count(), 1);
    EXPECT_EQ(hero->get_node("BackPivot"), fresh);
    EXPECT_EQ(hero->add<Node>("BackPivot")->name(), "BackPivot2");
}

TEST_F(CoreTree, ChildOrderMoveAndProcessOrder) {
    HeadlessDriver d;
    std::vector<std::string> order;
    auto* a = d.root()->add<Probe>("a");
    auto* b = d.root()->add<Probe>("b");
    auto* c = d.root()->add<Probe>("c");
    auto* a1 = a->add<Probe>("a1");
    for (Probe* p : {a, b, c, a1})
        p->on_process = [&](Probe* s) { order.push_back(s->name()); };
    d.step();
    // The pass is depth first: a node, then its children, then its next sibling.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a1", "b", "c"}));
    order.clear();
    d.root()->move_child(c, 0);
    EXPECT_EQ(c->index_in_parent(), 0);
    d.step();
    // Moving c to index 0 changes the process order too, while a1 still follows its parent a.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "a1", "b"}));
    // Index -1 means the last place, both for move_child and for child(). An index past the end
    // gives null.
    d.root()->move_child(c, -1);
    EXPECT_EQ(d.root()->child(-1), c);
    EXPECT_EQ(d.root()->child(99), nullptr);
}

// Compares one node per mode over three frames: running, paused, running again. The counts add up,
// so an unchanged number means the node was skipped.
TEST_F(CoreTree, ProcessModesUnderPause) {
    HeadlessDriver d;
    auto* normal = d.root()->add<Probe>("normal");
    auto* always = d.root()->add<Probe>("always");
    always->set_process_mode(ProcessMode::ALWAYS);
    auto* inherits = always->add<Probe>("inherits");
    auto* when_paused = d.root()->add<Probe>("wp");
    when_paused->set_process_mode(ProcessMode::WHEN_PAUSED);
    auto* disabled = d.root()->add<Probe>("disabled");
    disabled->set_process_mode(ProcessMode::DISABLED);
    auto* rescued = disabled->add<Probe>("rescued");
    // A mode set on the node itself wins over its parent's, so this child runs under a DISABLED
    // parent.
    rescued->set_process_mode(ProcessMode::ALWAYS);
    auto* off = d.root()->add<Probe>("off");
    // set_process is a switch of its own, separate from the mode.
    off->set_process(false);

    d.step();
    EXPECT_EQ(normal->processed, 1);
    EXPECT_EQ(always->processed, 1);
    EXPECT_EQ(inherits->processed, 1);
    EXPECT_EQ(when_paused->processed, 0);
    EXPECT_EQ(disabled->processed, 0);
    EXPECT_EQ(rescued->processed, 1);
    EXPECT_EQ(off->processed, 0);

    d.tree().set_pause(true);
    d.step();
    EXPECT_EQ(normal->processed, 1);
    EXPECT_EQ(always->processed, 2);
    EXPECT_EQ(inherits->processed, 2);
    EXPECT_EQ(when_paused->processed, 1);
    EXPECT_EQ(rescued->processed, 2);

    d.tree().set_pause(false);
    off->set_process(true);
    d.step();
    // normal missed the paused frame, so three steps give it two runs.
    EXPECT_EQ(normal->processed, 2);
    EXPECT_EQ(off->processed, 1);
}

TEST_F(CoreTree, TimeScaleScalesProcessDeltaAndGameTime) {
    HeadlessDriver d;
    auto* n = d.root()->add<Probe>("n");
    d.tree().set_time_scale(0.05);
    d.step(1, 0.1);
    // One frame of 0.1 s at scale 0.05 gives nodes 0.005 s, while the tree's real delta stays 0.1.
    EXPECT_DOUBLE_EQ(n->last_delta, 0.1 * 0.05);
    EXPECT_DOUBLE_EQ(d.tree().real_delta(), 0.1);
    EXPECT_NEAR(d.tree().game_time(), 0.005, 1e-12);
    EXPECT_NEAR(d.tree().real_time(), 0.1, 1e-12);
    d.tree().set_time_scale(-3);
    // A negative scale is held at zero, so game time cannot run backwards.
    EXPECT_EQ(d.tree().time_scale(), 0.0);
    d.tree().set_time_scale(1);
    d.tree().set_pause(true);
    d.step(1, 0.1);
    EXPECT_NEAR(d.tree().game_time(), 0.005, 1e-12); // game time stops while paused
    EXPECT_NEAR(d.tree().real_time(), 0.2, 1e-12);
    EXPECT_EQ(d.tree().frame_count(), 2u);
}

// Joining is reported parent first and leaving children first. A subtree built apart is reported
// node by node when it is attached.
TEST_F(CoreTree, NodeAddedAndRemovedSignalsSeeEveryNode) {
    std::vector<std::string> added, removed; // outlive the tree: it reports the root leaving too
    HeadlessDriver d;
    d.tree().node_added.connect([&](Node* n) {
        added.push_back(n->name());
        // Group membership is already in place when the notification comes.
        if (n->is_in_group("zoom_text")) {
            EXPECT_TRUE(d.tree().group_size("zoom_text") > 0);
        }
    });
    d.tree().node_removed.connect([&](Node* n) { removed.push_back(n->name()); });
    auto sub = std::make_unique<Node>("a");
    sub->add<Node>("b")->add_to_group("zoom_text");
    Node* a = d.root()->add_child(std::move(sub));
    EXPECT_EQ(added, (std::vector<std::string>{"a", "b"}));
    d.root()->remove_child(a).reset();
    EXPECT_EQ(removed, (std::vector<std::string>{"b", "a"}));
}

TEST_F(CoreTree, MetadataIsTyped) {
    Node n("n");
    n.set_meta("hp", 5);
    n.set_meta("name", std::string("x"));
    EXPECT_TRUE(n.has_meta("hp"));
    EXPECT_EQ(n.get_meta_as<int>("hp"), 5);
    // The value was stored as an int, and reading it as a double does not convert it.
    EXPECT_EQ(n.get_meta_as<double>("hp", -1.0), -1.0); // wrong type gives the default
    EXPECT_EQ(n.get_meta_as<std::string>("name"), "x");
    n.remove_meta("hp");
    EXPECT_FALSE(n.has_meta("hp"));
    // A missing key gives an empty value rather than an error.
    EXPECT_FALSE(n.get_meta("hp").has_value());
}

namespace {
// Counts constructions and destructions through the test's own integers, so the test can tell
// whether a scene was rebuilt or kept.
struct SceneProbe : Node {
    SceneProbe(std::string n, int* built, int* freed) : Node(std::move(n)), _freed(freed) { ++*built; }
    ~SceneProbe() override { ++*_freed; }
    int* _freed;
};
} // namespace

TEST_F(CoreTree, SceneChangesHappenAtTheEndOfTheFrameAndSingletonsSurvive) {
    HeadlessDriver d;
    int built = 0, freed = 0;
    d.tree().register_scene("front", [&] { return std::make_unique<SceneProbe>("front", &built, &freed); });
    d.tree().register_scene("main", [&] { return std::make_unique<SceneProbe>("main", &built, &freed); });
    auto* sound = d.tree().add_singleton(std::make_unique<Node>("Sound"));
    Handle<Node> hsound(sound);
    // An unregistered name is refused right away by the return value.
    EXPECT_FALSE(d.tree().change_scene("nope"));
    ASSERT_TRUE(d.tree().change_scene("front"));
    // An accepted change is only a request so far; the scene is built and becomes current during
    // the step.
    EXPECT_EQ(d.tree().current_scene(), nullptr);
    d.step();
    ASSERT_NE(d.tree().current_scene(), nullptr);
    EXPECT_EQ(d.tree().current_scene()->name(), "front");
    EXPECT_EQ(d.tree().current_scene_name(), "front");
    Handle<Node> first(d.tree().current_scene());

    std::vector<std::string> changed;
    // Connected after the first change, so the list holds the reload of "front" and the switch to
    // "main" but not the first load.
    d.tree().scene_changed.connect([&](Node* n) { changed.push_back(n ? n->name() : "null"); });
    d.tree().reload_current_scene();
    d.step();
    EXPECT_FALSE(first); // the old scene went before the new one was built
    EXPECT_EQ(built, 2);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(d.tree().current_scene_name(), "front");
    d.tree().change_scene("main");
    d.step();
    EXPECT_EQ(d.tree().current_scene()->name(), "main");
    EXPECT_EQ(changed, (std::vector<std::string>{"front", "main"}));
    EXPECT_TRUE(hsound);
    // The singleton and the current scene are the root's two children; the earlier scenes are
    // gone.
    EXPECT_EQ(d.root()->child_count(), 2);
}

TEST_F(CoreTree, DeferredCallsRunInOrderAndSkipGoneOwners) {
    HeadlessDriver d;
    std::vector<int> ran;
    auto* owner = d.root()->add<Node>("owner");
    d.tree().call_deferred([&] { ran.push_back(1); });
    // This call is tied to owner, which is destroyed before the step, so it is dropped and 2 is
    // missing from the result.
    d.tree().call_deferred(owner, [&] { ran.push_back(2); });
    d.tree().call_deferred([&] {
        ran.push_back(3);
        // Queued while the deferred calls are being run, and still handled in the same step, after
        // the calls already waiting.
        d.tree().call_deferred([&] { ran.push_back(4); }); // still this frame's end
    });
    d.root()->remove_child(owner).reset();
    EXPECT_TRUE(ran.empty());
    d.step();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST_F(CoreTree, NextFrameCallsRunOncePerFrame) {
    HeadlessDriver d;
    int runs = 0;
    // Registers itself again on each run, so it needs a name to refer to. The new call must wait
    // for the following frame, or a single step would not end.
    std::function<void()> again = [&] {
        ++runs;
        d.tree().call_next_frame(again);
    };
    // Registered from the end of the first frame, so that step gives no run. The five steps after
    // it give one run each.
    d.tree().call_deferred([&] { d.tree().call_next_frame(again); });
    d.step();
    EXPECT_EQ(runs, 0);
    d.step(5);
    EXPECT_EQ(runs, 5);
}

TEST_F(CoreTree, QuitStopsTheDriverWithTheExitCode) {
    HeadlessDriver d;
    auto* n = d.root()->add<Probe>("n");
    n->on_process = [&](Probe* s) {
        // Quits in the third frame, so step(100) has to stop early and leave the count at 3.
        if (s->processed == 3) d.tree().quit(7);
    };
    d.step(100);
    EXPECT_TRUE(d.tree().quit_requested());
    EXPECT_EQ(d.tree().exit_code(), 7);
    EXPECT_EQ(n->processed, 3);
}

TEST_F(CoreTree, InstanceIsTheNewestLiveTree) {
    // Needs no tree left alive by an earlier test. This test makes its trees directly instead of
    // using a driver.
    EXPECT_EQ(SceneTree::instance(), nullptr);
    auto a = std::make_unique<SceneTree>();
    auto b = std::make_unique<SceneTree>();
    EXPECT_EQ(SceneTree::instance(), b.get());
    // Destroying the older tree first must not disturb the pointer to the newer one.
    a.reset(); // out of order
    EXPECT_EQ(SceneTree::instance(), b.get());
    b.reset();
    EXPECT_EQ(SceneTree::instance(), nullptr);
}

TEST_F(CoreTree, DestroyingTheTreeRunsExitHooksLastToFirst) {
    {
        // The inner scope destroys the driver before the checks, so the log is complete when it is
        // read.
        HeadlessDriver d;
        d.root()->add<Probe>("a");
        d.root()->add<Probe>("b");
        events.clear();
    }
    // Guards the indexing below, which would read past the end of a shorter log.
    ASSERT_GE(events.size(), 4u);
    // On teardown b exits and is destroyed before a exits, unlike remove_child, where the whole
    // subtree exits first and is destroyed later.
    EXPECT_EQ(events[0], "exit b");
    EXPECT_EQ(events[1], "dtor b");
    EXPECT_EQ(events[2], "exit a");
    EXPECT_EQ(events[3], "dtor a");
}

TEST_F(CoreTree, QueueFreeWithNoTreeAliveCanBeRepeatedLater) {
    auto orphan = std::make_unique<Probe>("o");
    orphan->queue_free(); // no tree at all: nothing happens
    // The mark must stay clear: if it were left set, the later queue_free could pass for a repeat
    // and be ignored.
    EXPECT_FALSE(orphan->is_queued_for_deletion());
    HeadlessDriver d;
    Handle<Node> h(d.root()->add_child(std::move(orphan)));
    h->queue_free();
    d.step();
    EXPECT_FALSE(h);
}

TEST_F(CoreTree, ModeChangesDuringThePassApplyAtOnce) {
    HeadlessDriver d;
    auto* a = d.root()->add<Probe>("a");
    auto* b = d.root()->add<Probe>("b");
    auto* b1 = b->add<Probe>("b1");
    // a runs before b in the pass, so the new mode is in force by the time b's turn comes in the
    // same frame.
    a->on_process = [&](Probe*) { b->set_process_mode(ProcessMode::DISABLED); };
    d.step();
    EXPECT_EQ(b->processed, 0);
    EXPECT_EQ(b1->processed, 0); // inherits the change
    a->on_process = [&](Probe*) { b->set_process_mode(ProcessMode::INHERIT); };
    d.step();
    EXPECT_EQ(b->processed, 1);
    EXPECT_EQ(b1->processed, 1);
    // Reparenting under an ALWAYS node makes a node run while paused.
    auto* keeper = d.root()->add<Probe>("keeper");
    keeper->set_process_mode(ProcessMode::ALWAYS);
    a->on_process = nullptr;
    // b1 has no mode of its own, so the move makes it inherit ALWAYS from keeper. It runs in the
    // paused frame and reaches 2 while b stays at 1.
    b1->reparent(keeper);
    d.tree().set_pause(true);
    d.step();
    EXPECT_EQ(b->processed, 1);
    EXPECT_EQ(b1->processed, 2);
}
