// TradePanel: the trade between two players. The own offer (credits and bag
// items) on the left, the partner's on the right, both sides' state, and
// Lock, Confirm and Cancel. The server runs the trade: the panel follows its
// records and sends the whole own offer after every change.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"
#include "net/social_panel.hpp"

namespace eng {
class BoxContainer;
class Button;
class Control;
class Label;
} // namespace eng

namespace tol {

class TradePopup;

class TradePanel : public SocialPanel {
  public:
    static constexpr std::array<int, 4> STEPS{-100, -10, 10, 100};
    static constexpr float LEFT_W = 176.0f, RIGHT_W = 140.0f, ACTION_W = 90.0f;

    TradePanel();

    // Builds the content and the request popup (beside the panel, under the
    // same parent) and follows the world's trade and bag signals.
    void build();
    // Made by build; under the panel's parent.
    TradePopup* popup = nullptr;
    bool dragged = false;

    // The trade state.
    std::string partner, partner_name, phase;
    std::int64_t offer_credits = 0;
    std::vector<std::string> offer_items;

    void on_trade(const eng::Json& record);
    // Adds a credits step (clamped to 0 and the hero's credits) and sends the offer.
    void step_credits(int step);
    void toggle_item(const std::string& id);
    void rebuild_own();
    std::int64_t hero_credits() const;

    eng::Label* title() const { return _title; }
    eng::Label* status() const { return _status; }
    eng::Label* credits_line() const { return _credits; }
    eng::Control* title_bar() const { return _bar; }
    eng::Control* tick() const { return _tick; }
    eng::BoxContainer* own_list() const { return _own; }
    eng::BoxContainer* their_list() const { return _theirs; }
    eng::Button* step_button(std::size_t i) const { return _steps[i]; }
    eng::Button* lock_button() const { return _lock; }
    eng::Button* confirm_button() const { return _confirm; }
    eng::Button* cancel_button() const { return _cancel; }

  private:
    void show_state(const eng::Json& record);
    void clear_offer();
    void send_offer();
    void bar_input(eng::InputEvent& e);
    glm::vec2 pointer_in_parent(glm::vec2 local) const;

    bool _built = false;
    bool _dragging = false;
    glm::vec2 _grab{0.0f};
    eng::Control* _bar = nullptr;
    eng::Control* _tick = nullptr;
    eng::Label* _title = nullptr;
    eng::Label* _credits = nullptr;
    eng::Label* _status = nullptr;
    eng::BoxContainer* _own = nullptr;
    eng::BoxContainer* _theirs = nullptr;
    std::array<eng::Button*, 4> _steps{};
    eng::Button *_lock = nullptr, *_confirm = nullptr, *_cancel = nullptr;
};

} // namespace tol
