// UIManager as the item actions of the bag, character and market windows and
// the tooltip: offline on the local bag and the hero's figure, online one
// request to the server, whose answer comes back with the next hero record.
#include <algorithm>

#include "audio/sound.hpp"
#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "net/client_ops.hpp"
#include "net/client_payloads.hpp"
#include "net/net_world.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"
#include "rules/inventory.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "figures/paper_doll.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

namespace {

// Does nothing while no Sound instance exists, so the item actions can call it without a check of
// their own.
void ui_sound(const char* name) {
    if (Sound* s = Sound::get()) s->ui(name);
}

// Shows a message through Fx and drops it when no Fx instance exists; `big` is handed on
// unchanged.
void say(const std::string& text, eng::Color c, bool big = false) {
    if (Fx* fx = Fx::get()) fx->message(text, c, big);
}

const eng::Color SALVAGE_TEXT{0.8f, 0.8f, 0.9f, 1.0f};
// The hero's level for the book rules while offline or without a tracker.
constexpr int OFFLINE_LEVEL = 60;

} // namespace

// Null is how the item actions tell that they must work on the local bag. Online, the attached net
// node wins if it is a NetWorld; otherwise the game's own net world is used.
NetWorld* UIManager::online_world() const {
    if (!is_online()) return nullptr;
    if (auto* n = dynamic_cast<NetWorld*>(net.get())) return n;
    return game->net_world.get();
}

// Builds a new list on each call, so changing a returned record leaves the bag as it was. Entries
// that are not JSON objects are skipped, so the size can be smaller than that of the source.
std::vector<ItemRecord> UIManager::bag_items() const {
    std::vector<ItemRecord> out;
    auto keep = [&out](const eng::Json& it) {
        if (it.is_object()) out.push_back(it);
    };
    // The pointer is null offline and also when the net node is not a NetWorld; both cases read
    // the local inventory.
    if (auto* n = is_online() ? dynamic_cast<NetWorld*>(net.get()) : nullptr) {
        if (n->bag.is_array())
            for (const eng::Json& it : n->bag)
                keep(it);
    } else if (game && game->inventory) {
        for (const ItemRecord& it : game->inventory->items)
            keep(it);
    }
    return out;
}

// The record is put together from the figure, not from the bag, and is a copy. Without a figure,
// or for a bare slot, it is an empty object.
ItemRecord UIManager::equipped(const std::string& slot) const {
    Hero* hero = game ? game->player.get() : nullptr;
    PaperDoll* doll = hero ? hero->doll.get() : nullptr;
    if (!doll) return eng::Json::object();
    // The weapon is kept in separate fields of the figure and not in `gear`, so it has its own
    // branch. Its forge level goes under "forge", while the other pieces use "fg".
    if (slot == "weapon")
        return {{"slot", "weapon"},
                {"set", "plasma"},
                {"tier", doll->weapon_tier},
                {"forge", doll->forge},
                {"o", doll->weapon_opts}};
    const eng::Json& piece = eng::jget(doll->gear, slot);
    if (!piece.is_object() || piece.empty()) return eng::Json::object();
    return {{"slot", slot},
            {"set", eng::jget(piece, "set")},
            {"tier", eng::jget(piece, "tier")},
            {"fg", eng::jint(piece, "fg", 0)},
            {"o", eng::jstr(piece, "o")}};
}

// Adds up the stack sizes, not the entries: stacks with n 3 and n 5 give 8. A stone entry without
// "n" adds nothing.
int UIManager::stone_count() const {
    long long n = 0;
    for (const ItemRecord& it : bag_items())
        if (eng::jstr(it, "slot") == "stone") n += eng::jint(it, "n", 0);
    return int(n);
}

// The callback holds a handle and its own copies of both strings, so a tooltip may keep it longer
// than the manager lives; the call then does nothing.
std::function<void(int)> UIManager::reroll_for(const std::string& item_id, const std::string& slot) {
    eng::Handle<eng::Node> self(this);
    return [self, item_id, slot](int idx) {
        if (auto* m = dynamic_cast<UIManager*>(self.get())) m->reroll(item_id, slot, idx);
    };
}

