// UIManager: the window registry, the stack and backdrop, hotkeys, Escape and
// back requests, the look signature and the --open= test hook.
#include "ui/ui_manager.hpp"

#include <algorithm>
#include <cstdlib>

#include "audio/sound.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/app_events.hpp"
#include "engine/os/os.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/tab_bar.hpp"
#include "figures/paper_doll.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "net/player_menu.hpp"
#include "net/report_dialog.hpp"
#include "rules/class_data.hpp"
#include "rules/inventory.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/menu_bar.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_demo.hpp"
#include "ui/ui_settings.hpp"
#include "ui/ui_theme.hpp"
#include "ui/ui_window.hpp"
#include "windows/window_factory.hpp"

namespace tol {

// Only ids in this list are ever built by get_window_node(), and test_open() checks against it
// too, so a new window must be added here as well as to the factory.
const std::vector<std::string> UIManager::WINDOWS{
    "character", "bag",   "forge",   "skills",     "quests",   "pets", "mounts",  "shop",
    "events",    "vip",   "pass",    "milestones", "settings", "chat", "market",  "daily",
    "event",     "arena", "revenge", "pvpshop",    "potions",  "help", "channels"};

// Each id must also be in WINDOWS; otherwise the key would count as handled while nothing opens.
// Escape is dealt with before this table is read.
const std::map<eng::Key, std::string> UIManager::HOTKEYS{
    {eng::Key::C, "character"}, {eng::Key::B, "bag"},
    {eng::Key::F, "forge"},     {eng::Key::K, "skills"},
    {eng::Key::J, "quests"},    {eng::Key::P, "pets"},
    {eng::Key::N, "mounts"},    {eng::Key::U, "shop"},
    {eng::Key::O, "settings"},  {eng::Key::Y, "market"},
    {eng::Key::L, "daily"},     {eng::Key::G, "event"},
    {eng::Key::X, "arena"},     {eng::Key::APOSTROPHE, "revenge"},
    {eng::Key::I, "channels"}};

// Can be replaced by another factory; while it is empty, no new window is made.
UIManager::WindowFactory UIManager::window_factory = make_game_window;

UIManager::UIManager() : eng::CanvasLayer("UIManager") {
    set_layer(LAYER);
}

UIManager::~UIManager() = default;

// The root comes first because all the rest hangs under it. `game` has to be set before this runs,
// or the inventory signal is never connected.
void UIManager::_ready() {
    auto r = std::make_unique<eng::Control>("Root");
    r->set_theme(UITheme::get_theme());
    // The root spans the whole view, so it must let the pointer through to the game below.
    r->set_mouse_filter(eng::MouseFilter::IGNORE);
    root = add_child(std::move(r));

    auto b = std::make_unique<eng::ColorRect>(UITheme::BACKDROP, "Backdrop");
    // While shown, the backdrop keeps clicks beside a big window from reaching the game.
    b->set_mouse_filter(eng::MouseFilter::STOP);
    b->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    b->add_to_group("ui_block");
    b->hide();
    b->gui_input.connect(this, [this](eng::InputEvent& e) {
        auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e);
        // Only the press counts; acting on the release too would close two layers with one click.
        if (!mb || !mb->pressed) return;
        close_top();
        if (backdrop) backdrop->accept_event();
    });
    backdrop = root->add_child(std::move(b));
    menu_bar = root->add<MenuBar>();
    menu_bar->ui = this;

    auto tip = std::make_unique<ItemTooltip>();
    tip->hide();
    tip->add_to_group("ui_block");
    // A tooltip whose control went away before placement must not linger
    // as an invisible rectangle that swallows taps and the next Escape.
    tip->on_target_lost = [this] { hide_tooltip(true); };
    tooltip = root->add_child(std::move(tip));

    if (game && game->inventory) game->inventory->changed.connect(this, [this] { inventory_changed.emit(); });

    settings = UiSettings::load();
    const std::vector<std::string> args = Launch::args();
    // Applied after loading, so the command line wins over the saved settings.
    UiSettings::apply_overrides(settings, args);
    for (const std::string& a : args)
        if (a.rfind("--open=", 0) == 0) {
            _test_id = a.substr(7);
            // Starts the countdown in _process(). With several --open= arguments the last one
            // wins.
            _test_timer = TEST_OPEN_DELAY;
        }

