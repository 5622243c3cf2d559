// AnimationPlayer: plays clips from named libraries ("clip" from the default
// library "", "lib/clip" from others) onto the nodes and skeleton bones
// under its root node (its parent unless set), with crossfades, speed,
// seeking, loop modes, a queue and a finished signal. Advanced in its own
// process step; sampling works without a tree or a renderer.
//
// A track's node path is looked up from the root; when that fails and the
// track names a bone, the first skeleton under the root is used, so clips
// copied from another file play on any skeleton with the same bone names.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace eng {

class Node3D;

class AnimationPlayer : public Node {
public:
    explicit AnimationPlayer(std::string name = "AnimationPlayer");

    bool add_animation_library(const std::string& name, AnimationLibraryRef lib);
    void remove_animation_library(const std::string& name);
    AnimationLibraryRef get_animation_library(const std::string& name) const;
    bool has_animation_library(const std::string& name) const { return _libs.count(name) != 0; }
    std::vector<std::string> animation_library_names() const;
    bool has_animation(const std::string& name) const { return bool(get_animation(name)); }
    AnimationRef get_animation(const std::string& name) const;
    // Every "clip" / "lib/clip" name, sorted.
    std::vector<std::string> animation_list() const;

    Node* root_node() const;
    void set_root_node(Node* n) { _root = n; clear_caches(); }

    // Starts a clip; a blend time above 0 crossfades from what plays now
    // (negative: the default blend time). Playing the clip that already
    // plays only changes its speed. false for an unknown clip.
    bool play(const std::string& name, double blend = -1.0, double speed = 1.0, bool from_end = false);
    // Plays name once the current clip finishes (queued clips play in order).
    void queue(const std::string& name);
    void clear_queue() { _queue.clear(); }
    const std::deque<std::string>& queued() const { return _queue; }
    // Stops; keep_state leaves the position so play() resumes from it.
    void stop(bool keep_state = false);
    void pause();
    bool is_playing() const { return _playing; }

    const std::string& current_animation() const { return _cur.name; }
    double current_animation_position() const { return _cur.anim ? local_time(_cur) : 0.0; }
    double current_animation_length() const { return _cur.anim ? _cur.anim->length() : 0.0; }
    // How far the running crossfade is, 0..1 (1 when none runs).
    double blend_progress() const;

    // Moves the current clip to time t; update applies the pose at once.
    void seek(double t, bool update = false);
    // Poses the targets with one clip at time t, leaving playback alone.
    bool sample(const std::string& name, double t);

    double speed_scale() const { return _speed_scale; }
    void set_speed_scale(double s) { _speed_scale = s; }
    double default_blend_time() const { return _default_blend; }
    void set_default_blend_time(double s) { _default_blend = s > 0.0 ? s : 0.0; }

    // Advances playback by delta seconds (before speed) and applies the pose.
    void advance(double delta);
    // Forget resolved track targets (after bones or nodes were changed).
    void clear_caches();

    Signal<const std::string&> animation_started;
    Signal<const std::string&> animation_finished;

    void _process(double delta) override;

private:
    struct Playback {
        std::string name;
        AnimationRef anim;
        double time = 0.0, speed = 1.0;
    };
    struct Target {
        Handle<Node3D> node;
        Handle<Skeleton3D> skeleton;
        int bone = -1;
        BonePose rest;
    };
    struct Scratch {
        BonePose a, b;
        unsigned mask_a = 0, mask_b = 0;
    };
    const std::vector<int>& targets_of(const Animation& a);
    int resolve(const std::string& path);
    void gather(const Playback& p, bool into_b);
    void apply(bool with_prev, double w);
    double local_time(const Playback& p) const;
    bool step(Playback& p, double d, bool& ended) const;

    std::map<std::string, AnimationLibraryRef> _libs;
    Handle<Node> _root;
    Playback _cur, _prev;
    bool _playing = false, _fading = false, _paused = false;
    double _fade_time = 0.0, _fade_len = 0.0;
    std::deque<std::string> _queue;
    double _speed_scale = 1.0, _default_blend = 0.0;
    std::vector<Target> _targets;
    std::map<std::pair<const void*, int>, int> _target_index;
    std::unordered_map<std::uint64_t, std::vector<int>> _track_targets;
    std::vector<Scratch> _scratch;
    std::vector<int> _touched;
};

} // namespace eng