// Online this only sends the request. Offline the steps run in a fixed order: find the option
// text, work out the roll, pay the stone, store the new text, then tell the figure, the player,
// the hero and the listeners.
void UIManager::reroll(const std::string& item_id, const std::string& slot, int idx) {
    // Forced, because the tooltip may be pinned and would go on showing the options from before
    // the reroll.
    hide_tooltip(true);
    if (NetWorld* n = online_world()) {
        ui_sound("reroll");
        n->send_reroll(item_id, slot, idx);
        return;
    }
    Hero* hero = game ? game->player.get() : nullptr;
    PaperDoll* doll = hero ? hero->doll.get() : nullptr;
    Inventory* bag = game ? game->inventory.get() : nullptr;
    if (!bag) return;

    // Where the option text lives, and the slot whose pool it is parsed by.
    std::string* target = nullptr;
    std::string target_slot = slot;
    eng::Json* piece = nullptr;
    // A bag item takes precedence over `slot`: the slot is then read from the item itself, so the
    // pool always fits the piece being rolled.
    if (!item_id.empty()) {
        const int i = bag->find(item_id);
        if (i < 0) return;
        // Points into the bag's own storage, so it holds only until the bag's entries change.
        piece = &bag->items[std::size_t(i)];
        target_slot = eng::jstr(*piece, "slot");
    } else if (slot == "weapon") {
        if (!doll) return;
        target = &doll->weapon_opts;
    } else {
        if (!doll || !doll->gear.is_object() || !doll->gear.contains(slot)) return;
        piece = &doll->gear[slot];
        if (!piece->is_object() || piece->empty()) return;
    }
    // Exactly one of `target` and `piece` is set here: `target` for the worn weapon, `piece` for
    // everything else.
    const std::string old = target ? *target : eng::jstr(*piece, "o");
    // Rolled before the stone is taken, so a roll that gives no result costs nothing.
    const std::optional<OptionReroll> r = GearOptions::reroll(old, target_slot, idx);
    if (!r) return;
    // Nothing has been written yet, so a player without a stone keeps the old options.
    if (!bag->use_stone()) {
        say("You need an Option Stone (monster drop)", UITheme::BAD);
        return;
    }
    // Taking the stone may have moved the bag's entries: find the item again.
    if (!item_id.empty()) {
        const int i = bag->find(item_id);
        if (i < 0) return;
        piece = &bag->items[std::size_t(i)];
    }
    ui_sound("reroll");
    if (target) {
        *target = r->o;
        doll->refresh();
    } else {
        (*piece)["o"] = r->o;
        // Only a worn piece needs the figure refreshed; a bag item is not on it.
        if (item_id.empty() && doll) doll->refresh();
    }
    // The colour follows the tier: T2 to T4 is good, T4 to T2 bad, and an equal tier dim.
    const eng::Color c = r->new_tier > r->old_tier   ? UITheme::GOOD
                         : r->new_tier < r->old_tier ? UITheme::BAD
                                                     : UITheme::TEXT_DIM;
    // The message is big only for a rise that ends at tier 4 or above: T3 to T4 is big, but T4 to
    // T4 and T5 to T4 are not.
    say(eng::format("Option Stone: %s T%d -> T%d", GearOptions::stat_name(r->key).c_str(), r->old_tier,
                    r->new_tier),
        c, r->new_tier >= 4 && r->new_tier > r->old_tier);
    if (hero) hero->refresh_max_hp();
    // Sent last, so listeners that read the bag or the figure find the new options.
    inventory_changed.emit();
}