    if (eng::SceneTree* t = tree()) {
        // Before the first application (at the end of this frame) there is nothing to redo.
        eng::Gui::of(t)->viewport_resized.connect(this, [this](glm::vec2) {
            if (_applied_once) apply_settings();
        });
        t->call_deferred(this, [this] { first_apply(); });
    }
    eng::AppEvents::go_back().connect(this, [this] { back_request(); });
    layout();
    // Names and icons follow the hero from the start (forge messages read them).
    watch_look();
}

// Builds a window on first demand and keeps it in `windows` from then on, closed or not. Null
// means an unknown id, no root yet, or a factory that made nothing.
UiWindow* UIManager::get_window_node(const std::string& id) {
    if (auto it = windows.find(id); it != windows.end()) return it->second;
    if (std::find(WINDOWS.begin(), WINDOWS.end(), id) == WINDOWS.end() || !root || !window_factory)
        return nullptr;
    std::unique_ptr<UiWindow> w = window_factory(id);
    if (!w) return nullptr;
    // These fields are set before add_child(), so the window already has them when it enters the
    // tree.
    w->ui = this;
    w->game = game;
    w->window_id = id;
    w->set_name(id);
    UiWindow* raw = root->add_child(std::move(w));
    // Connected once, at creation. These handlers keep the stack right even when a window closes
    // or comes forward without the manager asking.
    raw->closed.connect(this, [this, id] { on_window_closed(id); });
    raw->brought_to_front.connect(this, [this, id] { on_brought_to_front(id); });
    windows[id] = raw;
    return raw;
}

bool UIManager::is_open(const std::string& id) const {
    auto it = windows.find(id);
    return it != windows.end() && it->second->is_open;
}

// True where there is room for just one big window: on touch screens, or when the root is narrower
// than NARROW in interface units.
bool UIManager::exclusive() const {
    return eng::OS::is_touchscreen() || (root && root->size().x < NARROW);
}

// Also works on a window that is already open: it moves to the top of the stack without a second
// sound.
void UIManager::open(const std::string& id) {
    UiWindow* w = get_window_node(id);
    if (!w) return;
    hide_tooltip(true);
    // Other big windows give way to this one; small ones stay open.
    if (w->big && exclusive()) {
        // The close handler edits the stack, so walk a copy.
        const std::vector<std::string> open_now = _stack;
        for (const std::string& other : open_now)
            if (other != id)
                if (UiWindow* o = windows.count(other) ? windows[other] : nullptr; o && o->big)
                    o->close_window();
    }
    if (hud && hud->player_menu) hud->player_menu->hide();
    // Has to be checked before open_window(), after which the window would count as open.
    if (!w->is_open)
        if (Sound* s = Sound::get()) s->ui("open");
    w->open_window();
    // Removing the id before adding it keeps each window on the stack once, with the newest last.
    _stack.erase(std::remove(_stack.begin(), _stack.end(), id), _stack.end());
    _stack.push_back(id);
    update_backdrop();
    if (menu_bar) menu_bar->queue_redraw();
}

void UIManager::close(const std::string& id) {
    auto it = windows.find(id);
    if (it == windows.end() || !it->second->is_open) return;
    if (Sound* s = Sound::get()) s->ui("close");
    // The stack, tooltip and backdrop are not touched here: the window's closed signal leads to
    // on_window_closed(), which updates them.
    it->second->close_window();
}

void UIManager::toggle(const std::string& id) {
    if (is_open(id))
        close(id);
    else
        open(id);
}

// Takes away one layer per call: the tooltip, then the player menu, then the report dialog, then
// the newest window. False means nothing was showing, which back_request() reads as a wish to
// quit.
bool UIManager::close_top() {
    if (tooltip && tooltip->is_visible()) {
        hide_tooltip(true);
        return true;
    }
    for (eng::Control* panel : {static_cast<eng::Control*>(hud ? hud->player_menu : nullptr),
                                static_cast<eng::Control*>(hud ? hud->report_dialog : nullptr)})
        if (panel && panel->is_visible()) {
            panel->hide();
            return true;
        }
    if (_stack.empty()) return false;
    close(_stack.back());
    return true;
}

void UIManager::close_all() {
    // Each close edits the stack through on_window_closed(), so the loop needs a copy.
    const std::vector<std::string> open_now = _stack;
    for (const std::string& id : open_now)
        close(id);
}

