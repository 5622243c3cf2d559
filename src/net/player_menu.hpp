// PlayerMenu: what the player can do with another hero (trade, whisper,
// party, block, report), showing only what fits the relation and what the
// world offers. Every button hides the menu before it acts.
#pragma once
#include <string>

#include "net/social_panel.hpp"

namespace eng {
class BoxContainer;
class Button;
class Label;
} // namespace eng

namespace tol {

class PlayerMenu : public SocialPanel {
  public:
    static constexpr float BUTTON_W = 130.0f;

    PlayerMenu();

    void open(const std::string& uid, const std::string& display_name);
    // "Pet: <species> (<stars>*)" for a PetToken, "" for none or a malformed one.
    static std::string pet_line(const std::string& token);

    const std::string& uid() const { return _uid; }
    const std::string& display_name() const { return _name; }
    eng::Label* name_label() const { return _name_label; }
    eng::Label* pet_label() const { return _pet; }
    // The button with this text, null when there is none.
    eng::Button* button(const std::string& text) const;

  private:
    eng::Button* add_button(const std::string& text, const std::string& look, void (PlayerMenu::*act)());
    void act_trade();
    void act_whisper();
    void act_invite();
    void act_lead();
    void act_kick();
    void act_block();
    void act_report();
    void act_close() {}

    std::string _uid, _name;
    eng::BoxContainer* _column = nullptr;
    eng::Label* _name_label = nullptr;
    eng::Label* _pet = nullptr;
    eng::Button *_trade = nullptr, *_whisper = nullptr, *_invite = nullptr, *_lead = nullptr;
    eng::Button *_kick = nullptr, *_block = nullptr, *_report = nullptr, *_close = nullptr;
};

} // namespace tol
