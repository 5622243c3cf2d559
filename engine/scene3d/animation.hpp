// Animation: a clip of position, rotation and scale tracks, each aimed at a
// node path with an optional bone ("Skeleton:bone"), with step, linear or
// cubic-spline keys, a length and a loop mode; sampled at any time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

enum class LoopMode { NONE, LINEAR, PINGPONG };
enum class Interpolation { STEP, LINEAR, CUBIC };
enum class TrackType { POSITION, ROTATION, SCALE };

struct AnimationTrack {
    TrackType type = TrackType::POSITION;
    std::string path; // "node/path" or "node/path:bone"
    Interpolation interpolation = Interpolation::LINEAR;
    std::vector<float> times; // ascending
    // One value per key (xyz, or a quaternion as x, y, z, w); cubic keys
    // have three each: in-tangent, value, out-tangent.
    std::vector<glm::vec4> values;

    std::size_t key_count() const { return times.size(); }
};

class Animation {
public:
    explicit Animation(std::string name = "");

    const std::string& name() const { return _name; }
    void set_name(std::string n) { _name = std::move(n); }
    float length() const { return _length; }
    void set_length(float l) { _length = l > 0.0f ? l : 0.0f; }
    LoopMode loop_mode() const { return _loop; }
    void set_loop_mode(LoopMode m) { _loop = m; }

    int add_track(TrackType type, const std::string& path, Interpolation interp = Interpolation::LINEAR);
    // Keys must come in time order; a key before the last one is refused.
    bool add_position_key(int track, float time, const glm::vec3& v);
    bool add_rotation_key(int track, float time, const glm::quat& q);
    bool add_scale_key(int track, float time, const glm::vec3& v);
    // Takes a complete track (from an importer); false when its times are
    // not ascending or the value count does not fit the interpolation.
    bool set_track(int track, AnimationTrack t);
    int track_count() const { return int(_tracks.size()); }
    const AnimationTrack& track(int i) const { return _tracks.at(std::size_t(i)); }
    void set_track_path(int i, std::string path) { _tracks.at(std::size_t(i)).path = std::move(path); }
    int find_track(const std::string& path, TrackType type) const;
    void remove_track(int i);

    // The value of a track at time t (clamped to its keys).
    glm::vec3 sample_vec3(int track, float t) const;
    glm::quat sample_rotation(int track, float t) const;

    std::shared_ptr<Animation> copy() const { return std::make_shared<Animation>(*this); }

    // "Skeleton:mixamorig_Spine" -> "mixamorig_Spine" (the part after the
    // last ':'), "" when there is none; node_of_path gives the part before
    // the first ':' (bone names may hold one, node names do not).
    static std::string bone_of_path(const std::string& path);
    static std::string node_of_path(const std::string& path);

    std::uint64_t id() const { return _id; }
    Animation(const Animation& o);
    Animation& operator=(const Animation&) = delete;

private:
    glm::vec4 sample_raw(const AnimationTrack& tr, float t, bool quat) const;
    std::string _name;
    float _length = 0.0f;
    LoopMode _loop = LoopMode::NONE;
    std::vector<AnimationTrack> _tracks;
    std::uint64_t _id;
};

using AnimationRef = std::shared_ptr<Animation>;

} // namespace eng