// The sound is given the bag as it stands before the change, while the item is still listed in it.
void UIManager::equip(const std::string& item_id) {
    if (Sound* s = Sound::get()) {
        eng::Json items = eng::Json::array();
        for (const ItemRecord& it : bag_items())
            items.push_back(it);
        s->equip(item_id, items);
    }
    if (NetWorld* n = online_world()) {
        n->send_equip(item_id);
        return;
    }
    Hero* hero = game ? game->player.get() : nullptr;
    PaperDoll* doll = hero ? hero->doll.get() : nullptr;
    if (doll && game->inventory) game->inventory->equip(item_id, *doll);
}

// The sound plays before the checks, so it is also heard when the bag turns out to be full.
void UIManager::unequip(const std::string& slot) {
    ui_sound("unequip");
    if (NetWorld* n = online_world()) {
        // Counts entries, so a stack takes one place whatever its size: 39 entries still send the
        // request, 40 do not.
        if (int(bag_items().size()) >= BAG_CAPACITY)
            say("Bag is full", UITheme::BAD);
        else
            n->send_unequip(slot);
        return;
    }
    Hero* hero = game ? game->player.get() : nullptr;
    PaperDoll* doll = hero ? hero->doll.get() : nullptr;
    if (!doll || !game->inventory) return;
    // Offline the inventory decides, and a false result is shown as a full bag.
    if (!game->inventory->unequip(slot, *doll)) say("Bag is full", UITheme::BAD);
}

// The checks run in order and the first that fails gives the text: unknown book, wrong class,
// level too low, then the limits on a skill already known.
std::string UIManager::book_read_block(const ItemRecord& item) const {
    const auto [cls, sk] = ClassData::book_skill(eng::jstr(item, "set"));
    if (cls.empty()) return "Unknown book";
    const Hero* hero = game ? game->player.get() : nullptr;
    if (!hero || hero->cls != cls) {
        const std::string name = eng::jstr(ClassData::get_class_def(cls), "name", cls);
        return eng::format("This book is for the %s class: trade or sell it", name.c_str());
    }
    const bool online = is_online();
    // A negative quest level counts as not known, and the offline level stands in for it.
    const int level = online && game->_quest_level >= 0 ? game->_quest_level : OFFLINE_LEVEL;
    const long long unlock = eng::jint(sk, "unlock", 1);
    if (level < unlock) return eng::format("Needs hero level %lld", unlock);
    // A skill not yet known skips this block, so a first reading is held back by neither rank nor
    // credits.
    if (hero->known.is_object() && hero->knows_skill(sk)) {
        if (sk.contains("passive")) return "You already know this passive (passives have no ranks)";
        const int r = hero->skill_rank(eng::jstr(sk, "id"));
        if (r >= Hero::MAX_SKILL_RANK) return eng::format("Max rank %d", r);
        const NetWorld* n = online ? dynamic_cast<const NetWorld*>(net.get()) : nullptr;
        // Credits come from the server's hero record and count as 0 without one. A hero at rank 2
        // with 300 credits, where rank 3 costs 500, gets "Rank 3 needs 500 credits".
        const long long credits = n ? eng::jint(n->hero, "credits", 0) : 0;
        const long long cost = Hero::rank_cost(sk, r + 1);
        if (credits < cost) return eng::format("Rank %d needs %lld credits", r + 1, cost);
    }
    return "";
}

// Reading exists only as a server request; offline the player gets a message and the book stays in
// the bag.
void UIManager::read_book(const std::string& item_id) {
    NetWorld* n = online_world();
    if (!n) {
        say("Offline preview: reading needs the online server", UITheme::WARN);
        return;
    }
    ui_sound("claim");
    n->send_econ(OP_READ_BOOK, ClientPayloads::read_book(item_id));
}

void UIManager::salvage(const std::string& item_id) {
    ui_sound("salvage");
    if (NetWorld* n = online_world()) {
        n->send_salvage(item_id);
        return;
    }
    if (!game || !game->inventory) return;
    const int paid = game->inventory->salvage(item_id);
    // Zero or less means nothing was paid, so neither the credits nor the message follow.
    if (paid <= 0) return;
    game->credits += paid;
    say(eng::format("Salvaged  +%d credits", paid), SALVAGE_TEXT);
}

} // namespace tol
