// Clip playback: time stepping per loop mode, track targets resolved once
// per clip, and the crossfade of the previous clip into the current one.
#include "engine/scene3d/animation_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene3d/node3d.hpp"

namespace eng {

namespace {
// Bits for the channels a clip has written to a target; apply() changes only those channels.
constexpr unsigned POS = 1, ROT = 2, SCL = 4;

// Depth first, starting with the node itself, so the earliest skeleton in child order wins.
Skeleton3D* first_skeleton(Node* n) {
    if (!n) return nullptr;
    if (auto* s = dynamic_cast<Skeleton3D*>(n)) return s;
    for (int i = 0; i < n->child_count(); ++i)
        if (Skeleton3D* s = first_skeleton(n->child(i))) return s;
    return nullptr;
}

// Splits at the first '/'. A name without one belongs to the library named "", so "walk" is looked
// up there and "combat/hit" in "combat".
void split_name(const std::string& name, std::string& lib, std::string& clip) {
    std::size_t slash = name.find('/');
    if (slash == std::string::npos) {
        lib.clear();
        clip = name;
    } else {
        lib = name.substr(0, slash);
        clip = name.substr(slash + 1);
    }
}
} // namespace

AnimationPlayer::AnimationPlayer(std::string name) : Node(std::move(name)) {}

bool AnimationPlayer::add_animation_library(const std::string& name, AnimationLibraryRef lib) {
    // A '/' in a library name would make its clips unreachable, as split_name cuts at the first
    // one. Null is refused because lookups use the library unchecked.
    if (!lib || name.find('/') != std::string::npos) return false;
    _libs[name] = std::move(lib);
    return true;
}

void AnimationPlayer::remove_animation_library(const std::string& name) { _libs.erase(name); }

AnimationLibraryRef AnimationPlayer::get_animation_library(const std::string& name) const {
    auto it = _libs.find(name);
    return it == _libs.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationPlayer::animation_library_names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : _libs) out.push_back(k);
    return out;
}

AnimationRef AnimationPlayer::get_animation(const std::string& name) const {
    std::string lib, clip;
    split_name(name, lib, clip);
    auto it = _libs.find(lib);
    return it == _libs.end() ? nullptr : it->second->get_animation(clip);
}

std::vector<std::string> AnimationPlayer::animation_list() const {
    std::vector<std::string> out;
    for (auto& [ln, lib] : _libs)
        for (auto& [cn, c] : lib->clips()) out.push_back(ln.empty() ? cn : ln + "/" + cn);
    // Clips of the unnamed library have no prefix, so the joined names need sorting again: "walk"
    // goes after "combat/hit".
    std::sort(out.begin(), out.end());
    return out;
}

Node* AnimationPlayer::root_node() const {
    if (Node* r = _root.get()) return r;
    return parent();
}

// These go together: _track_targets and _touched hold indices into _targets, and _scratch runs
// parallel to it.
void AnimationPlayer::clear_caches() {
    _targets.clear();
    _target_index.clear();
    _track_targets.clear();
    _scratch.clear();
    _touched.clear();
}

// Turns a track path into an index into _targets, or -1 when nothing fits; gather() skips such
// tracks.
int AnimationPlayer::resolve(const std::string& path) {
    Node* root = root_node();
    if (!root) return -1;
    std::string node_part = Animation::node_of_path(path);
    std::size_t colon = path.find(':');
    // Takes everything after the first ':', so a bone name that itself holds a ':' stays whole.
    std::string bone = colon == std::string::npos ? std::string() : path.substr(colon + 1);
    Node* n = (node_part.empty() || node_part == ".") ? root : root->get_node(node_part);
    Target t;
    const void* key = nullptr;
    int bone_idx = -1;
    if (!bone.empty()) {
        auto* skel = dynamic_cast<Skeleton3D*>(n);
        // When the path leads to no skeleton with this bone, the first skeleton under the root is
        // tried, so a clip can drive a rig whose node has another name.
        if (!skel || skel->find_bone_any(bone) < 0) skel = first_skeleton(root);
        if (!skel) return -1;
        bone_idx = skel->find_bone_any(bone);
        if (bone_idx < 0) return -1;
        t.skeleton = skel;
        t.bone = bone_idx;
        t.rest = BonePose::from_transform(skel->bone_rest(bone_idx));
        key = skel;
    } else {
        auto* n3 = dynamic_cast<Node3D*>(n);
        if (!n3) return -1;
        t.node = n3;
        // A plain node has no rest pose, so the transform it has when first resolved serves as
        // one.
        t.rest = BonePose::from_transform(n3->transform());
        key = n3;
    }
    // Tracks for the same bone or node share one target, whichever clip they come from. The
    // crossfade depends on this, as both clips must meet in the same scratch entry. Plain nodes
    // use bone -1.
    auto k = std::make_pair(key, bone_idx);
    auto it = _target_index.find(k);
    if (it != _target_index.end()) return it->second;
    _targets.push_back(std::move(t));
    _scratch.emplace_back();
    int idx = int(_targets.size()) - 1;
    _target_index[k] = idx;
    return idx;
}

