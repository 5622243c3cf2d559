// PartyPopup: the party invitation with Join and Decline, which lapses
// unanswered after 30 seconds.
#pragma once
#include <string>

#include "engine/core/handle.hpp"
#include "engine/ui/panel_container.hpp"

namespace eng {
class Button;
class Label;
} // namespace eng

namespace tol {

class NetWorld;

class PartyPopup : public eng::PanelContainer {
  public:
    static constexpr double TIMEOUT = 30.0;

    PartyPopup();

    // Null for a world without party answers (the offline social demo).
    eng::Handle<NetWorld> net;

    // Shows (or re-aims and restarts) the invitation.
    void invite(const std::string& from_name);
    void answer(bool ok);

    eng::Label* title() const { return _title; }
    eng::Button* join_button() const { return _join; }
    eng::Button* decline_button() const { return _decline; }
    double time_left() const { return _left; }

    void _process(double delta) override;

  private:
    eng::Label* _title = nullptr;
    eng::Button* _join = nullptr;
    eng::Button* _decline = nullptr;
    double _left = 0.0;
};

} // namespace tol
