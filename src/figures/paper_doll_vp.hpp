// PaperDollVP: the rigged 3D hero figure. A PaperDoll at the hero's feet that
// draws the hero as a skinned body of its faction, dressed in armour pieces
// or a one-piece suit and holding its weapon, either under an anchor in the
// shared 3D world view or in an off-screen viewport of its own shown as a
// sprite. It animates, swings combos, plays skill actions fitted to a time,
// turns toward a facing and flashes when hit.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/sprite.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "figures/appearance.hpp"
#include "figures/paper_doll.hpp"

namespace tol {

class PaperDollVP : public PaperDoll {
  public:
    static constexpr double PPU = 24.0;
    static constexpr double ELEV = 40.0;
    static constexpr glm::ivec2 BOX{104, 104};
    static constexpr double LOOK_H = 0.85;
    static constexpr double ARMOUR_INK_PX = 1.5;
    static constexpr double BACK_PACK_W = 0.75;
    static constexpr const char* SUIT_SLOTS[5] = {"helmet", "chest", "gloves", "legs", "boots"};
    // Weight -> [widen, contrast] of armour.
    static const std::map<std::string, std::array<double, 2>> WEIGHT_LOOK;

    static constexpr double TURN = 14.0;
    static constexpr double ATTACK_TIME = 0.3;
    static constexpr double FINISH_TIME = 0.42;
    static constexpr double COMBO_RESET = 1.2;
    // Animation set -> ground speed (m/s) at which its run plays at speed 1;
    // the empty key is the body's own run.
    static const std::map<std::string, double> RUN_SPEED;
    static constexpr double RUN_STRIDE = 2.53;
    static constexpr double WALK_STRIDE = 0.54;
    static constexpr double WALK_BELOW = 1.2;
    static const std::map<std::string, std::string> IDLE_BORROW;
    struct Segment {
        std::string clip;
        double start, end;
    };
    static const std::map<std::string, std::array<Segment, 3>> COMBO_HITS;
    static const std::map<std::string, std::map<std::string, std::array<double, 2>>> ACTION_WINDOW;

    PaperDollVP();
    ~PaperDollVP() override;

    // Owners write these (after the figure's own defaults) and then refresh.
    bool shared_world = false;
    bool unarmed = false;
    std::string anim_set;
    std::string cls;

    // Built state, read and written by name from previews, the mount view
    // and the body fit.
    eng::Handle<eng::SubViewport> vp;
    eng::Handle<eng::Camera3D> cam;
    eng::Handle<eng::Sprite> view;
    eng::Handle<eng::Node3D> _anchor;
    eng::Handle<eng::Node3D> model;
    eng::Handle<eng::Skeleton3D> skel;
    eng::Handle<eng::AnimationPlayer> anim_player;
    std::map<std::string, std::string> clips;
    std::map<std::string, std::string> _base;
    std::string _state;
    double _yaw = 0.0, _yaw_target = 0.0;
    bool moving_now = false;
    double ground_speed_now = -1.0;
    float lift = 0.0f;
    std::vector<eng::Handle<eng::Node3D>> _fists;
    eng::Handle<eng::Node3D> _shield;
    std::string _fist_path, _shield_path;

    bool has_action() const override { return true; }
    bool has_face() const override { return true; }

    void refresh() override;
    bool built() const override;
    void animate(bool moving, double delta, double ground_speed = -1.0) override;
    void swing(int step = 0) override;
    void action(const std::string& name, double max_time = 0.6) override;
    void face(glm::vec2 v) override;
    void flash() override;
    void set_outline(bool on, eng::Color color = eng::Color(0.04f, 0.03f, 0.06f)) override;

    // Sheathing arrives with the idle arm spread; until then the figure
    // always holds its weapon.
    bool is_sheathed() const { return _sheathed; }
    void set_sheathed(bool on);

    // What is attached now: slot ("helmet" ... "back", "full", "weapon") ->
    // model path, and the mesh nodes attached for a slot.
    std::string worn_path(const std::string& slot) const;
    std::vector<eng::MeshInstance3D*> attached(const std::string& slot) const;
    // The faction whose body is loaded ("" while none is).
    const std::string& loaded_faction() const { return _faction; }
    // Every live unlit material the figure made.
    std::vector<eng::MaterialRef> figure_materials() const;
    const eng::MaterialRef& outline_pass() const { return _outline; }
    eng::Node3D* back_pivot() const { return _back_pivot.get(); }
    // Time left in the running action (< 0: none) and of the running swing.
    double action_left() const { return _action_t; }
    bool swinging() const { return _attack_t >= 0.0; }

    // The one-piece suit this loadout wears, or "".
    std::string _full_suit_path() const;
    // Turns every lit surface under node unlit and chains its passes.
    void _make_unlit(eng::Node* node);
    static void _recolour(eng::Node* node, const Recolour& params);

  protected:
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _draw() override;

  private:
    eng::Node* holder() const;
    void build();
    void _load_model();
    void _set_piece(const std::string& slot, const std::string& path);
    void _armour_look(eng::MeshInstance3D* mesh);
    void _tier_look();
    void _weight_look();
    void _covers();
    void _update_back_pivot();
    eng::MaterialRef chain(const eng::MaterialRef& m, const std::string& kind);
    eng::TextureRef hq(const eng::TextureRef& tex) const;
    const eng::Json* piece(const std::string& slot) const;
    std::string weight(const eng::Json& p) const;

    // Hooks of the hand fit, the body fit, the arm spread and the forge
    // effects; they do nothing until those are built.
    bool _attach_weapon(eng::MeshInstance3D* mesh);
    void _set_shield(const std::string& path);
    void _set_fists(const std::string& path);
    void _body_fit();
    void _apply_forge();
    void _auto_sheathe_check();
    void _register_fight();
    void _trail_sample();

    void _load_anim_set();
    void _borrow_idle();
    void _read_body_clips();
    void _play(const std::string& state);
    void _place(double delta);
    void _rechain();
    void _set_flash(double v);
    void _kick(int step);

    std::string _faction;
    std::string _loaded_set;
    std::map<std::string, std::string> _worn;
    std::map<std::string, std::vector<eng::Handle<eng::MeshInstance3D>>> _meshes;
    std::vector<std::weak_ptr<eng::Material>> _materials;
    eng::MaterialRef _outline, _outline_rim;
    eng::Handle<eng::Node3D> _back_pivot;
    double _back_follow = 0.3;
    bool _sheathed = false;

    double _attack_t = -1.0, _attack_len = ATTACK_TIME;
    double _action_t = -1.0;
    int _combo = 0;
    double _last_swing = -1e9;
    double _clock = 0.0;
    double _flash_t = -1.0;
    // The rifle kick: time into it, its depth and how many out-and-backs.
    double _kick_t = -1.0, _kick_depth = 0.0;
    int _kick_reps = 0;
};

} // namespace tol
