// Stand-in HUD.
#include "standin/hud.hpp"

#include "hud/joystick.hpp"
#include "standin/chat_box.hpp"
#include "standin/hud_draw.hpp"
#include "standin/potion_button.hpp"
#include "standin/taunt_button.hpp"
#include "ui/ui_manager.hpp"

namespace tol {

Hud::Hud() : eng::CanvasLayer("Hud") { set_layer(1); }

void Hud::keep(std::vector<std::string>& shown, const std::string& text) {
    // The oldest text goes before the new one is added, so the list never grows past SHOWN_KEPT.
    if (shown.size() >= SHOWN_KEPT) shown.erase(shown.begin());
    shown.push_back(text);
}

void Hud::_ready() {
    // The stick first, so every other widget is drawn over it; laid over the whole HUD.
    joystick = add<Joystick>();
    joystick->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    _painter = add<HudDraw>(this);
    auto manager = std::make_unique<UIManager>();
    // game and hud are set before add_child, so the manager has both by the time it joins the
    // tree.
    manager->game = game;
    manager->hud = this;
    ui = add_child(std::move(manager));
    chat = add<ChatBox>();
    potion_btn = add<PotionButton>();
    taunt_btn = add<TauntButton>();
}

void Hud::show_message(const std::string& text, eng::Color color, bool big) {
    keep(messages, text);
    message = text;
    message_color = color;
    message_big = big;
    // A big message stays 3 s, a normal one 2 s; a new message replaces the current one and
    // restarts the time.
    message_left = big ? 3.0 : 2.0;
    // The painter is made in _ready; a message that comes earlier is stored without a redraw
    // request.
    if (_painter) _painter->queue_redraw();
}

void Hud::toggle_auto(int slot, bool /*save*/) { last_auto_slot = slot; }

void Hud::attach_net(eng::Node* n) {
    // Kept here even when there is no window manager yet to pass it to.
    net = n;
    if (ui) ui->attach_net(n);
}

void Hud::detach_net() {
    net.reset();
    if (ui) ui->detach_net();
}

void Hud::show_net_status(const std::string& text, bool is_error) {
    keep(net_statuses, text);
    net_status = text;
    net_status_error = is_error;
    if (_painter) _painter->queue_redraw();
}

void Hud::hide_net_status() {
    net_status.clear();
    if (_painter) _painter->queue_redraw();
}

void Hud::_process(double delta) {
    // With no time left there is nothing to fade, so idle frames ask for no redraw.
    if (message_left <= 0.0) return;
    message_left -= delta;
    // Cleared before the redraw request below, so that the last redraw wipes the text.
    if (message_left <= 0.0) message.clear();
    // The last half second fades out.
    if (_painter) _painter->queue_redraw();
}

} // namespace tol
