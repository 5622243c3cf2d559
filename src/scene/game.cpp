// Game: assembly, options, frame loop, hotkeys and the online/offline switch.
#include "scene/game.hpp"

#include <cmath>
#include <cstdlib>

#include "audio/sound.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "engine/render/render.hpp"
#include "hud/hud.hpp"
#include "hud/joystick.hpp"
#include "hud/potion_button.hpp"
#include "hud/taunt_button.hpp"
#include "net/account.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "rules/inventory.hpp"
#include "scene/arg_list.hpp"
#include "scene/cam_zoom.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/window_shot.hpp"
#include "hud/chat_box.hpp"
#include "hud/minimap.hpp"
#include "scene/npc.hpp"
#include "scene/npc_talk.hpp"
#include "figures/paper_doll.hpp"
#include "hud/radar.hpp"
#include "ui/ui_manager.hpp"
#include "world/map_builder.hpp"
#include "world/route_planner.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

using eng::starts_with;

const eng::Color MESSAGE_CYAN = eng::Color::from_hex("7ef9ff");

// A number option's value; false (with a warning) when it is not a number.
bool read_number(const std::string& arg, const std::string& value, double& out) {
    // The whole text must be a finite number: "", "3x" and "inf" are all refused. On false, out
    // keeps its earlier value, so callers must test the result.
    const char* s = value.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (value.empty() || end == s || *end != '\0' || !std::isfinite(v)) {
        eng::warn("Ignoring ", arg, ": not a number");
        return false;
    }
    out = v;
    return true;
}

// The range is checked before the cast, because casting a double that doesn't fit an int is
// undefined. 1e12 gives hi, and 2.9 is cut to 2.
int clamp_int(double v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

} // namespace

Game::Game() : eng::Node2D("Game"), inventory(std::make_unique<Inventory>()) {
    _stats = has_arg(Launch::args(), "--fps");
}

// Defined here, where Inventory is a complete type, as the unique_ptr that owns it needs this to
// delete it.
Game::~Game() = default;

void Game::_ready() {
    assemble();
}