const std::vector<int>& AnimationPlayer::targets_of(const Animation& a) {
    auto it = _track_targets.find(a.id());
    // A changed track count makes the clip resolve again; otherwise the cached indices stand,
    // including -1 for paths that led nowhere.
    if (it != _track_targets.end() && it->second.size() == std::size_t(a.track_count())) return it->second;
    std::vector<int> tt;
    for (int i = 0; i < a.track_count(); ++i) tt.push_back(resolve(a.track(i).path));
    return _track_targets[a.id()] = std::move(tt);
}

double AnimationPlayer::local_time(const Playback& p) const {
    if (!p.anim) return 0.0;
    double len = p.anim->length();
    // The cursor runs over 0..2 * len and the second half is mirrored: with length 2, time 3
    // samples the clip at 1.
    if (p.anim->loop_mode() == LoopMode::PINGPONG && p.time > len) return std::max(0.0, 2 * len - p.time);
    return p.time;
}

bool AnimationPlayer::step(Playback& p, double d, bool& ended) const {
    ended = false;
    if (!p.anim) return false;
    const double len = p.anim->length();
    double t = p.time + d * p.speed;
    switch (p.anim->loop_mode()) {
    case LoopMode::NONE:
        // The direction matters: a clip played backwards starts at len and must not end on its
        // first step.
        if (t >= len && d * p.speed > 0) {
            t = len;
            ended = true;
        } else if (t <= 0.0 && d * p.speed < 0) {
            t = 0.0;
            ended = true;
        }
        t = std::clamp(t, 0.0, len);
        break;
    case LoopMode::LINEAR:
        t = len > 0 ? std::fmod(t, len) : 0.0;
        // fmod keeps the sign, so backward play needs the shift: with length 2, -0.5 becomes 1.5.
        // Looping modes leave ended false, so a queued clip waits until the current one is changed
        // or stopped.
        if (t < 0) t += len;
        break;
    case LoopMode::PINGPONG:
        t = len > 0 ? std::fmod(t, 2 * len) : 0.0;
        if (t < 0) t += 2 * len;
        break;
    }
    p.time = t;
    return true;
}

// Samples a clip into one side of the scratch poses: a for the clip fading out, b for the current
// one. Nothing moves until apply().
void AnimationPlayer::gather(const Playback& p, bool into_b) {
    if (!p.anim) return;
    const Animation& a = *p.anim;
    const std::vector<int>& tt = targets_of(a);
    const float t = float(local_time(p));
    for (int i = 0; i < a.track_count(); ++i) {
        int ti = tt[std::size_t(i)];
        if (ti < 0) continue;
        Scratch& s = _scratch[std::size_t(ti)];
        // First touch since the last apply(): both sides start from rest, so a channel that only
        // one clip moves blends from or to the rest pose.
        if (!s.mask_a && !s.mask_b) {
            s.a = s.b = _targets[std::size_t(ti)].rest;
            _touched.push_back(ti);
        }
        BonePose& dst = into_b ? s.b : s.a;
        unsigned& mask = into_b ? s.mask_b : s.mask_a;
        const AnimationTrack& tr = a.track(i);
        switch (tr.type) {
        case TrackType::POSITION:
            dst.position = a.sample_vec3(i, t);
            mask |= POS;
            break;
        case TrackType::ROTATION:
            dst.rotation = a.sample_rotation(i, t);
            mask |= ROT;
            break;
        case TrackType::SCALE:
            dst.scale = a.sample_vec3(i, t);
            mask |= SCL;
            break;
        }
        if (!mask) mask = 8; // an empty track still marks the target
    }
}

void AnimationPlayer::apply(bool with_prev, double w) {
    for (int ti : _touched) {
        Scratch& s = _scratch[std::size_t(ti)];
        Target& tg = _targets[std::size_t(ti)];
        Skeleton3D* skel = tg.skeleton.get();
        Node3D* node = skel ? nullptr : tg.node.get();
        if (skel || node) {
            // Starts from the pose in place, so channels without a track keep what other code has
            // set.
            BonePose cur = skel ? skel->bone_pose(tg.bone) : BonePose::from_transform(node->transform());
            unsigned m = with_prev ? (s.mask_a | s.mask_b) : s.mask_b;
            BonePose src = with_prev ? BonePose::blend(s.a, s.b, float(w)) : s.b;
            if (m & POS) cur.position = src.position;
            if (m & ROT) cur.rotation = src.rotation;
            if (m & SCL) cur.scale = src.scale;
            if (m & (POS | ROT | SCL)) {
                if (skel) skel->set_bone_pose(tg.bone, cur);
                else node->set_transform(cur.to_transform());
            }
        }
        // Cleared even when the target is gone; otherwise the next gather() would neither reset
        // the entry to rest nor list it in _touched.
        s.mask_a = s.mask_b = 0;
    }
    _touched.clear();
}

