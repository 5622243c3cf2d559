// The HUD root: construction, layout, the message and info lines, auto-cast.
#include "hud/hud.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/json.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/io/image.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "figures/paper_doll.hpp"
#include "hud/arena_hud.hpp"
#include "hud/attack_button.hpp"
#include "hud/auto_hunt_button.hpp"
#include "hud/chat_box.hpp"
#include "hud/connection_box.hpp"
#include "hud/hero_bar.hpp"
#include "hud/hud_relayout.hpp"
#include "hud/joystick.hpp"
#include "hud/mount_button.hpp"
#include "hud/party_frame.hpp"
#include "hud/party_popup.hpp"
#include "hud/pet_portrait.hpp"
#include "hud/potion_button.hpp"
#include "hud/skill_button.hpp"
#include "hud/target_frame.hpp"
#include "hud/taunt_button.hpp"
#include "hud/war_hud.hpp"
#include "net/net_world.hpp"
#include "net/player_menu.hpp"
#include "net/report_dialog.hpp"
#include "net/trade_panel.hpp"
#include "net/trade_popup.hpp"
#include "rules/class_data.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "world/map_builder.hpp"

namespace tol {

// Builds the play scene's widgets under one root control, places them, and links them to the game,
// the window manager and the network world. _ready() creates everything that lives as long as the
// HUD and ends with layout(), which uses those widgets without null checks. The social panels come
// and go with the connection: attach_net() builds them on the window manager's root and
// detach_net() drops them, so their pointers are tested before use. Button handlers look up the
// game's player at each press. _process() refreshes the texts and fades the message line.
const eng::Color Hud::OUTLINE{0.08f, 0.04f, 0.12f, 1.0f};

namespace {

// Two opposed arrows, 11 by 10.
std::shared_ptr<eng::Texture> page_icon() {
    // Painted on the first call and shared by later ones.
    static std::shared_ptr<eng::Texture> tex;
    if (tex) return tex;
    eng::Image img(11, 10);
    auto put = [&img](int x, int y) {
        std::uint8_t* p = img.pixel(x, y);
        p[0] = 217, p[1] = 242, p[2] = 255, p[3] = 255;
    };
    for (int x = 0; x <= 8; ++x)
        put(x, 2);
    for (int x = 2; x <= 10; ++x)
        put(x, 7);
    // The arrow heads grow from the tips at (8,2) and (2,7). At k = 2 they touch (6,0), (6,4),
    // (4,5) and (4,9), which just fits the 11 by 10 image.
    for (int k = 0; k <= 2; ++k) {
        put(8 - k, 2 - k), put(8 - k, 2 + k);
        put(2 + k, 7 - k), put(2 + k, 7 + k);
    }
    tex = eng::Texture::from_image(std::move(img), false);
    return tex;
}

} // namespace

Hud::Hud() : eng::CanvasLayer("Hud") {
    set_layer(LAYER);
}

// Makes a new box on each call, so a caller can change margins on its own copy without affecting
// other widgets.
std::shared_ptr<eng::StyleBoxFlat> Hud::_box(eng::Color bg, eng::Color border, float radius) {
    auto s = std::make_shared<eng::StyleBoxFlat>(bg);
    s->set_border_color(border);
    s->set_border_width_all(1);
    s->set_corner_radius_all(radius);
    return s;
}

// The caller owns the result until it moves it into add_child(), which hands back the plain
// pointer the HUD keeps. The click sounds on button_down, so it is heard at the touch and not at
// the release.
std::unique_ptr<eng::Button> Hud::_button(const std::string& text, eng::Color color, float font_size) {
    auto b = std::make_unique<eng::Button>(text);
    b->set_focus_mode(eng::FocusMode::NONE);
    b->add_theme_font_size_override("font_size", font_size);
    _button_look(b.get(), color);
    b->button_down.connect(b.get(), [] {
        if (Sound* s = Sound::get()) s->ui("click");
    });
    return b;
}

void Hud::_button_look(eng::Button* b, eng::Color color) {
    // Slim margins: the layout's sizes are smaller than the theme's buttons.
    auto look = [](eng::Color bg, eng::Color border) {
        auto st = _box(bg, border, 6);
        st->set_content_margin(eng::SIDE_LEFT, 4), st->set_content_margin(eng::SIDE_RIGHT, 4);
        st->set_content_margin(eng::SIDE_TOP, 1), st->set_content_margin(eng::SIDE_BOTTOM, 1);
        return st;
    };
    auto normal = look(color, color.lightened(0.4f));
    b->add_theme_stylebox_override("normal", normal);
    // A disabled button shares the normal box, so its background does not change when it is
    // switched off.
    b->add_theme_stylebox_override("disabled", normal);
    b->add_theme_stylebox_override("hover", look(color.lightened(0.15f), color.lightened(0.5f)));
    b->add_theme_stylebox_override("pressed", look(color.darkened(0.3f), color.lightened(0.4f)));
}

std::unique_ptr<eng::Label> Hud::_label(float font_size) {
    auto l = std::make_unique<eng::Label>();
    l->add_theme_font_size_override("font_size", font_size);
    l->add_theme_color_override("font_outline_color", OUTLINE);
    l->add_theme_constant_override("outline_size", 3);
    // Labels let the pointer through by default, so text lying over the play field does not
    // swallow taps.
    l->set_mouse_filter(eng::MouseFilter::IGNORE);
    return l;
}

// Divides the view by the HUD scale: a view of 1280 by 720 at scale 2 gives 640 by 360 units. The
// lower bound keeps a scale of zero from dividing by zero.
glm::vec2 Hud::hud_size() const {
    return eng::CanvasView::size() / std::max(ui_scale, 1e-6f);
}

void Hud::_ready() {
    auto r = std::make_unique<eng::Control>("Root");
    r->set_mouse_filter(eng::MouseFilter::IGNORE);
    root = add_child(std::move(r));

    // First child of the root, so the other widgets are drawn over the stick.
    joystick = root->add<Joystick>();
    hp_bar = root->add<HeroBar>();
    hp_bar->game = game;
    hp_bar->set_position({3.0f, 2.0f});

    info = root->add_child(_label(9));
    info->set_position({38.0f, 31.0f});
    // Undoes the IGNORE set by _label(); without it the line would get no taps and info_input()
    // would not run.
    info->set_mouse_filter(eng::MouseFilter::STOP);
    info->set_tooltip_text("Tap to change channel");
    info->gui_input.connect(this, [this](eng::InputEvent& e) { info_input(e); });

    pet_portrait = root->add<PetPortrait>();
    pet_portrait->hud = this;
    pet_portrait->game = game;
    pet_portrait->set_position({189.0f, 3.0f});

    msg = root->add_child(_label(12));
    msg->set_horizontal_alignment(eng::HAlignment::CENTER);
    // Starts fully transparent; show_message() makes it visible.
    msg->set_modulate(eng::Color(1, 1, 1, 0));

    build_buttons();
    build_dev_buttons();

    chat = root->add<ChatBox>();
    chat->hud = this;
    chat->game = game;
    party_frame = root->add<PartyFrame>();
    party_frame->hud = this;
    party_frame->game = game;
    party_frame->set_position({8.0f, 98.0f});
    target_frame = root->add<TargetFrame>();
    target_frame->game = game;
    target_frame->hud = this;
    war_hud = root->add<WarHud>(game);

    net_box = root->add<ConnectionBox>();
    net_box->on_retry = [this] {
        if (game) game->retry_online();
    };
    net_box->on_offline = [this] {
        if (game) game->go_offline();
    };

    auto manager = std::make_unique<UIManager>();
    manager->game = game;
    manager->hud = this;
    ui = add_child(std::move(manager));
    // The arena HUD is a child of the window manager's root, so it can only be made once the
    // manager has been added and has that root.
    if (ui->root) {
        arena_hud = ui->root->add<ArenaHud>();
        arena_hud->game = game;
        // A network world may have been attached before this point, when there was no arena HUD to
        // receive it.
        if (auto* w = dynamic_cast<NetWorld*>(net.get())) arena_hud->attach_net(w);
    }
    // build_buttons() ran before the manager existed, so these two get their pointer now.
    mount_btn->ui = ui;
    potion_btn->ui = ui;

    // Must follow all the building above, since layout() dereferences the widgets directly. Later
    // calls come from viewport resizes.
    layout();
    if (eng::SceneTree* t = tree())
        eng::Gui::of(t)->viewport_resized.connect(this, [this](glm::vec2) { layout(); });
}

void Hud::build_buttons() {
    Hero* hero = game ? game->player.get() : nullptr;
    for (int i = 0; i < 6; ++i) {
        SkillButton* b = root->add<SkillButton>();
        b->player = hero;
        b->index = i;
        b->key_hint = std::to_string(i + 1);
        b->pressed.connect(this, [this, b, i] {
            // A press that was part of a swipe is used up here, so swiping up to toggle auto-cast
            // does not also cast the skill.
            if (b->take_swipe()) return;
            // use_skill() counts slots from 1, while index and toggle_auto() count from 0.
            if (Hero* p = game ? game->player.get() : nullptr) p->use_skill(i + 1);
        });
        b->swiped_up.connect(this, [this, i] { toggle_auto(i); });
        skill_btns.push_back(b);
    }
    skill_btn = skill_btns.front();
    attack_btn = root->add<AttackButton>();
    attack_btn->player = hero;
    attack_btn->pressed.connect(this, [this] {
        if (Hero* p = game ? game->player.get() : nullptr) p->attack_press();
    });
    mount_btn = root->add<MountButton>();
    mount_btn->player = hero;
    auto_btn = root->add<AutoHuntButton>();
    auto_btn->player = hero;
    taunt_btn = root->add<TauntButton>();
    taunt_btn->game = game;
    potion_btn = root->add<PotionButton>();
    potion_btn->player = hero;
    potion_btn->game = game;

    page_btn = root->add_child(_button("1/2", eng::Color::from_hex("2a3a5a"), 8));
    page_btn->set_icon(page_icon());
    page_btn->set_tooltip_text("Switch skill page");
    page_btn->pressed.connect(this, [this] {
        if (Hero* p = game ? game->player.get() : nullptr) p->flip_page();
    });
}

// The four buttons are made even without the launch flag and only hidden, because layout() and
// _process() use them unconditionally.
void Hud::build_dev_buttons() {
    bool visible = false;
    for (const std::string& a : Launch::args())
        visible = visible || a == "--devbuttons";
    // Takes a Game member function, so one handler serves all four buttons and calls whichever
    // action it was given.
    auto make = [this, visible](const char* text, const char* hex, void (Game::*act)()) {
        eng::Button* b = root->add_child(_button(text, eng::Color::from_hex(hex), 9));
        b->set_visible(visible);
        b->pressed.connect(this, [this, act] {
            if (game) (game->*act)();
        });
        return b;
    };
    forge_btn = make("FORGE", "c9733a", &Game::forge_weapon);
    helm_btn = make("HELM", "4f5b70", &Game::toggle_helmet);
    race_btn = make("RACE", "6b3fa0", &Game::cycle_race);
    class_btn = make("CLASS", "2a6fdb", &Game::cycle_class);
}

void Hud::layout() {
    // Before _ready() there is nothing to place; set_ui_scale() may be called that early and its
    // scale is then picked up by the first layout.
    if (!root) return;
    const glm::vec2 s = hud_size();
    const float W = s.x, H = s.y;
    root->set_position({0.0f, 0.0f});
    root->set_size(s);
    joystick->set_position({0.0f, 0.0f});
    joystick->set_size(s);
    msg->set_position({0.0f, 44.0f});
    // As wide as the HUD, so the label's centred text ends up in the middle of the screen.
    msg->set_size({W, msg->get_combined_minimum_size().y});
    attack_btn->set_rect({W - 56.0f, H - 56.0f, 46.0f, 46.0f});
    mount_btn->set_rect({W - 48.0f, H - 94.0f, 30.0f, 30.0f});
    auto_btn->set_rect({W - 86.0f, H - 94.0f, 30.0f, 30.0f});
    taunt_btn->set_rect({W - 88.0f, H - 136.0f, 34.0f, 34.0f});
    potion_btn->set_rect({W - 124.0f, H - 94.0f, 30.0f, 30.0f});
    float x = W - 56.0f;
    // Runs from right to left, starting at the attack button's left edge. The first slot lands at
    // W - 56 - 8 - 28 = W - 92, the next at W - 126, and the sixth, which is 33 wide, at W - 267.
    // Subtracting the size from H - 10 lines up all the bottom edges.
    for (int k = 0; k < int(skill_btns.size()); ++k) {
        const float sz = k < 5 ? 28.0f : 33.0f;
        x -= (k == 0 ? 8.0f : SLOT_GAP) + sz;
        skill_btns[k]->set_rect({x, H - 10.0f - sz, sz, sz});
    }
    // Left edge of the last skill button. The page button sits above it and the chat must end 8
    // units before it.
    const float x5 = x;
    page_btn->set_rect({x5 - 3.0f, H - 66.0f, 40.0f, 16.0f});
    const float dev_y[4] = {46.0f, 68.0f, 90.0f, 112.0f};
    eng::Button* dev[4] = {race_btn, helm_btn, forge_btn, class_btn};
    for (int i = 0; i < 4; ++i)
        dev[i]->set_rect({W - 62.0f, dev_y[i], 54.0f, 18.0f});
    war_hud->set_position({std::floor((W - WarHud::W) / 2.0f), 6.0f});
    chat->place(s, x5 - 8.0f);
    // Pulls the chat left if it would run under the skill row. With W = 640, x5 is 373, so a chat
    // 200 wide may start at 165 at most. The outer max wins on narrow screens and keeps a margin
    // of 4 on the left.
    chat->set_position({std::max(4.0f, std::min(chat->position().x, std::floor(x5 - 8.0f - chat->size().x))),
                        chat->position().y});
    // Shrinks the box to its present content before measuring; a size left from a longer text
    // would put it off centre.
    net_box->reset_size();
    const glm::vec2 nb = net_box->size();
    net_box->set_position({std::floor((W - nb.x) / 2.0f), std::floor((H - nb.y) / 2.0f)});
    // The social panels are children of the window manager's root, so they are placed by its size
    // and not by the HUD's.
    if (ui && ui->root) layout_social(ui->root->size());
    // Comes last, so widgets that place themselves around the others see final positions.
    if (eng::SceneTree* t = tree())
        for (eng::Node* n : t->get_nodes_in_group("hud_relayout"))
            if (auto* r = dynamic_cast<HudRelayout*>(n)) r->relayout();
}

void Hud::set_ui_scale(float sc) {
    // Set before layout(), which works out the HUD's size from it.
    ui_scale = sc;
    set_scale({sc, sc});
    layout();
}

void Hud::toggle_bag() {
    if (ui) ui->toggle("bag");
}

// Flips auto-cast for the skill in a bar slot, counted from 0, and announces the new state. Empty
// slots and passive skills are ignored without a message. With save off the hero changes but the
// stored settings do not.
void Hud::toggle_auto(int slot, bool save) {
    Hero* h = game ? game->player.get() : nullptr;
    if (!h) return;
    const eng::Json sk = h->bar_skill(slot);
    if (!sk.is_object() || sk.empty() || ClassData::is_passive(sk)) return;
    const std::string id = eng::jstr(sk, "id", "");
    const bool on = h->toggle_auto_cast(id);
    if (Sound* s = Sound::get()) s->ui("click");
    const std::string nm = eng::jstr(sk, "name", id);
    if (on)
        show_message(eng::format("Auto-cast ON: %s", nm.c_str()), eng::Color::from_hex("6dffb0"), false);
    else
        show_message(eng::format("Auto-cast off: %s", nm.c_str()), eng::Color(0.8f, 0.8f, 0.9f), false);
    if (ui && save) {
        // The setting is rebuilt from the hero's whole set, so a skill just switched off
        // disappears from it. With nothing on auto-cast an empty object is stored.
        eng::Json ac = eng::Json::object();
        for (const std::string& key : h->auto_cast)
            ac[key] = true;
        ui->set_setting("auto_cast", ac);
        ui->save_settings();
    }
}

// Replaces whatever message is showing and restarts its time; messages are not queued.
void Hud::show_message(const std::string& text, eng::Color color, bool big) {
    if (!msg) return;
    msg->set_text(text);
    msg->add_theme_color_override("font_color", color);
    msg->add_theme_font_size_override("font_size", big ? 16.0f : 11.0f);
    msg->set_modulate(eng::Color(1, 1, 1, 1));
    _msg_left = big ? MESSAGE_TIME_BIG : MESSAGE_TIME;
    _msg_big = big;
    // Measured again because the line's height depends on the text and on the font size just
    // chosen.
    if (root) msg->set_size({root->size().x, msg->get_combined_minimum_size().y});
}

std::string Hud::place_text() const {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    if (n && n->is_online()) return n->zone_text();
    if (game && game->map) return eng::title_case(game->map->map_id);
    return "Zyrath-4";
}

// Reacts to a left mouse press or a touch press and ignores releases, so one tap asks for the
// window once. Channels belong to the server, so offline taps do nothing.
void Hud::info_input(eng::InputEvent& e) {
    bool press = false;
    if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e))
        press = mb->pressed && mb->button == eng::MOUSE_LEFT;
    if (auto* t = dynamic_cast<eng::InputEventScreenTouch*>(&e)) press = t->pressed;
    if (!press) return;
    NetWorld* n = game ? game->net_world.get() : nullptr;
    if (ui && n && n->is_online()) ui->open("channels");
}

