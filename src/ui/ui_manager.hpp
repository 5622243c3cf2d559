// UIManager: the one owner of a play scene's windows. A canvas layer whose
// root carries the shared theme; it makes each window on first use and keeps
// it, keeps the stack of open windows and the dimming backdrop, answers the
// window hotkeys, Escape and the system back request, and watches the hero's
// look. It holds the shared item tooltip, and it is also the settings store
// (ui_manager_settings.cpp) and the item actions (ui_manager_items.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"
#include "engine/input/input_event.hpp"
#include "rules/item_records.hpp"

namespace eng {
class ColorRect;
class Control;
} // namespace eng

namespace tol {

class Game;
class Hud;
class ItemTooltip;
class NetWorld;
class PaperDoll;
class MenuBar;
class UiWindow;
struct TooltipAction;

class UIManager : public eng::CanvasLayer {
  public:
    static constexpr int LAYER = 5;
    // A root narrower than this (in UI units) shows one big window at a time.
    static constexpr float NARROW = 900.0f;
    static constexpr double TEST_OPEN_DELAY = 1.2;
    static constexpr std::int64_t BACK_QUIT_MS = 2000;

    using WindowFactory = std::function<std::unique_ptr<UiWindow>(const std::string& id)>;
    // The registry ids in menu order.
    static const std::vector<std::string> WINDOWS;
    static const std::map<eng::Key, std::string> HOTKEYS;
    // Makes the window of a registry id (the game windows install theirs).
    static WindowFactory window_factory;

    UIManager();
    ~UIManager() override;

    Game* game = nullptr;
    Hud* hud = nullptr;
    eng::Handle<eng::Node> net;
    eng::Control* root = nullptr;
    eng::ColorRect* backdrop = nullptr;
    MenuBar* menu_bar = nullptr;
    // The one shared item tooltip.
    ItemTooltip* tooltip = nullptr;
    std::map<std::string, UiWindow*> windows;

    eng::Signal<> inventory_changed;

    UiWindow* get_window_node(const std::string& id);
    bool is_open(const std::string& id) const;
    void open(const std::string& id);
    void close(const std::string& id);
    void toggle(const std::string& id);
    bool close_top();
    void close_all();
    bool any_open() const { return !_stack.empty(); }
    bool handle_hotkey(eng::Key key);
    // The system back request: closes the top item, or quits on a second
    // request within BACK_QUIT_MS that closed nothing.
    void back_request();
    bool is_online() const;
    void attach_net(eng::Node* n);
    void detach_net();
    std::vector<UiWindow*> created_windows() const;
    const std::vector<std::string>& stack() const { return _stack; }
    // The root is narrow or the device has a touchscreen.
    bool exclusive() const;

    // The shared tooltip beside `near` (over it with `over`); a hover never
    // replaces a pinned tooltip.
    void show_tooltip(const ItemRecord& item, eng::Control* near,
                      const ItemRecord& compare = eng::Json::object(),
                      const std::vector<TooltipAction>& actions = {}, bool equipped = false,
                      bool pinned = true, const std::string& empty_text = "", bool over = false,
                      const std::function<void(int)>& reroll = nullptr);
    // Hides it unless pinned, or always when forced.
    void hide_tooltip(bool force = false);
    bool tooltip_pinned() const { return _pinned; }

    // ---- item actions (ui_manager_items.cpp) ----
    static constexpr int BAG_CAPACITY = 40;
    int bag_capacity() const { return BAG_CAPACITY; }
    std::vector<ItemRecord> bag_items() const;
    // What the hero wears in a slot as an item record; empty when nothing.
    ItemRecord equipped(const std::string& slot) const;
    int stone_count() const;
    std::function<void(int)> reroll_for(const std::string& item_id, const std::string& slot);
    // An empty id rerolls the piece worn in `slot`; idx counts from 0.
    void reroll(const std::string& item_id, const std::string& slot, int idx);
    void equip(const std::string& item_id);
    bool can_unequip() const { return true; }
    void unequip(const std::string& slot);
    // Why the skill book cannot be read now; empty when it can.
    std::string book_read_block(const ItemRecord& item) const;
    void read_book(const std::string& item_id);
    bool can_salvage() const { return true; }
    void salvage(const std::string& item_id);

    // ---- settings store (ui_manager_settings.cpp) ----
    eng::Json settings;
    void save_settings();
    void set_setting(const std::string& key, const eng::Json& value);
    void set_gfx_preset(const std::string& id);
    void set_gfx_option(const std::string& key, const eng::Json& value);
    void apply_settings();
    void apply_msaa(PaperDoll* doll);
    // The canvas scale of the window layer.
    float ui_scale() const { return scale().x; }

    // Internal state, read by tests.
    int saves = 0;
    std::string _test_id;
    double _test_timer = -1.0;
    std::string _look;
    std::int64_t _last_back = -10000;
    bool _applied_once = false;
    bool _pinned = false;

    void _ready() override;
    void _process(double delta) override;

  private:
    void on_window_closed(const std::string& id);
    void on_brought_to_front(const std::string& id);
    void update_backdrop();
    void layout();
    void watch_look();
    void test_open();
    void first_apply();
    // The online world that item requests go through (null offline).
    NetWorld* online_world() const;

    std::vector<std::string> _stack; // open windows, bottom first
};

} // namespace tol
