// NetWorld: the own hero's record from the server, the trade between two
// heroes, and the click that picks another hero.
#include <algorithm>
#include <cctype>
#include <limits>

#include "audio/sound.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input_event.hpp"
#include "figures/paper_doll.hpp"
#include "figures/paper_doll_vp.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "net/server_records.hpp"
#include "rules/class_data.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/quests.hpp"

namespace tol {

namespace {

const eng::Color TRADE_DONE = eng::Color::from_hex("5dff9a");
const eng::Color TRADE_CANCELLED = eng::Color::from_hex("ff5d73");

} // namespace

// Builds a short item name: tier 3, set "iron" and slot "helm" give "T3 Iron helm". Missing fields
// give "T1 ? ?".
std::string NetWorld::item_label(const eng::Json& item) {
    std::string set = eng::jstr(item, "set", "?");
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    if (!set.empty()) set[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(set[0])));
    return eng::format("T%lld %s %s", static_cast<long long>(eng::jint(item, "tier", 1)), set.c_str(),
                       eng::jstr(item, "slot", "?").c_str());
}

void NetWorld::rewrite_look_args(std::vector<std::string>& args, const std::string& race,
                                 const std::string& cls) {
    // Changes arguments that are already there and adds none. With race "terran", "--race=other"
    // becomes "--race=terran". An empty cls leaves the class argument as it is. The offsets 7 and
    // 8 are the lengths of the two prefixes.
    for (std::string& a : args) {
        if (a.rfind("--race=", 0) == 0 && a.substr(7) != race) a = "--race=" + race;
        if (!cls.empty() && a.rfind("--class=", 0) == 0 && a.substr(8) != cls) a = "--class=" + cls;
    }
}

void NetWorld::on_hero_record(const eng::Json& d) {
    // Once this holds a filled record, update_own_hero no longer dresses the figure from the
    // snapshot's look.
    hero = d.is_object() ? d : eng::Json::object();
    const HeroRecord r = ServerRecords::hero(hero);
    if (game) game->credits = r.credits;
    if (Quests* q = quests.get()) q->on_state(hero);

    Hero* h = hero_node();
    if (PaperDoll* doll = h ? h->doll.get() : nullptr) {
        eng::Json look = {{"race", r.race},
                          {"helm", r.helm},
                          {"gear", r.gear},
                          {"wt", r.weapon.tier},
                          {"fg", r.weapon.forge}};
        // The key is written only for a hero without a kit; its absence stands for the normal
        // case.
        if (!r.kit) look["nk"] = true;
        // The look carries no class: the figure keeps the class it has.
        auto* vp = dynamic_cast<PaperDollVP*>(doll);
        const std::string had = vp ? vp->cls : "";
        RemotePlayer::apply_look(doll, look);
        if (vp) vp->cls = had;
        doll->weapon_opts = r.weapon.o;
    }
    const auto& order = ClassData::order();
    const bool known_class = std::find(order.begin(), order.end(), r.cls) != order.end();
    // An unknown class is ignored, and set_class runs only on a real change, not with every record
    // that arrives.
    if (h && known_class && r.cls != h->cls) h->set_class(r.cls);
    if (h) {
        // Both tables are rebuilt from nothing, so a skill that has been unlearned disappears.
        // Rank 0 counts as not learned: ranks a=2 and b=0 leave only a.
        h->known = eng::Json::object();
        h->ranks.clear();
        for (auto& [id, rank] : r.sk) {
            if (rank == 0) continue;
            h->known[id] = true;
            h->ranks[id] = static_cast<int>(rank);
        }
    }
    // A race or class changed online must not be undone by the look wish of the next join.
    const std::string race = (h && h->doll) ? h->doll->race : r.race;
    // The race is read from the figure after apply_look has run, with the record as fallback. An
    // unknown class is passed as empty, which keeps the class argument unchanged.
    rewrite_look_args(Launch::extra, race, known_class ? r.cls : "");

    // bag stays an array even when the record has none, so listeners can loop over it without a
    // check.
    bag = eng::Json::array();
    const eng::Json& b = eng::jget(hero, "bag");
    if (b.is_array()) bag = b;
    bag_changed.emit();
}

void NetWorld::on_trade(const eng::Json& d) {
    const eng::Json rec = d.is_object() ? d : eng::Json::object();
    const TradeRecord t = ServerRecords::trade(rec);
    Sound* s = Sound::get();
    // A request makes a sound only if its partner is not the hero in pending_trade_to.
    if (t.phase == "request" && t.with != pending_trade_to) {
        if (s) s->ui("notify");
    }
    if (t.phase == "done" || t.phase == "cancelled") {
        const bool done = t.phase == "done";
        if (s) s->ui(done ? "trade_done" : "close");
        if (Fx* fx = Fx::get())
            fx->message(done ? "Trade complete!" : "Trade cancelled", done ? TRADE_DONE : TRADE_CANCELLED);
        // Both endings clear the pending partner, so a later request from the same hero is heard
        // again.
        pending_trade_to.clear();
        trade = eng::Json::object();
    } else {
        trade = rec;
    }
    // Sends rec and not trade: after an ending trade is already empty, and listeners would not
    // learn whether it was done or cancelled.
    trade_changed.emit(rec);
}

RemotePlayer* NetWorld::pick_player(glm::vec2 at) const {
    RemotePlayer* best = nullptr;
    // Starting at the radius makes it the limit as well. Of two heroes 9 and 12 away, both inside
    // it, the one at 9 is picked; one exactly on the radius is not.
    float best_d = PICK_RADIUS;
    for (auto& [uid, handle] : players) {
        RemotePlayer* rp = handle.get();
        if (!rp) continue;
        // Measured from a point PICK_UP above the node's position, so the click is matched against
        // the figure and not its foot point.
        const float dist = glm::distance(rp->global_position() + glm::vec2(0.0f, -PICK_UP), at);
        if (dist < best_d) {
            best_d = dist;
            best = rp;
        }
    }
    return best;
}

void NetWorld::_unhandled_input(eng::InputEvent& event) {
    auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&event);
    if (!mb || !mb->pressed || mb->button != eng::MOUSE_LEFT || !is_online()) return;
    eng::Node2D* layer = actor_layer();
    if (!layer) return;
    RemotePlayer* rp = pick_player(layer->get_global_mouse_position());
    if (!rp) return;
    player_picked.emit(rp->uid, rp->display_name);
    // Set only when a hero was hit. A click on empty ground returns earlier and stays free for
    // other handlers.
    event.handled = true;
}

} // namespace tol