// Builds the scene in order of need: ground and map, actor layer, hero, camera, HUD, Fx handles,
// then loadout and options, and last the online or offline start. Later steps use what earlier
// ones made, so moving one means checking what it reads.
void Game::assemble() {
    const std::vector<std::string> args = Launch::args();
    // The hook is static and may outlive this Game, so it captures nothing and looks the service
    // up on each call.
    PetView::puff_burst = [](glm::vec2 pos, eng::Color colour, int count, float speed) {
        if (Fx* fx = Fx::get()) fx->burst(pos, colour, count, speed);
    };

    // Seeds the shared generator only. decoration_scatter() has its own with a fixed seed, so the
    // scenery isn't affected.
    eng::rng().randomize();
    _ground_picture = eng::load_image_content("art/env/ground.png");

    // The ground, and the map when one is asked for.
    const std::string map_id = arg_value(args, "--map=");
    // In this mode view isn't set here and "--map=" is ignored, so the scene gets the scattered
    // decoration.
    if (has_arg(args, "--world2d")) {
        add_flat_2d_ground(_ground_picture);
    } else {
        World3DView::flat_ground = has_arg(args, "--flat-ground");
        World3DView* v = add<World3DView>();
        view = v;
        if (!map_id.empty()) {
            auto builder = std::make_unique<MapBuilder>();
            const std::uint64_t t0 = eng::Clock::ticks_msec();
            // The builder becomes map only when the build succeeds. After a failure map stays
            // null, and everything below treats the run as one without a map.
            if (builder->build(v, map_id)) {
                map = std::move(builder);
                if (_stats)
                    eng::log(eng::format("FPS map %s built in %d ms", map_id.c_str(),
                                         static_cast<int>(eng::Clock::ticks_msec() - t0)));
            }
        }
        // Also the fallback for a map that failed to build.
        if (!map && !_ground_picture.empty()) {
            // One picture pixel per canvas pixel.
            v->set_ground(eng::Texture3D::from_image(_ground_picture, "art/env/ground.png"),
                          eng::Rect2(-FLAT_GROUND / 2, -FLAT_GROUND / 2, FLAT_GROUND, FLAT_GROUND),
                          static_cast<float>(_ground_picture.width / World3DView::PPU));
        }
    }

    // Music and ambience by map.
    if (Sound* s = Sound::get()) {
        // Without a map both calls use "asterra".
        s->music(map ? map->map_id : "asterra");
        s->ambience(map ? map->map_id : "asterra");
    }

    // The actor layer.
    auto* w = add<eng::Node2D>("World");
    // Actors are drawn in order of their y, so one that stands lower on the screen covers those
    // behind it.
    w->set_y_sort_enabled(true);
    world = w;

    // Decoration without a map, the map's NPCs with one.
    if (!map) {
        scatter_decoration();
    } else {
        const eng::Json& npcs = eng::jget(map->layout, "npcs");
        // A layout without an "npcs" list is valid and just adds nobody.
        if (npcs.is_array())
            for (const eng::Json& spot : npcs) {
                // Placed before it enters, so it starts on its spot.
                auto made = std::make_unique<Npc>();
                made->set_position(MapBuilder::m2c(eng::jget(spot, "pos")));
                Npc* npc = w->add_child(std::move(made));
                npc->setup(spot, map->map_id);
            }
    }

    Hero* hero = w->add<Hero>(this);
    player = hero;
    if (map) {
        hero->bounds = map->bounds();
        hero->map = map.get();
        hero->set_position(map->start_position());
        // An arrival point, when there is one, replaces the map's start position set just before.
        if (auto p = arrival_point()) hero->set_position(*p);
    }

    // A smoothed camera on the hero, with the zoom controller under it.
    auto* cam = hero->add<eng::Camera2D>("Camera");
    // Smoothing makes the camera trail the hero a little instead of copying each step.
    cam->set_position_smoothing_enabled(true);
    cam->set_position_smoothing_speed(8.0f);
    cam->make_current();
    cam_zoom = cam->add<CamZoom>(this);

    auto hud_node = std::make_unique<Hud>();
    // Set before the HUD joins the tree, so that whatever runs on entry can already reach the
    // game.
    hud_node->game = this;
    Hud* h = add_child(std::move(hud_node));
    hud = h;
    hero->joystick = h->joystick;
    // The service is found through Fx::get() and isn't owned by this scene, so its handles must be
    // pointed at the new nodes at every assembly.
    if (Fx* fx = Fx::get()) {
        fx->camera = cam;
        fx->world = w;
        fx->hud = h;
    }

    if (map) {
        h->add<Minimap>(this);
        h->add<Radar>(this);
        add<NpcTalk>(this);
    }

    // The defaults come first so that options such as "--weapon=" can override them.
    default_loadout();
    run_options(args);

    // Placed again with the final race, unless --at= chose the place.
    if (map && !has_arg_prefix(args, "--at=")) {
        // The arrival point is applied last, so it wins over the war start when both exist.
        if (auto p = war_start_point()) hero->set_position(*p);
        if (auto p = arrival_point()) hero->set_position(*p);
    }

    // Must follow run_options(), which sets auto_pilot and _shot_path. on_net_failed() later uses
    // this flag to decide whether to switch to offline play without being asked.
    _unattended = hero->auto_pilot || has_arg(args, "--demo") || !_shot_path.empty();
    _offline_arg = has_arg(args, "--offline");
    // A negative delay stands for "not set", so a value from "--shot-delay=" is kept only when it
    // is 0 or more.
    if (_shot_delay < 0) _shot_delay = _offline_arg ? SHOT_DELAY_OFFLINE : SHOT_DELAY_ONLINE;

    if (_offline_arg)
        start_offline(args);
    else
        start_online(args);
}

