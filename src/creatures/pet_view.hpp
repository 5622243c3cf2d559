// PetView: the pet table from data/pets.json with the rules the windows and the
// online world share (species lookup, the pet token, evolution stage, spec
// text), and the companion node that follows its hero and shows the species.
// The array order of "species" is the index a pet token carries.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "creatures/monster_view.hpp"
#include "creatures/pet_spec_info.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"

namespace eng {
class MeshInstance3D;
class Node3D;
} // namespace eng

namespace tol {

class PetView : public eng::Node2D {
  public:
    static constexpr const char* FILE_PATH = "data/pets.json";
    // Canvas pixels per metre across and down the screen (24 x sin 40 deg).
    static constexpr double MX = 24.0;
    static constexpr double MY = 15.4269;

    static constexpr double BEHIND = 1.2; // m behind the owner
    static constexpr double SIDE = 0.8;   // m to the side
    static constexpr double TELEPORT = 12.0;
    static constexpr double OMEGA = 9.0;         // spring rate, per second
    static constexpr double OWNER_SPEED = 128.0; // px/s, least speed cap
    static constexpr double IDLE_AFTER = 2.0;
    static constexpr double WANDER_R = 1.5;
    static constexpr double DASH_TIME = 0.15;
    static constexpr double ATTACK_HOLD = 0.45;
    static constexpr const char* RING_GOLD = "ffd25e";
    static constexpr double RING_R[3] = {0.36, 0.47, 0.58};
    static constexpr double RING_W = 0.055;
    static constexpr double STAGE_SCALE[3] = {1.0, 1.2, 1.4};
    static constexpr double STAGE_SAT[3] = {1.0, 1.2, 1.35};
    static constexpr double STAGE_PULSE[3] = {0.0, 0.0, 0.35};
    static constexpr int MOTES[3] = {0, 2, 4};

    // The puff of particles a pet makes when it appears or jumps; the game
    // scene hands in its own burst.
    static std::function<void(glm::vec2 pos, eng::Color colour, int count, float speed)> puff_burst;

    // The whole table, read once; a missing or malformed file gives an empty
    // object and is read again at the next call.
    static const eng::Json& data();
    // The first species with that id, else an empty object.
    static const eng::Json& species_def(std::string_view id);
    // {id, skin, star} from "species.skin.star", or an empty object when the
    // token is not three parts or the species index is outside the table.
    static eng::Json parse_pt(std::string_view pt);
    // The species exists, a 3D view exists and its model file is packaged.
    static bool can_show(std::string_view id);
    // 1 below three stars, 2 at three or four, 3 from five.
    static int stage(int stars);
    static std::string stage_name(const std::string& base, int stars);
    // Nothing when the species' spec is not listed.
    static std::optional<PetSpecInfo> spec_info(std::string_view species, int stars);
    static void reset_cache();
    // The puff, ring and mote colour of a rarity (white for an unknown one).
    static eng::Color rarity_colour(const std::string& rarity);
    // A flat unshaded ring of 40 segments between r - w/2 and r + w/2 at height y.
    static std::unique_ptr<eng::MeshInstance3D> _ring_mesh(double r, double w, eng::Color colour,
                                                           double alpha, double y = 0.03);

    PetView();
    ~PetView() override;

    // Builds the companion; false, building nothing, when the species cannot be shown.
    bool setup(eng::Node2D* owner, const std::string& species, int stars = 1);
    // Dashes beside the enemy and plays the attack.
    void attack_at(glm::vec2 enemy);

    std::string key; // the pet token it was built from
    bool shown = true;

    eng::Node2D* owner_node() const { return _owner.get(); }
    const std::string& species() const { return _species; }
    int star() const { return _star; }
    MonsterView* view() const { return _view.get(); }
    double height() const { return _height; }
    glm::vec2 velocity() const { return _vel; }
    bool dashing() const { return _dash_t > 0.0; }
    bool holding() const { return _hold_t > 0.0; }
    eng::Node3D* rings() const { return _rings.get(); }
    eng::Node3D* sparkle() const { return _sparkle.get(); }
    eng::Node3D* motes() const { return _motes.get(); }
    // Where the pet heads for now, before any wander offset.
    glm::vec2 follow_point() const;

    void _process(double delta) override;
    void _exit_tree() override;

  private:
    void puff();
    void build_rings();
    void build_motes();
    void update_model(glm::vec2 vel, double delta);
    static double metres(glm::vec2 canvas);

    eng::Handle<eng::Node2D> _owner;
    std::string _species;
    int _star = 1;
    eng::Json _def;
    std::unique_ptr<MonsterView> _view;
    double _height = 0.9;
    glm::vec2 _vel{0.0f};
    glm::vec2 _dir{1.0f, 0.0f};
    glm::vec2 _owner_last{0.0f};
    bool _has_owner_last = false;
    double _owner_speed = 0.0;
    double _still_t = 0.0;
    glm::vec2 _wander_off{0.0f};
    double _wander_t = 0.0;
    double _dash_t = 0.0;
    glm::vec2 _dash_from{0.0f}, _dash_to{0.0f};
    double _hold_t = 0.0;
    glm::vec2 _view_last{0.0f};
    bool _has_view_last = false;
    double _clock = 0.0;
    eng::Handle<eng::Node3D> _rings, _sparkle, _motes;
};

} // namespace tol
