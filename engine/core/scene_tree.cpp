#include "engine/core/scene_tree.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/core/input_event_base.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
// Trees alive, oldest first; instance() is the newest.
std::vector<SceneTree*>& live_trees() {
    static std::vector<SceneTree*> v;
    return v;
}
} // namespace

SceneTree::SceneTree() : _root(std::make_unique<Node>("root")) {
    live_trees().push_back(this);
    _root->propagate_enter(this);
    _root->propagate_ready();
}

SceneTree::~SceneTree() {
    // Children leave last to first with their exit hooks, before anything is destroyed.
    while (_root->child_count() > 0)
        _root->remove_child(_root->child(-1));
    _root->propagate_exit();
    // Dropping them ends the tasks waiting on them; move them out first, as
    // their frames' destructors may still reach the tree.
    auto timers = std::move(_timers);
    auto tweens = std::move(_tweens);
    auto deferred = std::move(_deferred);
    auto next = std::move(_next_frame);
    timers.clear();
    tweens.clear();
    deferred.clear();
    next.clear();
    _timers.clear();
    _tweens.clear();
    _deferred.clear();
    _next_frame.clear();
    _root.reset();
    std::erase(live_trees(), this);
}

SceneTree* SceneTree::instance() {
    return live_trees().empty() ? nullptr : live_trees().back();
}

void SceneTree::register_scene(const std::string& name, SceneFactory factory) {
    _factories[name] = std::move(factory);
}

bool SceneTree::change_scene(const std::string& name) {
    if (!has_scene(name)) {
        warn("[tree] no scene named '", name, "'");
        return false;
    }
    _pending_scene = name;
    _scene_change_pending = true;
    return true;
}

void SceneTree::reload_current_scene() {
    if (_current_name.empty()) return;
    change_scene(_current_name);
}

Node* SceneTree::set_current_scene(std::unique_ptr<Node> scene, const std::string& name) {
    if (Node* old = _current.get()) _root->remove_child(old);
    _current_name = name;
    Node* raw = scene ? _root->add_child(std::move(scene)) : nullptr;
    _current = raw;
    scene_changed.emit(raw);
    return raw;
}

void SceneTree::apply_scene_change() {
    if (!_scene_change_pending) return;
    _scene_change_pending = false;
    auto it = _factories.find(_pending_scene);
    if (it == _factories.end()) return;
    // The old scene leaves (and is destroyed) before the new one is built.
    if (Node* old = _current.get()) {
        auto gone = _root->remove_child(old);
        gone.reset();
    }
    std::unique_ptr<Node> scene = it->second();
    set_current_scene(std::move(scene), _pending_scene);
}

void SceneTree::call_deferred(std::function<void()> fn) {
    _deferred.push_back({std::move(fn), {}, false});
}

void SceneTree::call_deferred(const Node* owner, std::function<void()> fn) {
    _deferred.push_back({std::move(fn), owner ? owner->life() : std::weak_ptr<void>(), owner != nullptr});
}

void SceneTree::call_next_frame(std::function<void()> fn) {
    _next_frame.push_back({std::move(fn), {}, false});
}

void SceneTree::call_next_frame(const Node* owner, std::function<void()> fn) {
    _next_frame.push_back({std::move(fn), owner ? owner->life() : std::weak_ptr<void>(), owner != nullptr});
}

TimerRef SceneTree::create_timer(double seconds, bool process_always, bool ignore_time_scale) {
    auto t = std::make_shared<SceneTreeTimer>();
    t->time_left = seconds;
    t->process_always = process_always;
    t->ignore_time_scale = ignore_time_scale;
    _timers.push_back(t);
    return t;
}

TimerRef SceneTree::after(const Node* owner, double seconds, std::function<void()> fn,
                          bool ignore_time_scale) {
    TimerRef t = create_timer(seconds, ignore_time_scale, ignore_time_scale);
    if (owner)
        t->timeout.connect(owner, std::move(fn));
    else
        t->timeout.connect(std::move(fn));
    return t;
}

TweenRef SceneTree::create_tween(Node* bound) {
    auto t = std::make_shared<Tween>();
    if (bound) t->bind_node(bound);
    _tweens.push_back(t);
    return t;
}

void SceneTree::kill_tweens_of(const Node* bound) {
    for (auto& t : _tweens)
        if (t->_bound.get() == bound) t->kill();
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& group) const {
    auto it = _group_members.find(group);
    if (it == _group_members.end()) return {};
    return it->second;
}

Node* SceneTree::get_first_node_in_group(const std::string& group) const {
    auto it = _group_members.find(group);
    if (it == _group_members.end() || it->second.empty()) return nullptr;
    return it->second.front();
}

int SceneTree::group_size(const std::string& group) const {
    auto it = _group_members.find(group);
    return it == _group_members.end() ? 0 : static_cast<int>(it->second.size());
}

void SceneTree::call_group(const std::string& group, const std::function<void(Node*)>& fn) {
    std::vector<Handle<Node>> members;
    for (Node* n : get_nodes_in_group(group))
        members.emplace_back(n);
    for (auto& h : members)
        if (Node* n = h.get()) fn(n);
}

void SceneTree::on_node_entered(Node* n) {
    _list_dirty = true;
    // A node that enters during the pass waits for the next frame, even when it
    // sits at the address of a node of this pass's list that was freed.
    if (_iterating) _gone_during_iteration.insert(n);
    node_added.emit(n);
}

void SceneTree::on_node_exiting(Node* n) {
    _list_dirty = true;
    if (_iterating) _gone_during_iteration.insert(n);
    node_removed.emit(n);
}

