// SceneTree: the root, the current scene, the frame (poll, timers, process,
// tweens, before-draw, then deferred calls, frees and scene changes), input
// dispatch in three phases, time scale, pause and quit.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace eng {

class SceneTree {
  public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The tree of this process (the newest one alive).
    static SceneTree* instance();

    Node* root() const { return _root.get(); }

    // Scenes are built in code by registered factories.
    using SceneFactory = std::function<std::unique_ptr<Node>()>;
    void register_scene(const std::string& name, SceneFactory factory);
    bool has_scene(const std::string& name) const { return _factories.count(name) != 0; }
    // Both happen at the end of the frame; false for an unknown name.
    bool change_scene(const std::string& name);
    void reload_current_scene();
    // Sets a ready-made scene node now (tests, the first scene).
    Node* set_current_scene(std::unique_ptr<Node> scene, const std::string& name = "");
    Node* current_scene() const { return _current.get(); }
    const std::string& current_scene_name() const { return _current_name; }
    // Singletons are root children that survive scene changes.
    template <class T> T* add_singleton(std::unique_ptr<T> node) { return _root->add_child(std::move(node)); }
    Signal<Node*> scene_changed;

    // Deferred calls run at the end of the frame, in order; owner-bound ones
    // are skipped once the owner is gone.
    void call_deferred(std::function<void()> fn);
    void call_deferred(const Node* owner, std::function<void()> fn);
    // Runs at the start of the next frame (before timers and processing); a
    // call queued from one of these runs a frame later again.
    void call_next_frame(std::function<void()> fn);
    void call_next_frame(const Node* owner, std::function<void()> fn);

    // Time.
    void set_time_scale(double s) { _time_scale = s < 0 ? 0 : s; }
    double time_scale() const { return _time_scale; }
    void set_pause(bool p) { _paused = p; }
    bool is_paused() const { return _paused; }
    double process_delta() const { return _process_delta; }
    double real_delta() const { return _real_delta; }
    std::uint64_t frame_count() const { return _frames; }
    double game_time() const { return _game_time; }
    double real_time() const { return _real_time; }

    // A one-shot timer; it starts counting in the next frame's timer pass.
    TimerRef create_timer(double seconds, bool process_always = true, bool ignore_time_scale = false);
    // Calls fn after the given seconds unless the owner is gone first: game
    // seconds (scaled, stopped while paused), or with ignore_time_scale real
    // seconds that also run while paused.
    TimerRef after(const Node* owner, double seconds, std::function<void()> fn,
                   bool ignore_time_scale = false);
    // A tween; bound to a node it stops when the node goes and pauses with it.
    TweenRef create_tween(Node* bound = nullptr);
    void kill_tweens_of(const Node* bound);

    // Groups.
    std::vector<Node*> get_nodes_in_group(const std::string& group) const;
    Node* get_first_node_in_group(const std::string& group) const;
    int group_size(const std::string& group) const;
    void call_group(const std::string& group, const std::function<void(Node*)>& fn);

    // One whole frame of the given real duration.
    void frame(double real_delta);
    // Input: before the interface (_input), the interface hook, then _unhandled_input.
    void push_input(InputEvent& event);
    std::function<void(InputEvent&)> gui_input_hook;

    Signal<> polling;     // first thing each frame (the network polls here)
    Signal<> before_draw; // after processing and tweens, before drawing
    Signal<> frame_ended; // after the end-of-frame work
    Signal<Node*> node_added;
    Signal<Node*> node_removed;

    void quit(int exit_code = 0);
    bool quit_requested() const { return _quit; }
    int exit_code() const { return _exit_code; }

    // Frees queued nodes, runs deferred calls and applies a pending scene change.
    void flush_end_of_frame();

  private:
    friend class Node;
    void on_node_entered(Node* n);
    void on_node_exiting(Node* n);
    void queue_free(Node* n);
    void mark_dirty() { _list_dirty = true; }
    void rebuild_process_list();
    void process_nodes(double delta);
    void advance_timers(double game_delta, double real_delta);
    void advance_tweens(double game_delta, double real_delta);
    void apply_scene_change();
    void collect_reverse(Node* n, std::vector<Node*>& out);

    std::unique_ptr<Node> _root;
    Handle<Node> _current;
    std::string _current_name;
    std::map<std::string, SceneFactory> _factories;
    std::string _pending_scene;
    bool _scene_change_pending = false;

    struct Deferred {
        std::function<void()> fn;
        std::weak_ptr<void> owner;
        bool owned;
    };
    std::vector<Deferred> _deferred;
    std::vector<Deferred> _next_frame;
    std::vector<Handle<Node>> _free_queue;

    std::vector<TimerRef> _timers;
    std::vector<TweenRef> _tweens;

    std::map<std::string, std::vector<Node*>> _group_members;

    // Nodes to process in tree order, with their effective process mode as it
    // was when the list was built (any change to the tree or a mode rebuilds it).
    struct ProcessEntry {
        Node* node;
        ProcessMode mode;
    };
    std::vector<ProcessEntry> _process_list;
    bool _list_dirty = true;
    bool _iterating = false;
    std::unordered_set<Node*> _gone_during_iteration;

    double _time_scale = 1.0;
    bool _paused = false;
    double _process_delta = 0.0, _real_delta = 0.0;
    double _game_time = 0.0, _real_time = 0.0;
    std::uint64_t _frames = 0;
    bool _quit = false;
    int _exit_code = 0;
};

} // namespace eng