void Game::add_flat_2d_ground(const eng::Image& picture) {
    if (picture.empty()) return;
    auto* ground = add<eng::Sprite>("Ground2D");
    ground->set_texture(eng::Texture::from_image(picture, true, true));
    ground->set_centered(true);
    // The region is FLAT_GROUND wide and high whatever the picture's own size.
    ground->set_region_enabled(true);
    ground->set_region_rect(eng::Rect2(0, 0, FLAT_GROUND, FLAT_GROUND));
}

// A fixed seed gives the same scenery on every run. The layout depends on the number and order of
// the draws, so adding or swapping one changes everything after it.
std::vector<Game::Decor> Game::decoration_scatter() {
    eng::Rng r(DECOR_SEED);
    std::vector<Decor> out;
    for (int i = 0; i < DECOR_CANDIDATES; ++i) {
        Decor d;
        d.pos.x = static_cast<float>(r.randf_range(-DECOR_RANGE, DECOR_RANGE));
        d.pos.y = static_cast<float>(r.randf_range(-DECOR_RANGE, DECOR_RANGE));
        // Keeps the area around the origin clear. A skipped candidate has used two draws and makes
        // no crystal or flip draw.
        if (glm::length(d.pos) < DECOR_CLEAR) continue;
        d.crystal = r.randf() < 0.3;
        d.flip = r.randf() < 0.5;
        out.push_back(d);
    }
    return out;
}

void Game::scatter_decoration() {
    auto crystal = eng::Texture::load("art/env/crystal.png");
    auto rock = eng::Texture::load("art/env/rock.png");
    for (const Decor& d : decoration_scatter()) {
        const auto& tex = d.crystal ? crystal : rock;
        // A picture that failed to load drops only its own kind of decoration.
        if (!tex) continue;
        auto* s = world->add<eng::Sprite>(d.crystal ? "Crystal" : "Rock");
        s->set_texture(tex);
        s->set_position(d.pos);
        // Bottom edge 1 px below the point, so y-sorting places it among the actors.
        s->set_offset(glm::vec2(0.0f, -(tex->height() / 2.0f - 1.0f)));
        s->set_flip_h(d.flip);
    }
}