void Hud::_process(double delta) {
    Hero* h = game ? game->player.get() : nullptr;
    if (!game || !h) return;
    info->set_text(eng::format("%s     Credits %lld", place_text().c_str(), game->credits));
    // Pages are counted from 0 inside and from 1 on the button.
    page_btn->set_text(eng::format("%d/2", h->page + 1));
    std::string cname = eng::jstr(h->cdef, "name", "");
    if (cname.empty()) cname = "CLASS";
    class_btn->set_text(eng::to_upper(cname));
    const int forge = game->forge_of("weapon");
    // Below 12 the button shows the price of the next step; from 12 on there is no next step to
    // price.
    forge_btn->set_text(forge < 12 ? eng::format("FORGE %lld", game->forge_cost()) : std::string("MAX +12"));
    if (_msg_left > 0.0) {
        _msg_left -= delta;
        // Opacity stays full until FADE is left, then falls in a straight line: with 0.25 left of
        // 0.5 it is 0.5. The frame that takes the timer to zero or below still writes 0, so the
        // message ends invisible and later frames can skip this block.
        msg->set_modulate(eng::Color(1, 1, 1, float(std::clamp(_msg_left / FADE, 0.0, 1.0))));
    }
}

void Hud::attach_net(eng::Node* n) {
    // Set before build_social(), because the handlers connected there compare their world with
    // this field.
    net = n;
    if (ui) ui->attach_net(n);
    if (arena_hud) arena_hud->attach_net(dynamic_cast<NetWorld*>(n));
    build_social(n);
}