// Returns whether the key was used. Escape with nothing to close gives false and is left to
// others.
bool UIManager::handle_hotkey(eng::Key key) {
    if (key == eng::Key::ESCAPE) return close_top();
    auto it = HOTKEYS.find(key);
    if (it == HOTKEYS.end()) return false;
    toggle(it->second);
    return true;
}

void UIManager::back_request() {
    if (close_top()) return;
    const std::int64_t now = std::int64_t(eng::Clock::ticks_msec());
    // Compares with the last back press that found nothing to close; a press that closed something
    // returned earlier and does not count toward quitting.
    if (now - _last_back < BACK_QUIT_MS) {
        eng::log("[ui] back pressed twice: quitting");
        if (eng::SceneTree* t = tree()) t->quit(0);
        return;
    }
    _last_back = now;
    if (Fx* fx = Fx::get()) fx->message("Press back again to quit", UITheme::TEXT_DIM);
}

bool UIManager::is_online() const {
    return game && game->online && game->net_world;
}

// Any node is kept as `net`, but only a NetWorld passes its bag changes on to inventory_changed.
void UIManager::attach_net(eng::Node* n) {
    net = n;
    if (auto* nw = dynamic_cast<NetWorld*>(n))
        nw->bag_changed.connect(this, [this] { inventory_changed.emit(); });
}

void UIManager::detach_net() {
    net.reset();
    // Lets listeners read the inventory again now that the network world is gone.
    inventory_changed.emit();
}

// Closed windows are included, since they stay in `windows` for reuse.
std::vector<UiWindow*> UIManager::created_windows() const {
    std::vector<UiWindow*> out;
    for (const auto& [id, w] : windows)
        out.push_back(w);
    return out;
}

void UIManager::on_window_closed(const std::string& id) {
    _stack.erase(std::remove(_stack.begin(), _stack.end(), id), _stack.end());
    hide_tooltip(true);
    update_backdrop();
    if (menu_bar) menu_bar->queue_redraw();
}

// Moves an id that is already on the stack to its end, so that Escape closes the window in front;
// adding ids is left to open().
void UIManager::on_brought_to_front(const std::string& id) {
    auto it = std::find(_stack.begin(), _stack.end(), id);
    if (it != _stack.end()) {
        _stack.erase(it);
        _stack.push_back(id);
    }
    // The window has just come forward and would otherwise cover the tooltip.
    if (tooltip && tooltip->is_visible()) tooltip->raise_to_front();
}

// Shows the backdrop while at least one big window is on the stack, then rebuilds the drawing
// order. With "bag" and then "chat" open it becomes backdrop, bag, chat, tooltip, with the menu
// bar below them all.
void UIManager::update_backdrop() {
    if (!backdrop) return;
    bool any_big = false;
    for (const std::string& id : _stack)
        if (windows.count(id) && windows[id]->big) any_big = true;
    backdrop->set_visible(any_big);
    if (!any_big) return;
    backdrop->raise_to_front();
    // Small windows are raised as well, or the backdrop would cover them and take their clicks.
    for (const std::string& id : _stack)
        if (windows.count(id)) windows[id]->raise_to_front();
    if (tooltip) tooltip->raise_to_front();
}

// Shows an item, or a plain message when the record is empty or no object. Content is set before
// show_near(), so the tooltip is placed with what it is going to show.
void UIManager::show_tooltip(const ItemRecord& item, eng::Control* near, const ItemRecord& compare,
                             const std::vector<TooltipAction>& actions, bool equipped, bool pinned,
                             const std::string& empty_text, bool over,
                             const std::function<void(int)>& reroll) {
    if (!tooltip) return;
    // A passing tooltip may not replace a pinned one that is still visible; another pinned one
    // may.
    if (!pinned && _pinned && tooltip->is_visible()) return;
    _pinned = pinned;
    if (!item.is_object() || item.empty())
        tooltip->set_message(empty_text.empty() ? "Empty slot" : empty_text, actions);
    else
        tooltip->set_item(item, compare, actions, equipped, reroll, stone_count());
    tooltip->raise_to_front();
    tooltip->show_near(near, over);
}

// Without `force` a pinned tooltip stays. A hide that goes through also clears the pin, so the
// next passing tooltip is not held back.
void UIManager::hide_tooltip(bool force) {
    if (!tooltip || !(force || !_pinned)) return;
    tooltip->hide();
    _pinned = false;
}

