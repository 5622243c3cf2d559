// MountController: the summon checks, the state machine and the options.
#include "scene/mount_controller.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound.hpp"
#include "creatures/mount_view.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input.hpp"
#include "figures/paper_doll.hpp"
#include "net/client_ops.hpp"
#include "net/client_payloads.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "scene/arg_list.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "standin/mount_seat.hpp"
#include "world/map_builder.hpp"

namespace tol {

namespace {

const eng::Color NOTE = eng::Color(0.8f, 0.8f, 0.9f);
const eng::Color INTERRUPTED = eng::Color::from_hex("ff5d73");
const eng::Color SERVER_NOTE = eng::Color::from_hex("7ef9ff");

void say(const std::string& text, eng::Color c = NOTE) {
    if (Fx* fx = Fx::get()) fx->message(text, c);
}

void sound(const std::string& name) {
    if (Sound* s = Sound::get()) s->ui(name);
}

// A missing, non-numeric or non-finite entry falls back to def, so callers get a finite number as
// long as def is one.
double rule(const char* key, double def) {
    const eng::Json& v = eng::jget(MountView::rules(), key);
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : def;
}

} // namespace

// This level is used only in the "no mount yet" text, until on_mounts brings the server's value.
MountController::MountController() : eng::Node("Mount") {
    free_level = rule_free_level();
}

double MountController::rule_cast() {
    return rule("cast", 1.0);
}
double MountController::rule_speed() {
    return rule("speed_mult", 1.6);
}
double MountController::rule_lock() {
    return rule("combat_lock", 5.0);
}
int MountController::rule_free_level() {
    return static_cast<int>(rule("free_level", 10));
}

double MountController::now() {
    return static_cast<double>(eng::Clock::ticks_msec()) / 1000.0;
}

bool MountController::online() const {
    NetWorld* n = player ? player->net.get() : nullptr;
    return n && n->is_online();
}

// The dash timer is tested as well, so a dash counts as movement whatever the input and velocity
// say. The two thresholds let tiny input or leftover drift pass as standing still.
bool MountController::moving() const {
    if (!player) return false;
    return glm::length(player->move_input()) > STILL_INPUT || glm::length(player->_vel) > STILL_SPEED ||
           player->_dash_t > 0.0;
}

bool MountController::is_owned(const std::string& id) const {
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

// Offline this does nothing, which lets the callers send without checking first. online() has
// already ruled out a null player and net.
void MountController::send(const eng::Json& request) {
    if (!online()) return;
    if (NetClient* c = player->net->net.get()) c->send(OP_MOUNT, request);
}

// on is the controller's own state; this also asks the seat, so it is true only when both agree.
bool MountController::riding() const {
    MountSeat* seat = player ? player->mount.get() : nullptr;
    return on && seat && seat->riding();
}

// The mount sets a floor and does not multiply: with the default 1.6, a walk factor of 1.2 becomes
// 1.6 and one of 1.8 stays 1.8.
double MountController::speed_factor(double walk) const {
    return on ? std::max(walk, rule_speed()) : walk;
}

// Seconds until mounting is allowed, zero or less when free. With the default lock of 5 s, combat
// 2.3 s ago leaves 2.7, which toggle() rounds up to 3 in its message.
double MountController::combat_wait() const {
    return _combat_t + rule_lock() - now();
}

double MountController::cast_progress() const {
    if (!casting) return 0.0;
    const double c = rule_cast();
    // A cast time of zero or less counts as finished, which also avoids the division.
    return c > 0.0 ? std::clamp(cast_t / c, 0.0, 1.0) : 1.0;
}

void MountController::toggle() {
    // Getting off or cancelling comes before the checks, so combat, movement or the map cannot
    // block it.
    if (on || casting) {
        send(ClientPayloads::mount_on(false));
        set_state(false, false);
        return;
    }
    if (!online() && owned.empty()) offline_mounts();
    if (owned.empty()) {
        say(eng::format("No mount yet: your faction hoverbike unlocks at level %d", free_level));
        return;
    }
    if (player && player->map && eng::starts_with(player->map->map_id, "arena")) {
        say("Mounts cannot be used here");
        return;
    }
    const double wait = combat_wait();
    if (wait > 0.0) {
        say(eng::format("In combat: you can mount in %d s", static_cast<int>(std::ceil(wait))));
        return;
    }
    if (moving()) {
        say("Stand still to summon your mount");
        return;
    }
    // active may be empty or name a mount no longer owned, so it is repaired before the cast shows
    // it.
    if (active.empty() || !is_owned(active)) active = owned.front();
    send(ClientPayloads::mount_on(true));
    // The cast starts locally at once. Online, the step to riding waits for on_mounts.
    set_state(false, true);
}

// While riding, the model is swapped on the spot. During a cast the choice is only stored, and
// set_state uses it when the ride begins.
void MountController::pick(const std::string& id) {
    if (!is_owned(id)) return;
    active = id;
    send(ClientPayloads::mount_pick(id));
    if (on)
        if (MountSeat* seat = player ? player->mount.get() : nullptr)
            seat->set_mount(active, MountView::RIDING);
}

void MountController::claim() {
    send(ClientPayloads::mount_claim());
}

// The time is stamped even when on foot, because combat_wait() measures the lock from it. Riding
// or casting ends locally and no request is sent.
void MountController::on_combat() {
    _combat_t = now();
    if (!on && !casting) return;
    if (casting) say("Mount interrupted", INTERRUPTED);
    set_state(false, false);
}

// The server's state replaces the local one: the owned list is rebuilt and entries that are not
// strings are dropped. Without a numeric "lvl" the earlier free_level stays.
void MountController::on_mounts(const eng::Json& state) {
    owned.clear();
    const eng::Json& list = eng::jget(state, "owned");
    if (list.is_array())
        for (const eng::Json& id : list)
            if (id.is_string()) owned.push_back(id.get<std::string>());
    active = eng::jstr(state, "active");
    const eng::Json& lvl = eng::jget(state, "lvl");
    if (lvl.is_number()) free_level = static_cast<int>(lvl.get<double>());
    // Any server state restarts the timeout that _process applies to an online cast.
    wait_t = 0.0;
    set_state(eng::jint(state, "on") == 1, eng::jint(state, "cast") == 1);
    const std::string ok = eng::jstr(state, "ok");
    if (!ok.empty()) say(ok, SERVER_NOTE);
}

// All changes of riding and casting go through here, which keeps the seat, the sounds and the
// flags together. If both arguments are true, the seat shows riding.
void MountController::set_state(bool ride, bool cast) {
    const bool was_riding = on;
    on = ride;
    // Only a new cast resets the timers. A server state that confirms a running cast must not
    // restart its progress or repeat the sound.
    if (cast && !casting) {
        cast_t = 0.0;
        wait_t = 0.0;
        sound("mount_cast");
    }
    casting = cast;
    MountSeat* seat = player ? player->mount.get() : nullptr;
    if (on) {
        if (seat) seat->set_mount(active, MountView::RIDING);
        if (!was_riding) {
            sound("mount_up");
            eng::log("[mount] riding ", active);
        }
    } else if (casting) {
        if (seat) seat->set_mount(active, MountView::CASTING);
    } else {
        if (seat) seat->set_mount("", MountView::NONE);
        // The dismount sound needs was_riding, so a cancelled cast ends without it.
        if (was_riding) sound("mount_down");
    }
    // The loop is set on every call to match on, so no path can leave it running after a dismount.
    if (Sound* s = Sound::get()) s->loop("mount", on);
}

// Offline the player owns every listed mount of the hero's faction, with "terran" standing in when
// there is no doll. An active mount that is still owned is kept.
void MountController::offline_mounts() {
    if (online()) return;
    const std::string race = player && player->doll ? player->doll->race : "terran";
    owned.clear();
    for (const eng::Json& def : MountView::list())
        if (eng::jstr(def, "faction") == race) owned.push_back(eng::jstr(def, "id"));
    if (active.empty() || !is_owned(active)) active = owned.empty() ? "" : owned.front();
}

void MountController::_ready() {
    // A player assigned before this point is kept; otherwise the parent is used if it is a Hero.
    if (!player) player = dynamic_cast<Hero*>(parent());
    read_options();
}

void MountController::read_options() {
    const std::vector<std::string> args = Launch::args();
    const std::string test_mount = arg_value(args, "--mount=");
    const bool test_cast = has_arg(args, "--mount-cast");
    if (has_arg_prefix(args, "--mount-pose=")) MountView::pose_override = arg_value(args, "--mount-pose=");
    eng::SceneTree* t = tree();
    if (!t) return;
    if (has_arg_prefix(args, "--mount-face=")) {
        const std::string v = arg_value(args, "--mount-face=");
        char* end = nullptr;
        const double deg = std::strtod(v.c_str(), &end);
        // strtod leaves end at the terminator only if the whole text was a number, so "90x" is
        // refused. An empty text would pass that test and is checked separately.
        if (v.empty() || *end != '\0' || !std::isfinite(deg))
            eng::warn("Ignoring --mount-face=", v, ": not a number");
        else
            t->call_deferred(this, [this, deg] {
                if (!player) return;
                const double a = deg * 3.14159265358979323846 / 180.0;
                player->_face_vec =
                    glm::vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
            });
    }
    // The online check is made when the deferred call runs, not while the options are being read.
    t->call_deferred(this, [this] {
        if (!online()) offline_mounts();
    });
    if (!test_mount.empty()) {
        // This option goes straight to riding and skips the ownership, combat and movement checks,
        // while --mount-cast goes through toggle() and obeys them. If both are given, --mount
        // wins.
        t->after(this, START_MOUNT_AFTER, [this, test_mount] {
            if (online()) return;
            if (MountView::def(test_mount).empty()) {
                eng::warn("--mount: unknown mount ", test_mount);
                return;
            }
            active = test_mount;
            set_state(true, false);
        });
    } else if (test_cast) {
        t->after(this, START_CAST_AFTER, [this] {
            if (!online()) toggle();
        });
    }
}

void MountController::_exit_tree() {
    // The loop belongs to the sound system and not to this node, so it must be stopped here when
    // the node leaves mid-ride.
    if (Sound* s = Sound::get()) s->loop("mount", false);
    eng::Node::_exit_tree();
}

void MountController::_process(double delta) {
    if (!casting) return;
    cast_t += delta;
    // Movement is tested before completion, so moving on the very last frame still cancels the
    // cast.
    if (moving()) {
        say("Mount cancelled: hold still to summon");
        send(ClientPayloads::mount_on(false));
        set_state(false, false);
        return;
    }
    // Offline the cast completes by itself. Online only on_mounts can start the ride, and the wait
    // is given up WAIT_EXTRA seconds after the normal cast time.
    if (!online()) {
        if (cast_t >= rule_cast()) set_state(true, false);
        return;
    }
    wait_t += delta;
    if (wait_t > rule_cast() + WAIT_EXTRA) set_state(false, false);
}

void MountController::_unhandled_input(eng::InputEvent& event) {
    const eng::InputEventKey* k = eng::as_key_press(event);
    // While a text field has the focus, Z is left alone so it can be typed.
    if (!k || k->key != eng::Key::Z || eng::Input::text_focus()) return;
    toggle();
    event.handled = true;
}

} // namespace tol