void Hud::build_social(eng::Node* n) {
    auto* w = dynamic_cast<NetWorld*>(n);
    if (ui && ui->root) {
        // Queued rather than immediate, so several panels changing visibility in one frame cost a
        // single layout.
        auto relayout = [this] { queue_layout(); };
        player_menu = ui->root->add<PlayerMenu>();
        player_menu->hud = this;
        player_menu->set_net(n);
        player_menu->visibility_changed.connect(this, relayout);
        report_dialog = ui->root->add<ReportDialog>();
        report_dialog->hud = this;
        report_dialog->set_net(n);
        trade_panel = ui->root->add<TradePanel>();
        trade_panel->hud = this;
        trade_panel->set_net(n);
        trade_panel->build();
        trade_panel->visibility_changed.connect(this, relayout);
        // Checked after build(), the step that prepares the panel, so that a popup is connected
        // only if there is one.
        if (trade_panel->popup) trade_panel->popup->visibility_changed.connect(this, relayout);
        party_popup = ui->root->add<PartyPopup>();
        party_popup->net = w;
        party_popup->visibility_changed.connect(this, relayout);
    }
    // A detached world's later records are not ours any more.
    if (w) {
        w->party_changed.connect(this, [this, w](const eng::Json& p) {
            // Compares pointers only: a signal from a world other than the attached one is dropped
            // before it touches the HUD. The two handlers below follow the same rule.
            if (net.get() == w && party_frame) party_frame->set_party(p);
        });
        w->party_invited.connect(this, [this, w](const std::string&, const std::string& name) {
            if (net.get() == w) on_party_invited(name);
        });
        w->player_picked.connect(this, [this, w](const std::string& uid, const std::string& name) {
            if (net.get() == w) open_player_menu(uid, name);
        });
    }
    layout();
}