void UIManager::layout() {
    if (!root) return;
    const glm::vec2 s = scale();
    // Turns the canvas size into interface units: 1920 wide at scale 1.5 gives 1280. The lower
    // bound prevents a division by zero.
    const glm::vec2 view = eng::CanvasView::size() / glm::max(s, glm::vec2(1e-6f));
    root->set_position(glm::vec2(0.0f));
    root->set_size(view);
    if (menu_bar) menu_bar->place(view);
    for (const auto& [id, w] : windows) {
        // Hidden windows are left as they are.
        if (!w->is_visible()) continue;
        w->reset_size();
        // A window the player has moved keeps its place as far as the new view allows; the others
        // are centred again. Both need the size set just before.
        if (w->dragged)
            w->clamp_to_parent();
        else
            w->center();
    }
}

void UIManager::_process(double delta) {
    // A negative timer means that no test window is waiting.
    if (_test_timer >= 0.0) {
        _test_timer -= delta;
        if (_test_timer <= 0.0) {
            // Switched off before the call, so test_open() runs once.
            _test_timer = -1.0;
            test_open();
        }
    }
    watch_look();
}

// Runs every frame but does its work only when the signature differs from the last one. What is
// shown of the hero must be part of the signature, or a change to it goes unnoticed here.
void UIManager::watch_look() {
    Hero* hero = game ? game->player.get() : nullptr;
    if (!hero) return;
    PaperDoll* doll = hero->doll.get();
    // Without a doll the bars stand for its empty fields; the credits and class are added in
    // either case.
    std::string sig = doll ? doll->race + "|" + eng::json_dump(doll->gear) + "|" +
                                 (doll->show_helmet ? "1" : "0") + "|" + std::to_string(doll->weapon_tier) +
                                 "|" + std::to_string(doll->forge)
                           : std::string("|||");
    // The class is part of the look too: a class change alone must rename the weapon.
    sig += "|" + std::to_string(game->credits) + "|" + hero->cls;
    if (sig == _look) return;
    _look = sig;
    const eng::Json& def = ClassData::get_class_def(hero->cls);
    // The race, weapon family and weapon name are set before the signal below, so listeners that
    // redraw at once find the new ones. Without a doll the last race stays.
    if (doll) PaintedIcons::view_race = doll->race;
    PaintedIcons::view_weapon = eng::jstr(def, "weapon");
    UITheme::weapon_name = eng::jstr(def, "weapon_name", "Weapon");
    // Only offline; when online, the maximum is not worked out here.
    if (!is_online()) hero->refresh_max_hp();
    inventory_changed.emit();
}

void UIManager::test_open() {
    eng::log("[ui] --open=", _test_id);
    const std::vector<std::string> args = Launch::args();
    Hero* hero = game ? game->player.get() : nullptr;
    for (const std::string& a : args) {
        if (a.rfind("--forge-level=", 0) != 0) continue;
        char* end = nullptr;
        // 14 is the length of "--forge-level=". The value must be a whole number to its end: "7"
        // is taken, "7x" and an empty value are skipped, and 20 is held to 12.
        const long v = std::strtol(a.c_str() + 14, &end, 10);
        if (end == a.c_str() + 14 || *end) continue;
        if (PaperDoll* doll = hero ? hero->doll.get() : nullptr) {
            doll->forge = std::clamp(int(v), 0, 12);
            doll->refresh();
        }
    }
    if (std::find(WINDOWS.begin(), WINDOWS.end(), _test_id) == WINDOWS.end()) {
        if (_test_id == "trade" || _test_id == "player" || _test_id == "report")
            UIDemo::show_social(this, _test_id);
        // Ids outside WINDOWS stop here, whether or not they named a demo panel.
        return;
    }
    // Opened before the tab and selection steps below, which act on the window now showing.
    open(_test_id);
    UiWindow* w = get_window_node(_test_id);
    for (const std::string& a : args) {
        if (a.rfind("--tab=", 0) != 0 || !w || !w->tabs) continue;
        char* end = nullptr;
        const long v = std::strtol(a.c_str() + 6, &end, 10);
        // 6 is the length of "--tab=". The index is passed on without a range check here.
        if (end != a.c_str() + 6 && !*end) w->tabs->set_current_tab(int(v));
    }
    if (w && _test_id == "bag") w->select_first();
    if (w && _test_id == "character") w->demo_tooltip();
}

} // namespace tol
