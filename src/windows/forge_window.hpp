// ForgeWindow: raises one worn piece (the weapon or an armour piece) by one
// forge step. It shows the step, chance, cost and what a failure does, the
// glow milestones and the animated piece, and learns the result by watching
// the piece's level for a few seconds after the press (online the server's
// answer comes back as a changed level in the hero record).
#pragma once
#include <array>
#include <map>
#include <string>
#include <utility>

#include "engine/core/color.hpp"
#include "ui/ui_window.hpp"

namespace eng {
class Button;
class Label;
class BoxContainer;
} // namespace eng

namespace tol {

class WeaponView;

class ForgeWindow : public UiWindow {
  public:
    static const std::array<const char*, 7> PIECES;
    static const std::array<std::pair<int, const char*>, 3> MILESTONES;
    static constexpr double WATCH = 3.0;
    static constexpr double RESULT_SHOW = 2.5;
    static constexpr double RESULT_FADE = 0.6;
    static constexpr int MAX_LEVEL = 12;

    ForgeWindow();

    // The chance line's colour, the note and the sound of a new level.
    static eng::Color chance_color(double chance);
    static std::string note_for(int level, bool armour);
    static const char* success_sound(int level);

    // Read by tests.
    const std::string& piece() const { return _piece; }
    bool pending() const { return _pending; }
    WeaponView* view() const { return _view; }
    eng::Label* step_label() const { return _step; }
    eng::Label* chance_label() const { return _chance; }
    eng::Label* cost_label() const { return _cost; }
    eng::Label* note_label() const { return _note; }
    eng::Label* result_label() const { return _result; }
    eng::Button* forge_button() const { return _forge; }
    eng::Button* pick_button(const std::string& slot) const;
    void pick(const std::string& slot);
    void press_forge();

  protected:
    void _build(eng::BoxContainer* c) override;
    void _refresh() override;
    void _tick(double delta) override;

  private:
    void check_result();
    void show_result(const std::string& text, eng::Color c);
    int tier_of(const std::string& slot) const;
    std::string set_of(const std::string& slot) const;

    std::map<std::string, eng::Button*> _picks;
    WeaponView* _view = nullptr;
    eng::Label* _name = nullptr;
    eng::BoxContainer* _milestones = nullptr;
    eng::Label* _step = nullptr;
    eng::Label* _chance = nullptr;
    eng::Label* _cost = nullptr;
    eng::Label* _credits = nullptr;
    eng::Label* _note = nullptr;
    eng::Label* _result = nullptr;
    eng::Button* _forge = nullptr;

    std::string _piece = "weapon";
    bool _pending = false;
    double _watch = 0.0;
    int _before = 0;
    double _result_t = 0.0;
};

} // namespace tol
