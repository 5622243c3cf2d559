// Hud: the heads-up display of one play scene. A canvas layer scaled by the
// HUD scale that builds every widget in code (the build order is the draw
// order), lays them out in HUD units on every resize, owns the window
// manager and carries the centre message line and the auto-cast toggle.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Button;
class Control;
class Label;
class StyleBoxFlat;
} // namespace eng

namespace tol {

class ArenaHud;
class AttackButton;
class AutoHuntButton;
class ChatBox;
class ConnectionBox;
class Game;
class HeroBar;
class Joystick;
class MountButton;
class PartyFrame;
class PartyPopup;
class PetPortrait;
class PlayerMenu;
class ReportDialog;
class TradePanel;
class PotionButton;
class SkillButton;
class TargetFrame;
class TauntButton;
class UIManager;
class WarHud;

class Hud : public eng::CanvasLayer {
  public:
    static constexpr int LAYER = 1;
    static constexpr float SLOT_GAP = 6.0f;
    static constexpr double MESSAGE_TIME = 2.0, MESSAGE_TIME_BIG = 3.0, FADE = 0.5;
    static const eng::Color OUTLINE;

    Hud();

    Game* game = nullptr;
    eng::Control* root = nullptr;
    UIManager* ui = nullptr;
    float ui_scale = 1.0f;
    Joystick* joystick = nullptr;
    HeroBar* hp_bar = nullptr;
    TargetFrame* target_frame = nullptr;
    PetPortrait* pet_portrait = nullptr;
    WarHud* war_hud = nullptr;
    // On the window manager's root.
    ArenaHud* arena_hud = nullptr;
    eng::Label* info = nullptr;
    eng::Label* msg = nullptr;
    std::vector<SkillButton*> skill_btns;
    SkillButton* skill_btn = nullptr;
    AttackButton* attack_btn = nullptr;
    MountButton* mount_btn = nullptr;
    AutoHuntButton* auto_btn = nullptr;
    TauntButton* taunt_btn = nullptr;
    PotionButton* potion_btn = nullptr;
    eng::Button* page_btn = nullptr;
    eng::Button *class_btn = nullptr, *forge_btn = nullptr, *helm_btn = nullptr, *race_btn = nullptr;
    ChatBox* chat = nullptr;
    PartyFrame* party_frame = nullptr;
    ConnectionBox* net_box = nullptr;
    // Made by build_social, freed by detach_net.
    PartyPopup* party_popup = nullptr;
    PlayerMenu* player_menu = nullptr;
    ReportDialog* report_dialog = nullptr;
    TradePanel* trade_panel = nullptr;
    eng::Handle<eng::Node> net;

    // The HUD's size in HUD units.
    glm::vec2 hud_size() const;
    void set_ui_scale(float sc);
    void toggle_bag();
    void toggle_auto(int slot, bool save = true);
    void show_message(const std::string& text, eng::Color color, bool big);
    void layout();
    // One layout at the end of this frame, however often it is asked for.
    void queue_layout();

    void attach_net(eng::Node* n);
    void detach_net();
    void show_net_status(const std::string& text, bool is_error);
    void hide_net_status();
    void build_social(eng::Node* n);
    void layout_social(glm::vec2 s);
    void open_report(const std::string& uid, const std::string& display_name);
    void open_player_menu(const std::string& uid, const std::string& display_name);

    static std::shared_ptr<eng::StyleBoxFlat> _box(eng::Color bg, eng::Color border, float radius);
    static std::unique_ptr<eng::Button> _button(const std::string& text, eng::Color color, float font_size);
    // The HUD button look of `color` on an existing button (normal, hover, pressed).
    static void _button_look(eng::Button* b, eng::Color color);
    static std::unique_ptr<eng::Label> _label(float font_size);
    // "Zyrath-4" without a map, the map id as a title with one, the zone online.
    std::string place_text() const;

    // Internal state, read by tests.
    double _msg_left = 0.0;
    bool _layout_queued = false;
    bool _msg_big = false;

    void _ready() override;
    void _process(double delta) override;

  private:
    void build_buttons();
    void build_dev_buttons();
    void info_input(eng::InputEvent& e);
    void on_party_invited(const std::string& from_name);
};

} // namespace tol
