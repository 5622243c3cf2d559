// NetWorld: the snapshot replication. The server's view arrives whole or as
// changes; it is merged into per-match caches and turned into nodes on the
// actor layer: remote heroes, monster and loot puppets and pets.
#include <algorithm>
#include <limits>

#include "audio/sound.hpp"
#include "creatures/pet_view.hpp"
#include "figures/paper_doll.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "net/server_records.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/loot.hpp"
#include "scene/monster.hpp"
#include "world/map_builder.hpp"

namespace tol {

namespace {

void play_ui(const std::string& name) {
    if (Sound* s = Sound::get()) s->ui(name);
}

} // namespace

// Merges by field, for whole snapshots too: a cached record with x=10 and hp=50 that receives
// hp=40 becomes x=10, hp=40. What `full` adds is that ids missing from the part are dropped first.
void NetWorld::merge_part(std::map<std::string, eng::Json>& cache,
                          const std::map<std::string, eng::Json>& part, bool full) {
    if (full) std::erase_if(cache, [&](const auto& kv) { return !part.contains(kv.first); });
    for (auto& [id, rec] : part) {
        eng::Json& cached = cache[id];
        // A new id gets an empty object even if its record is unusable, so the code that reads the
        // caches can rely on objects.
        if (!cached.is_object()) cached = eng::Json::object();
        if (!rec.is_object()) continue;
        for (auto& [k, v] : rec.items())
            cached[k] = v;
    }
}

// Brings the caches up to date and returns the heroes by uid. Snapshots key them by sid, and
// _sid_uid translates.
NetWorld::HeroView NetWorld::take_snapshot(const eng::Json& d) {
    const std::string match = net ? net->match_id : "";
    // Ids belong to one match. Without this reset, records of the last match would mix with those
    // of the new one under the same ids.
    if (match != _snap_match) {
        _snap_match = match;
        _sid_uid.clear();
        _cp.clear();
        _ce.clear();
        _cl.clear();
    }
    const Snapshot snap = ServerRecords::snapshot(d);
    // The uid is remembered when an entry carries it, so later entries for the same sid can leave
    // it out.
    for (auto& [sid, e] : snap.p) {
        const std::string u = ServerRecords::id(e, "u");
        if (!u.empty()) _sid_uid[sid] = u;
    }
    merge_part(_cp, snap.p, snap.full);
    merge_part(_ce, snap.e, snap.full);
    merge_part(_cl, snap.l, snap.full);
    // Removals come after the merge, so an id that is both updated and gone in one snapshot ends
    // up gone.
    for (const std::string& id : snap.gp)
        _cp.erase(id);
    for (const std::string& id : snap.ge)
        _ce.erase(id);
    for (const std::string& id : snap.gl)
        _cl.erase(id);
    HeroView view;
    // The view points into _cp. std::map keeps its elements in place, so the pointers hold until
    // the next snapshot erases entries; the view must not be stored beyond that. Heroes whose uid
    // is still unknown are left out.
    for (auto& [sid, entry] : _cp) {
        auto u = _sid_uid.find(sid);
        if (u != _sid_uid.end()) view[u->second] = &entry;
    }
    return view;
}

// The order matters: heroes come first because pets look up their owners in players and vanishing
// loot looks there for the nearest hero.
void NetWorld::on_snapshot(const eng::Json& d) {
    const HeroView view = take_snapshot(d);
    _last_snap = now();
    apply_heroes(view);
    apply_pets(view);
    apply_monsters();
    apply_loot();
}

eng::Node2D* NetWorld::actor_layer() const {
    if (game && game->world) return game->world.get();
    return nullptr;
}

glm::vec2 NetWorld::own_position() const {
    // Without a hero this is the origin, and the distance checks for vanished monsters and loot
    // are then measured from there.
    Hero* h = game ? game->player.get() : nullptr;
    return h ? h->global_position() : glm::vec2(0.0f);
}

std::string NetWorld::own_race() const {
    Hero* h = game ? game->player.get() : nullptr;
    return (h && h->doll) ? h->doll->race : "terran";
}

void NetWorld::apply_heroes(const HeroView& view) {
    const std::string me = my_uid();
    eng::Node2D* layer = actor_layer();
    // The own entry first: the others' hostility reads its team and PvP flag.
    if (auto own = view.find(me); own != view.end()) {
        if (eng::jhas(*own->second, "tm")) my_team = eng::jstr(*own->second, "tm");
        update_own_hero(*own->second);
    }
    for (auto& [uid, e] : view) {
        const eng::Json& entry = *e;
        if (uid == me) continue;
        RemotePlayer* rp = players.count(uid) ? players[uid].get() : nullptr;
        if (!rp) {
            // Nothing is lost without a layer: the view comes from the cache, so the hero is
            // created with the next snapshot that finds one.
            if (!layer) continue;
            auto node = std::make_unique<RemotePlayer>();
            node->uid = uid;
            const eng::Json& look = eng::jget(entry, "look");
            if (look.is_object()) node->race = eng::jstr(look, "race");
            rp = layer->add_child(std::move(node));
            players[uid] = rp;
        }
        rp->net_update(entry);
        // Teams decide when the entry has one: own team "a" against "b" is hostile, and an empty
        // own team is hostile to nobody. Without a team, both heroes need PvP on and must differ
        // in race. This is read after net_update has taken in the entry.
        bool hostile = false;
        if (eng::jhas(entry, "tm"))
            hostile = !my_team.empty() && my_team != eng::jstr(entry, "tm");
        else
            hostile = my_pvp && rp->pvp && rp->race != own_race();
        rp->set_hostile(hostile);
    }
    for (auto it = players.begin(); it != players.end();) {
        if (view.contains(it->first)) {
            ++it;
            continue;
        }
        if (RemotePlayer* rp = it->second.get()) rp->queue_free();
        // erase returns the next element, so the loop moves on only in the branch that keeps one.
        it = players.erase(it);
    }
}

void NetWorld::update_own_hero(const eng::Json& entry) {
    my_pvp = eng::jint(entry, "pv") == 1;
    Hero* h = game ? game->player.get() : nullptr;
    if (!h) return;
    const PlayerView e = ServerRecords::player_view(entry);
    h->max_hp = e.mhp;
    h->hp = e.hp;
    const glm::vec2 at(static_cast<float>(e.x), static_cast<float>(e.y));
    // The first snapshot places the hero. After that small differences are left alone, so that
    // local movement is not pulled back with each snapshot, and only a gap above RESYNC_DIST is
    // corrected.
    if (!_have_spawn || glm::distance(at, h->position()) > RESYNC_DIST) {
        h->set_position(at);
        _have_spawn = true;
    }
    const eng::Json& look = eng::jget(entry, "look");
    // The snapshot's look is a stopgap until on_hero_record has stored a record, which then
    // decides the figure alone.
    if ((!hero.is_object() || hero.empty()) && look.is_object())
        RemotePlayer::apply_look(h->doll.get(), look);
}

void NetWorld::apply_monsters() {
    eng::Node2D* layer = actor_layer();
    const double t = now();
    for (auto& [id, rec] : _ce) {
        const glm::vec2 pos(static_cast<float>(eng::jnum(rec, "x")), static_cast<float>(eng::jnum(rec, "y")));
        Enemy* m = enemies.count(id) ? enemies[id].get() : nullptr;
        if (!m) {
            // An id in _dead gets no new puppet, so a record that is still cached cannot bring a
            // monster back right after its death.
            if (_dead.contains(id) || !layer) continue;
            auto node = std::make_unique<Enemy>();
            node->kind = eng::jstr(rec, "k") == "gloop" ? "gloop" : "skitter";
            node->puppet = true;
            node->look = eng::jstr(rec, "m");
            if (game && game->map) {
                node->attack_style = game->map->monster_attack(node->look);
                node->rank = game->map->monster_rank(node->look);
            }
            node->net_id = id;
            // The maximum is at least 1, and hp falls back to it. A record with neither value
            // gives 90 of 90; a maximum of 0 becomes 1.
            node->max_hp = std::max(1.0, eng::jnum(rec, "mhp", 90.0));
            node->hp = eng::jnum(rec, "hp", node->max_hp);
            node->set_position(pos);
            m = layer->add_child(std::move(node));
            enemies[id] = m;
        }
        // Runs for new puppets as well. Missing health values fall back to what the puppet already
        // has.
        m->net_update(pos, eng::jnum(rec, "hp", m->hp), eng::jnum(rec, "mhp", m->max_hp));
    }
    const glm::vec2 me = own_position();
    for (auto it = enemies.begin(); it != enemies.end();) {
        if (_ce.contains(it->first)) {
            ++it;
            continue;
        }
        // A monster that left the cache near the hero is shown dying; beyond VIEW_GONE it merely
        // left the view and is removed without a death. One already dead is left to finish.
        if (Enemy* m = it->second.get(); m && !m->dead) {
            if (glm::distance(m->global_position(), me) > VIEW_GONE)
                m->queue_free();
            else
                m->die();
        }
        it = enemies.erase(it);
    }
    // Entries expire after DEAD_KEEP, which keeps the table from growing and frees the id for a
    // new puppet.
    std::erase_if(_dead, [&](const auto& kv) { return t - kv.second > DEAD_KEEP; });
}

eng::Node2D* NetWorld::nearest_hero(glm::vec2 p) const {
    // The own hero is the starting candidate and wins a tie. The result is null only if there is
    // neither an own hero nor a remote one.
    Hero* h = game ? game->player.get() : nullptr;
    eng::Node2D* best = h;
    float best_d = h ? glm::distance(h->global_position(), p) : std::numeric_limits<float>::infinity();
    for (auto& [uid, handle] : players) {
        RemotePlayer* rp = handle.get();
        if (!rp) continue;
        const float d = glm::distance(rp->global_position(), p);
        if (d < best_d) {
            best = rp;
            best_d = d;
        }
    }
    return best;
}

void NetWorld::apply_loot() {
    eng::Node2D* layer = actor_layer();
    for (auto& [id, rec] : _cl) {
        // An existing piece is skipped entirely: its place is set once at creation and not
        // updated. An entry whose node is gone is created anew.
        if ((loots.count(id) && loots[id]) || !layer) continue;
        auto node = std::make_unique<Loot>();
        node->kind = eng::jstr(rec, "k") == "chip" ? "chip" : "coin";
        node->puppet = true;
        node->net_id = id;
        node->set_position(
            {static_cast<float>(eng::jnum(rec, "x")), static_cast<float>(eng::jnum(rec, "y"))});
        loots[id] = layer->add_child(std::move(node));
    }
    const glm::vec2 me = own_position();
    for (auto it = loots.begin(); it != loots.end();) {
        if (_cl.contains(it->first)) {
            ++it;
            continue;
        }
        // The same distance rule as for monsters: near pieces vanish towards the nearest hero, own
        // or remote, and far ones are simply freed.
        if (Loot* l = it->second.get()) {
            if (glm::distance(l->global_position(), me) > VIEW_GONE)
                l->queue_free();
            else
                l->vanish(nearest_hero(l->global_position()));
        }
        // Forgotten together with the piece, so the id does not count as already requested if it
        // appears again.
        _pickup_sent.erase(it->first);
        it = loots.erase(it);
    }
}

// Keeps one pet node per visible hero, chosen by the `pt` token in the look. A changed token
// replaces the node, an empty one removes it.
void NetWorld::apply_pets(const HeroView& view) {
    const std::string me = my_uid();
    eng::Node2D* layer = actor_layer();
    pet_pts.clear();
    for (auto& [uid, entry] : view) {
        const std::string token = eng::jstr(eng::jget(*entry, "look"), "pt");
        pet_pts[uid] = token;
        auto have = pets.find(uid);
        if (have != pets.end()) {
            PetView* pv = have->second.get();
            if (!pv || pv->key != token) {
                if (pv) pv->queue_free();
                // `have` is invalid after this, so the code below searches pets again. A changed
                // token is then built anew in this same pass, without a gap of one snapshot.
                pets.erase(have);
                if (uid == me && token.empty()) play_ui("pet_dismiss");
            }
        }
        if (pets.contains(uid) || token.empty()) continue;
        eng::Node2D* owner = uid == me ? static_cast<eng::Node2D*>(hero_node()) : nullptr;
        if (uid != me)
            if (auto rp = players.find(uid); rp != players.end()) owner = rp->second.get();
        // No owner node yet means no pet yet; the next snapshot tries again.
        if (!owner || !layer) continue;
        const eng::Json pt = PetView::parse_pt(token);
        if (!pt.is_object() || pt.empty()) continue;
        auto node = std::make_unique<PetView>();
        node->key = token;
        PetView* pv = layer->add_child(std::move(node));
        // Only a pet whose setup succeeded enters the table; otherwise the node just added is
        // freed again.
        if (pv->setup(owner, eng::jstr(pt, "id"), static_cast<int>(eng::jint(pt, "star", 1)))) {
            pets[uid] = pv;
            // _pets_synced is still false during the first pass, so a pet that is already out when
            // the hero joins makes no summon sound.
            if (uid == me && _pets_synced) play_ui("pet_summon");
        } else {
            pv->queue_free();
        }
    }
    for (auto it = pets.begin(); it != pets.end();) {
        if (view.contains(it->first)) {
            ++it;
            continue;
        }
        if (PetView* pv = it->second.get()) pv->queue_free();
        it = pets.erase(it);
    }
    _pets_synced = true;
    show_nearest_pets();
}

void NetWorld::show_nearest_pets() {
    const std::string me = my_uid();
    const glm::vec2 at = own_position();
    std::vector<std::pair<float, PetView*>> others;
    // The own pet is shown in any case and does not count towards the limit.
    for (auto& [uid, h] : pets) {
        PetView* pv = h.get();
        if (!pv) continue;
        if (uid == me)
            pv->shown = true;
        else
            others.emplace_back(glm::distance(pv->global_position(), at), pv);
    }
    if (others.size() <= MAX_OTHER_PETS) {
        // Has to be set again, because an earlier, more crowded snapshot may have hidden some of
        // them.
        for (auto& [d, pv] : others)
            pv->shown = true;
        return;
    }
    // Compares distances only. Pets equally far away keep the order of the map, so the choice does
    // not flip between snapshots.
    std::stable_sort(others.begin(), others.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Writes both outcomes. With a limit of 2 and distances 30, 10 and 20, the pets at 10 and 20
    // are shown and the one at 30 is hidden.
    for (std::size_t i = 0; i < others.size(); ++i)
        others[i].second->shown = i < MAX_OTHER_PETS;
}

} // namespace tol