// Outside a scene tree there is nothing to defer to, so the layout runs at once.
void Hud::queue_layout() {
    eng::SceneTree* t = tree();
    if (!t) return layout();
    if (_layout_queued) return;
    _layout_queued = true;
    t->call_deferred(this, [this] {
        // Cleared before the layout, so a request made while it runs can queue another one instead
        // of being lost.
        _layout_queued = false;
        layout();
    });
}

void Hud::on_party_invited(const std::string& from_name) {
    if (!party_popup) return;
    party_popup->invite(from_name);
    if (Sound* s = Sound::get()) s->ui("notify");
    // The popup's title is read after invite(), so the chat line repeats the words shown on the
    // popup.
    if (chat) chat->add_system(party_popup->title()->text(), UITheme::ACCENT);
    const std::vector<std::string> args = Launch::args();
    if (std::ranges::find(args, std::string("--autoaccept")) != args.end()) party_popup->answer(true);
    layout();
}

void Hud::layout_social(glm::vec2 s) {
    auto centre = [s](eng::Control* c) {
        // Each panel is shrunk to its content first, then placed on whole units: 641 wide with a
        // panel of 200 gives 220, not 220.5.
        c->reset_size();
        c->set_position(glm::floor((s - c->size()) / 2.0f));
    };
    if (trade_panel) {
        if (trade_panel->dragged) {
            trade_panel->reset_size();
            // A panel the player has moved keeps its place but is held on screen. In a width of
            // 640, a panel of 200 may lie between 0 and 440. One wider than the screen would give
            // a negative upper limit, so the limit is raised to 0 and the panel sticks to the left
            // edge; height works the same way.
            trade_panel->set_position(glm::clamp(trade_panel->position(), glm::vec2(0.0f),
                                                 glm::max(s - trade_panel->size(), glm::vec2(0.0f))));
        } else {
            centre(trade_panel);
        }
    }
    if (player_menu) centre(player_menu);
    if (TradePopup* p = trade_panel ? trade_panel->popup : nullptr) {
        centre(p);
        // Keeps the centred x and replaces only y, so the popup hangs near the top.
        p->set_position({p->position().x, 60.0f});
    }
    if (party_popup) {
        party_popup->reset_size();
        party_popup->set_position({std::floor((s.x - party_popup->size().x) / 2.0f), 104.0f});
    }
}

