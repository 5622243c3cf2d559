// TradePopup: "<name> wants to trade" with Accept and Decline.
#pragma once
#include <string>

#include "net/social_panel.hpp"

namespace eng {
class Button;
class Label;
} // namespace eng

namespace tol {

class TradePopup : public SocialPanel {
  public:
    static constexpr float BUTTON_W = 84.0f;

    TradePopup();

    // Shows the request of `from_uid`, answered by the buttons.
    void ask(const std::string& from_uid, const std::string& from_name);
    void answer(bool ok);

    const std::string& from() const { return _from; }
    eng::Label* text() const { return _text; }
    eng::Button* accept_button() const { return _accept; }
    eng::Button* decline_button() const { return _decline; }

  private:
    std::string _from;
    eng::Label* _text = nullptr;
    eng::Button* _accept = nullptr;
    eng::Button* _decline = nullptr;
};

} // namespace tol
