// Stand-in for the HUD: a screen layer with the centre message line and the
// connection status line; it owns the window manager, the chat box and the
// potion and taunt buttons, and keeps the online world it is attached to.
// It makes the real window manager.
#pragma once
#include <string>
#include <vector>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"

namespace tol {

class ChatBox;
class Game;
class HudDraw;
class Joystick;
class PotionButton;
class TauntButton;
class UIManager;

class Hud : public eng::CanvasLayer {
public:
    Hud();

    Game* game = nullptr;
    UIManager* ui = nullptr;
    ChatBox* chat = nullptr;
    PotionButton* potion_btn = nullptr;
    TauntButton* taunt_btn = nullptr;
    Joystick* joystick = nullptr;
    eng::Handle<eng::Node> net;

    void show_message(const std::string& text, eng::Color color, bool big);
    void toggle_auto(int slot, bool save = true);
    void set_ui_scale(float s) { ui_scale = s; }
    void attach_net(eng::Node* n);
    void detach_net();
    void show_net_status(const std::string& text, bool is_error);
    void hide_net_status();

    // What the stand-in shows, read by tests.
    std::string message;
    eng::Color message_color;
    bool message_big = false;
    double message_left = 0.0;
    std::string net_status;
    bool net_status_error = false;
    // The last SHOWN_KEPT messages and connection texts shown, in order.
    static constexpr std::size_t SHOWN_KEPT = 64;
    std::vector<std::string> messages, net_statuses;
    int last_auto_slot = -1;
    float ui_scale = 1.0f;

    void _ready() override;
    void _process(double delta) override;

private:
    static void keep(std::vector<std::string>& shown, const std::string& text);
    HudDraw* _painter = nullptr;
};

} // namespace tol