// Applies the options in list order, so a repeated one takes its last usable value. Texts that
// match nothing are passed over, as other code reads options from the same list.
void Game::run_options(const std::vector<std::string>& args) {
    Hero* hero = player.get();
    PaperDoll* doll = hero ? hero->doll.get() : nullptr;
    // "--weapon-tier=", "--forge=" and "--forge-armor=" count only after "--offline" has been
    // seen, so "--forge=5 --offline" leaves the forge level alone.
    bool offline_seen = false;
    double num = 0;
    auto value_of = [](const std::string& a, std::string_view prefix) { return a.substr(prefix.size()); };

    for (const std::string& a : args) {
        if (starts_with(a, "--shot-delay=")) {
            if (read_number(a, value_of(a, "--shot-delay="), num)) _shot_delay = num;
        } else if (starts_with(a, "--shot=")) {
            _shot_path = value_of(a, "--shot=");
        } else if (a == "--offline") {
            offline_seen = true;
        } else if (starts_with(a, "--auto-slot=")) {
            if (read_number(a, value_of(a, "--auto-slot="), num)) {
                // Slots are counted from 1 on the command line and from 0 in the HUD, so
                // "--auto-slot=1" means slot 0.
                int slot = static_cast<int>(num) - 1;
                // Deferred, so the toggle doesn't run in the middle of assembly. The HUD is looked
                // up again then, as it may be gone.
                tree()->call_deferred(this, [this, slot] {
                    if (Hud* h = hud.get()) h->toggle_auto(slot, false);
                });
            }
        } else if (a == "--auto-hunt") {
            tree()->after(this, 1.0, [this] {
                // The hero is fetched when the delay ends, not captured, since it may have been
                // freed by then.
                if (Hero* p = player.get()) p->set_auto_hunt(true);
            });
            auto* t = add<eng::Timer>("HuntLog");
            t->wait_time = 2.0;
            t->timeout.connect(this, [this] {
                Hero* p = player.get();
                if (!p) return;
                // The locked target can vanish between two log lines; the handle then gives null
                // and "-" is printed.
                Node* target = p->locked.get();
                glm::vec2 pos = glm::round(p->position());
                eng::log(eng::format("HUNT on=%s pos=(%d, %d) target=%s", p->auto_hunt ? "true" : "false",
                                     static_cast<int>(pos.x), static_cast<int>(pos.y),
                                     target ? target->name().c_str() : "-"));
            });
            t->start();
        } else if (a == "--attack-press") {
            tree()->after(this, 1.0, [this] {
                if (Hero* p = player.get()) p->attack_press();
            });
        } else if (starts_with(a, "--at=")) {
            auto parts = eng::split(value_of(a, "--at="), ",");
            double x = 0, z = 0;
            // Both numbers must parse before the hero moves, so "--at=5,abc" leaves it in place.
            // They are ground coordinates of the 3D world, x and z, which to_2d() turns into a
            // canvas position.
            if (parts.size() == 2 && hero && read_number(a, eng::trim(parts[0]), x) &&
                read_number(a, eng::trim(parts[1]), z))
                hero->set_position(World3DView::to_2d(glm::vec3(x, 0.0, z)));
        } else if (starts_with(a, "--monster=")) {
            std::string v = value_of(a, "--monster=");
            auto colon = v.find(':');
            // Without a colon find() gives npos, and substr(0, npos) is the whole text: "x:y" sets
            // the style to "y", while "x" alone gets "melee".
            _test_monster = v.substr(0, colon);
            _test_style = colon == std::string::npos ? "melee" : v.substr(colon + 1);
        } else if (a == "--walktest") {
            if (hero) {
                hero->auto_pilot = true;
                hero->walk_test = true;
            }
        } else if (a == "--autopilot") {
            if (hero) hero->auto_pilot = true;
        } else if (starts_with(a, "--race=")) {
            if (doll) {
                doll->race = value_of(a, "--race=");
                doll->refresh();
            }
        } else if (starts_with(a, "--class=")) {
            if (hero) hero->set_class(value_of(a, "--class="));
        } else if (starts_with(a, "--weapon=")) {
            // Every figure has the field; an empty one only means empty hands.
            if (doll) {
                doll->weapon_model = value_of(a, "--weapon=");
                doll->refresh();
            }
        } else if (starts_with(a, "--weapon-tier=")) {
            if (doll && offline_seen && read_number(a, value_of(a, "--weapon-tier="), num)) {
                // Held to the range GearLoadout names for the weapon tier: 9 becomes 5.
                doll->weapon_tier = clamp_int(num, 1, 5);
                doll->refresh();
            }
        } else if (starts_with(a, "--forge=")) {
            if (doll && offline_seen && read_number(a, value_of(a, "--forge="), num)) {
                doll->forge = clamp_int(num, 0, 12);
                doll->refresh();
            }
        } else if (starts_with(a, "--forge-armor=")) {
            if (doll && offline_seen && read_number(a, value_of(a, "--forge-armor="), num)) {
                const int fg = clamp_int(num, 0, 12);
                // Only slots that hold a worn piece take the level. A missing key means an empty
                // slot, so contains() is asked first.
                for (const char* slot : PaperDoll::SLOTS)
                    if (doll->gear.contains(slot) && doll->gear[slot].is_object())
                        doll->gear[slot]["fg"] = fg;
                doll->refresh();
            }
        }
        // --user=, --demo and --pet= are read where they act, once online or offline is chosen.
    }
}

