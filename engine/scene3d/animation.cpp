// Clip tracks and their sampling (step, linear with slerp, cubic Hermite).
#include "engine/scene3d/animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene3d/resource_id.hpp"

namespace eng {

namespace {
glm::vec4 qv(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The glm::quat constructor takes w first, while keys store it last.
glm::quat vq(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

glm::vec4 slerp4(const glm::vec4& a, const glm::vec4& b, float w) {
    glm::quat qa = vq(a), qb = vq(b);
    // q and -q are the same rotation; flipping one end keeps the turn on the shorter way round.
    if (glm::dot(qa, qb) < 0.0f) qb = -qb;
    return qv(glm::slerp(qa, qb, w));
}
} // namespace

Animation::Animation(std::string name) : _name(std::move(name)), _id(next_resource_id()) {}

// The copy takes a fresh id because players cache resolved tracks by clip id, and the two clips
// may change separately afterwards.
Animation::Animation(const Animation& o)
    : _name(o._name), _length(o._length), _loop(o._loop), _tracks(o._tracks), _id(next_resource_id()) {}

int Animation::add_track(TrackType type, const std::string& path, Interpolation interp) {
    AnimationTrack t;
    t.type = type;
    t.path = path;
    t.interpolation = interp;
    _tracks.push_back(std::move(t));
    return int(_tracks.size()) - 1;
}

static bool add_key(std::vector<AnimationTrack>& tracks, int track, float time, const glm::vec4& v) {
    // A NaN time would pass the order test below and break the binary search in sample_raw.
    if (track < 0 || track >= int(tracks.size()) || !std::isfinite(time)) return false;
    AnimationTrack& t = tracks[std::size_t(track)];
    // Equal times are accepted, which makes a jump between two values.
    if (!t.times.empty() && time < t.times.back()) return false;
    t.times.push_back(time);
    // Cubic keys take three values; zero tangents make the curve level out at each key added this
    // way.
    if (t.interpolation == Interpolation::CUBIC) {
        t.values.push_back(glm::vec4(0.0f));
        t.values.push_back(v);
        t.values.push_back(glm::vec4(0.0f));
    } else {
        t.values.push_back(v);
    }
    return true;
}

bool Animation::add_position_key(int track, float time, const glm::vec3& v) { return add_key(_tracks, track, time, glm::vec4(v, 0.0f)); }
// Normalized here because STEP sampling and clamping hand the stored value back untouched.
bool Animation::add_rotation_key(int track, float time, const glm::quat& q) { return add_key(_tracks, track, time, qv(glm::normalize(q))); }
bool Animation::add_scale_key(int track, float time, const glm::vec3& v) { return add_key(_tracks, track, time, glm::vec4(v, 0.0f)); }

bool Animation::set_track(int track, AnimationTrack t) {
    if (track < 0 || track >= int(_tracks.size())) return false;
    std::size_t per = t.interpolation == Interpolation::CUBIC ? 3 : 1;
    if (t.values.size() != t.times.size() * per) return false;
    for (std::size_t i = 0; i < t.times.size(); ++i) {
        // Equal neighbours pass, as in add_key; the old track stays in place on any refusal.
        if (!std::isfinite(t.times[i]) || (i && t.times[i] < t.times[i - 1])) return false;
    }
    _tracks[std::size_t(track)] = std::move(t);
    return true;
}

int Animation::find_track(const std::string& path, TrackType type) const {
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        if (_tracks[i].type == type && _tracks[i].path == path) return int(i);
    return -1;
}

void Animation::remove_track(int i) {
    if (i >= 0 && i < int(_tracks.size())) _tracks.erase(_tracks.begin() + i);
}

glm::vec4 Animation::sample_raw(const AnimationTrack& tr, float t, bool quat) const {
    const std::size_t n = tr.times.size();
    const bool cubic = tr.interpolation == Interpolation::CUBIC;
    // Maps a key number to its value: cubic key 2 is at index 7, between its tangents at 6 and 8.
    auto val = [&](std::size_t k) { return tr.values[cubic ? k * 3 + 1 : k]; };
    if (n == 0) return quat ? glm::vec4(0, 0, 0, 1) : glm::vec4(0.0f);
    if (n == 1 || t <= tr.times.front()) return val(0);
    if (t >= tr.times.back()) return val(n - 1);
    // upper_bound finds the first key later than t, so at a duplicate time the later key wins:
    // with times 0, 1, 1, 2 and t = 1, k1 is 3 and k0 is 2.
    std::size_t k1 = std::size_t(std::upper_bound(tr.times.begin(), tr.times.end(), t) - tr.times.begin());
    std::size_t k0 = k1 - 1;
    float t0 = tr.times[k0], t1 = tr.times[k1];
    float span = t1 - t0;
    float w = span > 0.0f ? (t - t0) / span : 0.0f;
    switch (tr.interpolation) {
    case Interpolation::STEP:
        return val(k0);
    case Interpolation::LINEAR:
        return quat ? slerp4(val(k0), val(k1), w) : glm::mix(val(k0), val(k1), w);
    case Interpolation::CUBIC: {
        // Hermite spline with tangents scaled by the key span.
        glm::vec4 p0 = val(k0), p1 = val(k1);
        // The segment uses the out-tangent of k0 and the in-tangent of k1. With zero tangents,
        // going from 0 to 10 at w = 0.25 gives 10 * 0.15625 = 1.5625, a slow start.
        glm::vec4 m0 = tr.values[k0 * 3 + 2] * span, m1 = tr.values[k1 * 3] * span;
        float w2 = w * w, w3 = w2 * w;
        glm::vec4 r = (2 * w3 - 3 * w2 + 1) * p0 + (w3 - 2 * w2 + w) * m0 + (-2 * w3 + 3 * w2) * p1 + (w3 - w2) * m1;
        // The spline mixes the four components separately, so the result is no longer of unit
        // length. A zero sum has no direction and becomes the identity.
        if (quat) {
            float l = glm::length(r);
            r = l > 0.0f ? r / l : glm::vec4(0, 0, 0, 1);
        }
        return r;
    }
    }
    return val(k0);
}

glm::vec3 Animation::sample_vec3(int track, float t) const {
    // at() throws std::out_of_range for a bad track index, unlike the add and set methods, which
    // return false.
    return glm::vec3(sample_raw(_tracks.at(std::size_t(track)), t, false));
}

glm::quat Animation::sample_rotation(int track, float t) const {
    return vq(sample_raw(_tracks.at(std::size_t(track)), t, true));
}

std::string Animation::bone_of_path(const std::string& path) {
    // Splits at the last ':' while node_of_path splits at the first: "Skel:a:Hip" gives "Hip" here
    // and "Skel" there.
    std::size_t c = path.rfind(':');
    return c == std::string::npos ? std::string() : path.substr(c + 1);
}

std::string Animation::node_of_path(const std::string& path) {
    std::size_t c = path.find(':');
    return c == std::string::npos ? path : path.substr(0, c);
}

} // namespace eng
