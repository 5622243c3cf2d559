// MonsterView: one creature of the 2D game drawn as an animated 3D model (a
// monster kind of the built-in table, an NPC with its own model, a pet). It is
// owned by its 2D creature, not a node: it hangs one anchor under the world
// view's actor root, which outlives the view object until free_view() or the
// end of die(). Locomotion clips are sped up to the stride the view measures
// from the model's own Walk and Run clips, so feet do not slide.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "creatures/monster_model_def.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/tween.hpp"

namespace eng {
class AnimationPlayer;
class Material;
class Node3D;
} // namespace eng

namespace tol {

class MonsterView {
  public:
    using StrideTable = std::map<std::string, double>; // clip -> metres per second

    // Monster kind id -> model. File names drop the kind's group prefix.
    static const std::map<std::string, MonsterModelDef> MODELS;

    struct PlanetLook {
        const char* prefix;
        double hue;
        glm::vec3 tint;
        double saturation;
        double frost = 0.0;
    };
    static const PlanetLook PLANET_LOOK[5];
    static constexpr const char* LOOPS[] = {"Idle", "Walk", "Run", "Fly", "Hover"};
    static constexpr const char* LOCO[] = {"Walk", "Run"};
    static constexpr int SPECIAL_EVERY = 3;

    // The kind is in the table, its file is packaged and a 3D view exists.
    static bool has_model(const std::string& id);

    // Needs a live 3D view. Without a definition the table row of `id` is used;
    // the id keys the run-wide stride cache.
    explicit MonsterView(const std::string& id, const MonsterModelDef* def = nullptr);
    // Leaves the anchor: owners call free_view() first unless they called die().
    ~MonsterView();
    MonsterView(const MonsterView&) = delete;
    MonsterView& operator=(const MonsterView&) = delete;

    // Once per frame: canvas position (px), canvas velocity (px/s), frame time.
    void update(glm::vec2 pos, glm::vec2 vel, double delta, bool visible);
    void face(glm::vec2 dir);
    void play(const std::string& clip, double blend = 0.15);
    // Plays once and holds off locomotion for 0.9 of its length.
    void one_shot(const std::string& clip);
    // The attack clip; every third one the special attack when there is one.
    void attack();
    void flash();
    // Plays the death, sinks and frees the anchor; the seconds until it is gone.
    double die();
    void free_view();

    eng::Node3D* anchor() const { return _anchor.get(); }
    eng::Node3D* model() const { return _model.get(); }
    eng::AnimationPlayer* player() const { return _player.get(); }
    const std::string& state() const { return _state; }
    const StrideTable& strides() const { return *_stride; }
    double yaw() const { return _yaw; }
    double ground_speed() const { return _ground; }
    double busy() const { return _busy_t; }

    std::string attack_clip;

  private:
    struct Look {
        std::vector<std::shared_ptr<eng::Material>> mats;
        std::vector<eng::Color> tints;
        void set_level(double v) const;
    };

    void build_materials(const std::string& id, const MonsterModelDef& def);
    void normalise_clips();
    StrideTable measure_strides();
    bool has_clip(const std::string& clip) const;
    double clip_length(const std::string& clip) const;

    // A stride table per view id, measured by the first view of that id.
    static std::map<std::string, std::shared_ptr<const StrideTable>> _strides;

    eng::Handle<eng::Node3D> _anchor;
    std::unique_ptr<eng::Node3D> _unparented;
    eng::Handle<eng::Node3D> _model;
    eng::Handle<eng::AnimationPlayer> _player;
    std::string _state;
    std::shared_ptr<Look> _look; // shared with the flash tween, which may outlive the view
    eng::TweenRef _flash;
    int _attacks = 0;
    double _busy_t = 0.0;
    std::shared_ptr<const StrideTable> _stride;
    double _ground = 0.0;
    double _yaw = 0.0;
    double _height = 1.0;
};

} // namespace tol