bool AnimationPlayer::play(const std::string& name, double blend, double speed, bool from_end) {
    AnimationRef anim = get_animation(name);
    if (!anim) {
        warn("[anim] '", this->name(), "' has no clip '", name, "'");
        return false;
    }
    // Asking for the clip already playing changes only its speed, so calling this every frame does
    // not restart it.
    if (_playing && name == _cur.name && _cur.anim == anim) {
        _cur.speed = speed;
        return true;
    }
    if (blend < 0) blend = _default_blend;
    // A paused clip continues from its time, and from_end and blend are ignored. A clip that ran
    // to its end is not paused, so it starts over.
    const bool resume = _paused && name == _cur.name && _cur.anim == anim;
    if (!resume && blend > 0 && _cur.anim && (_playing || _paused)) {
        // The copy keeps its own time and speed, so the old clip moves on while it fades. A fade
        // already running loses its older clip here.
        _prev = _cur;
        _fading = true;
        _fade_time = 0.0;
        _fade_len = blend;
    } else if (!resume) {
        _fading = false;
    }
    if (!resume) {
        _cur.name = name;
        _cur.anim = anim;
        _cur.time = from_end ? anim->length() : 0.0;
    }
    _cur.speed = speed;
    _playing = true;
    _paused = false;
    animation_started.emit(name);
    // A handler of the signal may have stopped playback or started another clip; then this pose
    // must not be applied.
    if (_playing && _cur.anim == anim) {
        // Shows the first pose at once instead of waiting for the next advance(). With a fade the
        // old clip fills side a and the new one side b, at weight 0.
        gather(_fading ? _prev : _cur, !_fading);
        if (_fading) gather(_cur, true);
        apply(_fading, blend_progress());
    }
    return true;
}

void AnimationPlayer::queue(const std::string& name) {
    if (!_playing) {
        play(name);
        return;
    }
    _queue.push_back(name);
}

void AnimationPlayer::stop(bool keep_state) {
    _playing = false;
    _fading = false;
    // Unlike pause(), stopping drops the queue and any fade, even when the state is kept for a
    // later resume.
    _queue.clear();
    if (keep_state) {
        _paused = true;
    } else {
        _paused = false;
        _cur = Playback();
    }
}

void AnimationPlayer::pause() {
    if (!_playing) return;
    _playing = false;
    _paused = true;
}

double AnimationPlayer::blend_progress() const {
    if (!_fading || _fade_len <= 0) return 1.0;
    return std::clamp(_fade_time / _fade_len, 0.0, 1.0);
}

void AnimationPlayer::seek(double t, bool update) {
    if (!_cur.anim) return;
    const double len = _cur.anim->length();
    // A ping-pong clip takes cursor times up to twice its length, the way back included; a time
    // that is not finite becomes 0.
    _cur.time = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, _cur.anim->loop_mode() == LoopMode::PINGPONG ? 2 * len : len);
    if (!update) return;
    if (_fading) gather(_prev, false);
    gather(_cur, true);
    apply(_fading, blend_progress());
}

// Poses the targets once from a clip without touching the current playback, its fade or its queue.
// The time is clamped to the length, so a ping-pong clip gets no mirrored half.
bool AnimationPlayer::sample(const std::string& name, double t) {
    Playback p;
    p.anim = get_animation(name);
    if (!p.anim) return false;
    p.name = name;
    p.time = std::clamp(t, 0.0, double(p.anim->length()));
    gather(p, true);
    apply(false, 1.0);
    return true;
}

void AnimationPlayer::advance(double delta) {
    if (!_playing || !_cur.anim) return;
    const double d = delta * _speed_scale;
    bool ended = false, prev_ended = false;
    step(_cur, d, ended);
    const bool fading = _fading;
    if (fading) {
        // prev_ended is not used: an old clip that reaches its end holds its last pose until the
        // fade is over.
        step(_prev, d, prev_ended);
        // The fade runs forward even when the speed scale is negative: a step of -0.1 still adds
        // 0.1.
        _fade_time += std::abs(d);
        gather(_prev, false);
    }
    gather(_cur, true);
    // The last fading step lands on weight 1, so what only the old clip
    // moved comes to rest.
    apply(fading, blend_progress());
    // Cleared only after apply(), which needs both sides for this step.
    if (fading && _fade_time >= _fade_len) _fading = false;
    if (!ended) return;
    // Copied because play() overwrites _cur.
    std::string done = _cur.name;
    if (!_queue.empty()) {
        std::string next = _queue.front();
        _queue.pop_front();
        animation_finished.emit(done);
        // _playing is still true here, so play() can fade out of the clip that just ended.
        play(next);
    } else {
        // Cleared before the signal, so a handler can play the same clip again from its start and
        // its new playback is not switched off afterwards.
        _playing = false;
        animation_finished.emit(done);
    }
}

void AnimationPlayer::_process(double delta) { advance(delta); }

} // namespace eng
