// RemotePlayer: another hero in view. Its figure, a name label kept at screen
// size and a small HP bar, moved smoothly from the snapshots; hostile heroes
// join "hostiles" and carry the attack target id.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "net/interp.hpp"
#include "ui/hp_bar.hpp"

namespace tol {

class FxLabel;
class MountSeat;
class PaperDoll;

class RemotePlayer : public eng::Node2D {
  public:
    static const eng::Color LABEL_ALLY, LABEL_HOSTILE;
    static constexpr float LABEL_UP = 62.0f;
    static constexpr float BAR_W = 26.0f, BAR_H = 5.0f, BAR_BELOW_LABEL = 12.0f;

    RemotePlayer();
    ~RemotePlayer() override;

    std::string uid;
    std::string display_name;
    double hp = 600.0, max_hp = 600.0;
    std::string race, cls;
    bool pvp = false;
    std::string net_id;
    eng::Handle<PaperDoll> doll;
    eng::Handle<MountSeat> mount;
    Interp interp;

    // One PlayerView entry (merged raw record).
    void net_update(const eng::Json& pd);
    // A LookRecord onto any figure, with every clamp of the record reader.
    static void apply_look(PaperDoll* d, const eng::Json& look);
    void set_hostile(bool on);
    bool hostile() const { return !net_id.empty(); }
    // Another hero's attack swing.
    void swing(double angle, int step = 0);
    void flash();

    // Internal state, read by tests and painters.
    int _facing = 1;
    bool _moving = false;
    std::string _look_key;
    eng::Json _look = eng::Json::object(); // the look behind _look_key
    bool _placed = false;
    glm::vec2 _last_pos{0.0f};
    double _ground = 0.0;
    HpBar _bar;
    eng::Handle<FxLabel> _label;
    eng::Handle<eng::Node2D> _bar_node;
    float label_y() const;

    void _enter_tree() override;
    void _process(double delta) override;

  private:
    void paint_bar();
    float figure_lift() const;
};

} // namespace tol
