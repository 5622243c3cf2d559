// PartyFrame: the painted list of the other party members at the left of the
// HUD: a crown for the leader, the name, a live bar while the member's hero
// is in view (else a grey bar and where the member is), and a Leave button.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/canvas/rect2.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"
#include "ui/hp_bar.hpp"

namespace tol {

class Game;
class Hud;
class NetWorld;

class PartyFrame : public eng::Control {
  public:
    static constexpr float ROW_H = 15.0f, W = 112.0f, HEAD_H = 13.0f;
    static constexpr eng::Rect2 LEAVE{W - 34.0f, 0.0f, 34.0f, 11.0f};
    static constexpr int MAX_ROWS = 4;

    struct Row {
        std::string u, n, m;
        bool on = false, leader = false;
    };

    PartyFrame();

    Hud* hud = nullptr;
    Game* game = nullptr;

    void set_party(const eng::Json& record);
    // Longer than 16 characters: the first 15 and a point.
    static std::string short_name(const std::string& name);
    // Where a member out of view is: the map as a title, "away" or "offline".
    static std::string location(const Row& row);

    const std::vector<Row>& rows() const { return _rows; }
    // The bar of a member's id, null when it has none.
    const HpBar* bar_of(const std::string& uid) const;

    void _process(double delta) override;
    void _draw() override;
    void _gui_input(eng::InputEvent& e) override;

  private:
    NetWorld* net() const;
    bool in_view(const std::string& uid) const;

    std::vector<Row> _rows;
    std::map<std::string, HpBar> _bars;
};

} // namespace tol