void SceneTree::queue_free(Node* n) {
    _free_queue.emplace_back(n);
}

void SceneTree::rebuild_process_list() {
    _process_list.clear();
    // Depth first, parents before children, in child order; each node's mode
    // is its own or, for INHERIT, its parent's (PAUSABLE at the top).
    struct Item {
        Node* n;
        ProcessMode inherited;
    };
    std::vector<Item> stack{{_root.get(), ProcessMode::PAUSABLE}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        Node* n = it.n;
        ProcessMode mode = n->_process_mode == ProcessMode::INHERIT ? it.inherited : n->_process_mode;
        // Disabled nodes stay in the list (a change during the pass may enable
        // them), and so do their children (a child may set its own mode).
        if (n->_processing) _process_list.push_back({n, mode});
        for (auto c = n->_children.rbegin(); c != n->_children.rend(); ++c)
            stack.push_back({c->get(), mode});
    }
    _list_dirty = false;
}

void SceneTree::process_nodes(double delta) {
    if (_list_dirty) rebuild_process_list();
    // The list is only rebuilt here, so it stays put during the pass; nodes
    // that leave or enter meanwhile are caught by _gone_during_iteration.
    _iterating = true;
    _gone_during_iteration.clear();
    const std::size_t count = _process_list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const ProcessEntry e = _process_list[i];
        Node* n = e.node;
        if (!_gone_during_iteration.empty() && _gone_during_iteration.count(n)) continue;
        if (n->_queued_free || !n->_processing) continue;
        if (_list_dirty) {
            // Something changed during the pass (a mode, the tree): ask the node.
            if (!n->can_process()) continue;
        } else {
            bool run = e.mode == ProcessMode::ALWAYS ||
                       (e.mode == ProcessMode::WHEN_PAUSED ? _paused
                                                           : (e.mode == ProcessMode::PAUSABLE && !_paused));
            if (!run) continue;
        }
        n->_process(delta);
    }
    _iterating = false;
    _gone_during_iteration.clear();
}

void SceneTree::advance_timers(double game_delta, double real_delta) {
    // Timers created by callbacks start counting next frame.
    std::vector<TimerRef> now = _timers;
    for (auto& t : now) {
        if (t->_cancelled || t->_fired) continue;
        if (_paused && !t->process_always) continue;
        t->time_left -= t->ignore_time_scale ? real_delta : game_delta;
        if (t->time_left <= 0.0) {
            t->time_left = 0.0;
            t->_fired = true;
            t->timeout.emit();
        }
    }
    std::erase_if(_timers, [](const TimerRef& t) { return t->_cancelled || t->_fired; });
}

void SceneTree::advance_tweens(double game_delta, double real_delta) {
    std::vector<TweenRef> now = _tweens;
    for (auto& t : now)
        t->advance(game_delta, real_delta, _paused);
    std::erase_if(_tweens, [](const TweenRef& t) { return !t->is_valid(); });
}

void SceneTree::frame(double real_delta) {
    if (real_delta < 0) real_delta = 0;
    ++_frames;
    _real_delta = real_delta;
    _process_delta = real_delta * _time_scale;
    _real_time += real_delta;
    if (!_paused) _game_time += _process_delta;
    if (Clock::is_manual()) Clock::advance(real_delta);

    polling.emit();
    if (!_next_frame.empty()) {
        std::vector<Deferred> calls;
        calls.swap(_next_frame);
        for (auto& d : calls)
            if (!(d.owned && d.owner.expired())) d.fn();
    }
    advance_timers(_process_delta, real_delta);
    process_nodes(_process_delta);
    advance_tweens(_process_delta, real_delta);
    before_draw.emit();
    flush_end_of_frame();
    frame_ended.emit();
}

void SceneTree::flush_end_of_frame() {
    // Deferred calls may queue more deferred calls or frees; run until quiet.
    for (int round = 0; round < 16; ++round) {
        if (_deferred.empty() && _free_queue.empty()) break;
        std::vector<Deferred> calls;
        calls.swap(_deferred);
        for (auto& d : calls) {
            if (d.owned && d.owner.expired()) continue;
            d.fn();
        }
        std::vector<Handle<Node>> frees;
        frees.swap(_free_queue);
        for (auto& h : frees) {
            Node* n = h.get();
            if (!n) continue;
            if (n == _root.get()) continue;
            if (Node* p = n->parent()) {
                auto gone = p->remove_child(n);
                gone.reset();
            } else {
                // An orphan someone else owns: nothing to free here.
                n->_queued_free = false;
            }
        }
    }
    apply_scene_change();
}

void SceneTree::collect_reverse(Node* n, std::vector<Node*>& out) {
    // Later children first, children before their parent.
    for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it)
        collect_reverse(it->get(), out);
    out.push_back(n);
}

void SceneTree::push_input(InputEvent& event) {
    std::vector<Node*> order;
    collect_reverse(_root.get(), order);
    std::vector<Handle<Node>> handles(order.begin(), order.end());
    for (auto& h : handles) {
        if (event.handled) return;
        Node* n = h.get();
        if (n && n->is_inside_tree() && n->can_process()) n->_input(event);
    }
    if (event.handled) return;
    if (gui_input_hook) gui_input_hook(event);
    for (auto& h : handles) {
        if (event.handled) return;
        Node* n = h.get();
        if (n && n->is_inside_tree() && n->can_process()) n->_unhandled_input(event);
    }
}

void SceneTree::quit(int exit_code) {
    _quit = true;
    _exit_code = exit_code;
}

} // namespace eng