// Picks the user name in order: "--user=", the name of the current session, then a random one from
// hero0000 to hero9999. Device login is used for the first and last of these, but not for a
// session's name.
void Game::start_online(const std::vector<std::string>& args) {
    std::string user = eng::trim(arg_value(args, "--user="));
    bool device = true;
    if (user.empty()) {
        user = Account::session ? Account::session->username() : "";
        device = false;
        if (user.empty()) {
            user = eng::format("hero%04d", static_cast<int>(eng::rng().randi_range(0, 9999)));
            device = true;
            // Every later load of this run logs in as the same user.
            Launch::extra.push_back("--user=" + user);
        }
    }
    Hero* hero = player.get();
    if (has_arg(args, "--demo") && hero) hero->auto_pilot = true;

    online = true;
    auto nw = std::make_unique<NetWorld>();
    // The fields are filled before the node joins the tree, so that its entry code finds them set.
    nw->game = this;
    nw->user_name = user;
    nw->device_login = device;
    NetWorld* n = add_child(std::move(nw));
    net_world = n;
    if (hero) hero->net = n;
    // The match is passed on only on the arena map. Anywhere else it is emptied, so one left over
    // in Launch isn't used.
    if (n->net) n->net->arena_match = (map && map->map_id == "arena_ring") ? Launch::arena_match : "";
    if (Hud* h = hud.get()) h->attach_net(n);
    // Connects last, when the hero and the HUD already hold the network world and can take what
    // the connection brings.
    n->connect_now();
}

void Game::start_offline(const std::vector<std::string>& args) {
    const bool demo = has_arg(args, "--demo");
    offline_accessories(demo ? 4 : 1);
    // Runs after the accessories, so where both set the same thing the demo loadout wins.
    if (demo) demo_loadout();

    if (has_arg_prefix(args, "--pet=")) {
        std::string v = arg_value(args, "--pet=");
        // The star count after the colon is optional: "x:3" gives 3, "x:9" is cut to 5, and "x" or
        // an unreadable number gives 1.
        auto colon = v.find(':');
        std::string species = v.substr(0, colon);
        int stars = 1;
        double num = 0;
        if (colon != std::string::npos && read_number("--pet=", v.substr(colon + 1), num))
            stars = clamp_int(num, 1, 5);
        auto* pet = world->add<PetView>();
        if (!pet->setup(player.get(), species, stars)) {
            eng::warn("--pet: unknown species or no 3D world: ", species);
            // The view is added before setup() can fail, so a refused pet must be taken out again.
            pet->queue_free();
        }
    }

    if (Fx* fx = Fx::get()) fx->message("Planet Zyrath-4: clear the swarm!", MESSAGE_CYAN, true);
    // The history is static and outlasts a single scene, so the notice isn't repeated once the
    // chat has lines.
    if (ChatBox::history.empty())
        if (Hud* h = hud.get(); h && h->chat)
            h->chat->add_system("Offline: chat shows local and system lines only");
}

// Runs the per-frame timers: statistics, offline fallback, spawner, portals and the pending
// screenshot. Apart from the statistics they count delta, so a hit-stop stretches them.
void Game::_process(double delta) {
    if (_stats) {
        // Wall seconds: a hit-stop slows game time, not the statistics.
        _stats_clock += tree() ? tree()->real_delta() : delta;
        if (_stats_clock >= STATS_EVERY) {
            _stats_clock = 0.0;
            eng::FrameStats st;
            if (eng::Renderer* r = eng::Renderer::main()) st = r->stats();
            eng::log(eng::format("FPS %d draws %d objects %d prims %d", static_cast<int>(st.fps),
                                 st.draw_calls, st.objects, st.primitives));
        }
    }
    // The automatic switch to offline play.
    if (_fallback > 0.0) {
        // Counts only while positive; zero or below means that no switch is pending.
        _fallback -= delta;
        if (_fallback <= 0.0) go_offline();
    }
    // The offline spawner; an attempt that finds no place still waits.
    _spawn_timer -= delta;
    // The timer goes on falling while the field is full, so the next attempt comes at once when an
    // enemy is gone. Resetting it before the attempt makes a failed one wait the full interval
    // too.
    if (!online && _spawn_timer <= 0.0 && tree()->group_size("enemies") < MAX_ENEMIES) {
        _spawn_timer = SPAWN_EVERY;
        spawn_attempt();
    }
    check_portals();
    if (!_shot_path.empty()) {
        _shot_clock += delta;
        if (_shot_clock > _shot_delay) take_screenshot();
    }
}

void Game::take_screenshot() {
    // Copied and cleared first: the empty path stops _process() from taking a second picture in
    // the next frame.
    const std::string path = _shot_path;
    _shot_path.clear();
    save_window_shot(tree(), path);
}