void Hud::detach_net() {
    // Emptied first: from here on the signal handlers of the old world no longer match and do
    // nothing.
    net.reset();
    // Freed at the end of the frame; the fields are empty at once.
    auto drop = [](auto*& panel) {
        if (!panel) return;
        panel->queue_free();
        panel = nullptr;
    };
    // The popup is reached through the trade panel, so it has to go before that pointer is
    // cleared.
    if (trade_panel) drop(trade_panel->popup);
    drop(trade_panel);
    drop(player_menu);
    drop(report_dialog);
    drop(party_popup);
    // The party frame outlives the connection; an empty record replaces the old party.
    if (party_frame) party_frame->set_party(eng::Json::object());
    if (ui) ui->detach_net();
    if (arena_hud) arena_hud->detach_net();
}

void Hud::open_report(const std::string& uid, const std::string& display_name) {
    // The dialog exists only between build_social() and detach_net(), so a null pointer stands for
    // being offline, and the player is told so in the chat.
    if (!report_dialog) {
        if (chat) chat->add_system("Reports need the server (offline)");
        return;
    }
    if (ui) ui->close_all();
    report_dialog->open(uid, display_name);
}

void Hud::open_player_menu(const std::string& uid, const std::string& display_name) {
    if (!player_menu) return;
    // Open windows are closed first so that the menu does not share the screen with them.
    if (ui) ui->close_all();
    player_menu->open(uid, display_name);
    player_menu->raise_to_front();
    // Reopened while shown, it may have changed size without a visibility change.
    queue_layout();
}

void Hud::show_net_status(const std::string& text, bool is_error) {
    if (!net_box) return;
    // Windows draw above the HUD and would hide the error's buttons.
    if (is_error && ui) ui->close_all();
    net_box->show_status(text, is_error);
    // The new text or the error buttons can change the box's size, so it is centred again.
    layout();
}

void Hud::hide_net_status() {
    if (net_box) net_box->hide_status();
}

} // namespace tol
