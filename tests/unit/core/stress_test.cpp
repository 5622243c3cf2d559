// A seeded random workout of the tree: nodes add, free (deferred and at once),
// move and reparent nodes, join groups, bind tweens, timers, tasks and signals
// while the tree is processing. Run under the sanitizers this finds use after
// free; the invariants below find bookkeeping faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/input/headless_driver.hpp"

using namespace eng;

namespace {

struct World;

struct Actor : Node {
    explicit Actor(World* w) : Node("actor"), world(w) {}
    void _process(double) override;
    void _exit_tree() override;
    World* world;
    float value = 0;
    Signal<int> poked;
};

struct World {
    HeadlessDriver* d = nullptr;
    Rng rng{1234};
    std::vector<Handle<Actor>> all;
    long pokes = 0, task_steps = 0, tween_sets = 0, exits = 0;

    Actor* pick() {
        for (int tries = 0; tries < 8 && !all.empty(); ++tries) {
            auto& h =
                all[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(all.size()) - 1))];
            if (Actor* a = h.get(); a && a->is_inside_tree()) return a;
        }
        return nullptr;
    }
    Actor* spawn(Node* parent) {
        Actor* a = parent->add<Actor>(this);
        all.emplace_back(a);
        return a;
    }
};

Task wander(Actor* self, World* w, double wait_s) {
    for (int i = 0; i < 3; ++i) {
        co_await wait(self, wait_s);
        self->value += 1; // never runs once self is gone
        ++w->task_steps;
    }
}

void Actor::_exit_tree() {
    ++world->exits;
}

void Actor::_process(double) {
    World& w = *world;
    switch (w.rng.randi_range(0, 12)) {
    case 0:
        if (w.all.size() < 3000) w.spawn(this);
        break;
    case 1:
        queue_free();
        break;
    case 2: {
        // Free another node at once, unless it is this node or one of its ancestors.
        Actor* v = w.pick();
        if (v && v != this && !v->is_ancestor_of(this) && v->parent()) v->parent()->remove_child(v).reset();
        break;
    }
    case 3: {
        Actor* p = w.pick();
        if (p && p != this && !is_ancestor_of(p) && !p->is_ancestor_of(this)) {
            // Moving an unrelated node to another unrelated parent.
            Actor* q = w.pick();
            if (q && q != p && !p->is_ancestor_of(q) && !q->is_ancestor_of(this) && !p->is_ancestor_of(this))
                p->reparent(q);
        }
        break;
    }
    case 4:
        add_to_group(w.rng.chance(0.5) ? "a" : "b");
        break;
    case 5:
        remove_from_group("a");
        break;
    case 6: {
        auto tw = tree()->create_tween(this);
        tw->set_loops(static_cast<int>(w.rng.randi_range(0, 3)));
        tw->tween_property<float>([this] { return value; },
                                  [this, &w](float v) {
                                      value = v;
                                      ++w.tween_sets;
                                  },
                                  value + 1.0f, w.rng.randf_range(0.0, 0.2));
        tw->tween_callback([this, &w] {
            if (w.rng.chance(0.3)) queue_free();
        });
        break;
    }
    case 7:
        wander(this, &w, w.rng.randf_range(0.0, 0.1));
        break;
    case 8: {
        Actor* other = w.pick();
        if (other && other != this) {
            other->poked.connect(this, [this, &w](int) {
                ++w.pokes;
                value += 0.5f;
                if (w.rng.chance(0.1)) queue_free();
            });
            other->poked.emit(1);
        }
        break;
    }
    case 9:
        tree()->after(this, w.rng.randf_range(0.0, 0.1), [this] { value -= 1; });
        break;
    case 10:
        tree()->call_deferred(this, [this] { value *= 0.5f; });
        break;
    case 11:
        if (parent() && parent()->child_count() > 1) parent()->move_child(this, 0);
        break;
    default:
        break;
    }
}

// Every node under the root knows its tree and parent; group lists hold only
// members that are inside the tree, once each, and every member is listed.
void check_invariants(SceneTree& tree) {
    std::vector<Node*> stack{tree.root()};
    std::size_t in_a = 0, in_b = 0;
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        ASSERT_EQ(n->tree(), &tree);
        for (int i = 0; i < n->child_count(); ++i) {
            ASSERT_EQ(n->child(i)->parent(), n);
            stack.push_back(n->child(i));
        }
        in_a += n->is_in_group("a");
        in_b += n->is_in_group("b");
    }
    auto a = tree.get_nodes_in_group("a");
    auto b = tree.get_nodes_in_group("b");
    ASSERT_EQ(a.size(), in_a);
    ASSERT_EQ(b.size(), in_b);
    for (Node* n : a)
        ASSERT_TRUE(n->is_inside_tree() && n->is_in_group("a"));
    for (Node* n : b)
        ASSERT_TRUE(n->is_inside_tree() && n->is_in_group("b"));
}

} // namespace

TEST(CoreStress, RandomTreeWorkoutKeepsTheBookkeepingRight) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        World w;
        w.rng.seed(seed);
        {
            HeadlessDriver d;
            w.d = &d;
            for (int i = 0; i < 40; ++i)
                w.spawn(d.root());
            for (int f = 0; f < 300; ++f) {
                if (d.root()->child_count() < 5)
                    for (int i = 0; i < 20; ++i)
                        w.spawn(d.root());
                d.step(1, 1.0 / 60);
                check_invariants(d.tree());
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        EXPECT_GT(w.pokes + w.task_steps + w.tween_sets, 0) << seed;
        std::printf("seed %d: %zu actors made, %ld exits, %ld pokes, %ld task steps, %ld tween sets\n",
                    int(seed), w.all.size(), w.exits, w.pokes, w.task_steps, w.tween_sets);
        for (auto& h : w.all)
            EXPECT_FALSE(h) << seed; // everything went with the tree
    }
}