void Game::_input(eng::InputEvent& event) {
    const eng::InputEventKey* k = eng::as_key_press(event);
    if (!k) return;
    // Marked as handled only when a hotkey used it, so other keys stay available to the rest of
    // the input chain.
    if (hotkey(k->key)) event.handled = true;
}

// The order sets the priority: typing blocks every hotkey, Enter opens the chat, the UI gets the
// next chance, and only then come the hero's keys. Without the first test, writing a "t" in the
// chat would toggle the auto hunt.
bool Game::hotkey(eng::Key key) {
    Hud* h = hud.get();
    if (eng::Input::text_focus() || (h && h->chat && h->chat->is_typing())) return false;
    if ((key == eng::Key::ENTER || key == eng::Key::KP_ENTER) && h && h->chat) {
        h->chat->open_window();
        return true;
    }
    if (h && h->ui && h->ui->handle_hotkey(key)) return true;
    Hero* p = player.get();
    if (!p) return false;
    switch (key) {
    case eng::Key::SPACE:
        p->attack_press();
        return true;
    case eng::Key::T:
        p->set_auto_hunt(!p->auto_hunt);
        return true;
    case eng::Key::Q:
        // The key counts as used even when the button is missing.
        if (h && h->potion_btn) h->potion_btn->drink(true);
        return true;
    case eng::Key::NUM_1:
    case eng::Key::NUM_2:
    case eng::Key::NUM_3:
    case eng::Key::NUM_4:
    case eng::Key::NUM_5:
    case eng::Key::NUM_6:
        // Relies on the number keys having consecutive codes: NUM_3 - NUM_1 + 1 is skill 3.
        p->use_skill(static_cast<int>(key) - static_cast<int>(eng::Key::NUM_1) + 1);
        return true;
    case eng::Key::QUOTE_LEFT:
        if (h && h->taunt_btn) h->taunt_btn->press();
        return true;
    case eng::Key::TAB:
        p->flip_page();
        return true;
    case eng::Key::V:
        cycle_class();
        return true;
    case eng::Key::H:
        toggle_helmet();
        return true;
    case eng::Key::R:
        cycle_race();
        return true;
    default:
        return false;
    }
}

void Game::on_net_failed() {
    // Starts the countdown that _process() runs down to go_offline(). In an attended run nothing
    // changes here.
    if (_unattended) _fallback = FALLBACK_DELAY;
}

void Game::retry_online() {
    NetWorld* n = net_world.get();
    if (!n) return;
    // Stops a running countdown first, or it could switch to offline play in the middle of the new
    // attempt.
    _fallback = -1.0;
    n->connect_now();
}

// Turns a running online game into a fresh offline one without rebuilding the scene. It doesn't go
// back: with net_world empty, retry_online() returns at once.
void Game::go_offline() {
    eng::log("[net] switching to offline mode");
    _fallback = -1.0;
    if (NetWorld* n = net_world.get()) {
        // The connection is shut down before the node is queued for removal, and the handle is
        // emptied so that nothing reaches it through this game in the meantime.
        n->shutdown();
        n->queue_free();
    }
    net_world.reset();
    if (Hud* h = hud.get()) {
        h->detach_net();
        h->hide_net_status();
    }
    // From here on _process() lets the offline spawner run.
    online = false;
    Hero* p = player.get();
    if (p) p->net.reset();
    // Online progress isn't carried over: credits, kills and bag are emptied and the starting gear
    // is put on again, the loadout before the accessories.
    credits = 0;
    kills = 0;
    inventory->clear();
    default_loadout();
    offline_accessories(1);
    // Back to the map's start, or to the origin when there is no map, which decoration_scatter()
    // keeps clear.
    if (p) p->set_position(map ? map->start_position() : glm::vec2(0.0f));
    if (Fx* fx = Fx::get()) fx->message("Offline mode: clear the swarm!", MESSAGE_CYAN, true);
}

} // namespace tol
