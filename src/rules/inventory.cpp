/*
 * Keeps the bag as an ordered list of JSON records and moves pieces between it and a figure's worn
 * gear. Gear records come from make_item(), which gives each a fresh id; callers name an item by
 * that id, and find() turns it into a list position. Stones share the list as stacks with a count
 * in "n". Methods that alter the bag emit changed as their last step, once the data is consistent,
 * and failed calls return before altering or emitting anything.
 */
#include "rules/inventory.hpp"

#include <algorithm>
#include <array>

#include "rules/accessory_data.hpp"
#include "rules/class_data.hpp"

namespace tol {

namespace {

using eng::Json;

bool is_stone(const Json& it) {
    return eng::jstr(it, "slot") == "stone";
}

bool wearable(std::string_view slot) {
    const auto& a = ClassData::ARMOUR_SLOTS;
    return std::find(a.begin(), a.end(), slot) != a.end() || AccessoryData::is_accessory(slot);
}

// The position here is the sort rank within a tier, so reordering this list reorders the sorted
// bag. It is separate from ClassData::ARMOUR_SLOTS, which only decides what can be worn.
constexpr std::array<std::string_view, 9> SORT_SLOTS{"helmet", "chest", "gloves",   "legs",   "boots",
                                                     "back",   "ring",  "necklace", "implant"};

int slot_rank(const Json& it) {
    std::string s = eng::jstr(it, "slot");
    for (std::size_t i = 0; i < SORT_SLOTS.size(); ++i)
        if (SORT_SLOTS[i] == s) return static_cast<int>(i);
    return -1; // unlisted slots (stones) lead their tier
}

} // namespace

void Inventory::clear() {
    items.clear();
    changed.emit();
}

bool Inventory::is_full() const {
    return static_cast<int>(items.size()) >= CAPACITY;
}

// Builds a record without storing it. Tier is held to 1 to 5 and fg to 0 to 12, and "o" is left
// out when empty, so readers must allow for its absence.
ItemRecord Inventory::make_item(std::string_view slot, std::string_view set, int tier, int fg,
                                std::string_view o) {
    ItemRecord it = Json::object();
    it["id"] = "off-" + std::to_string(_next_id++);
    it["slot"] = std::string(slot);
    it["set"] = std::string(set);
    it["tier"] = std::clamp(tier, 1, 5);
    it["fg"] = std::clamp(fg, 0, 12);
    if (!o.empty()) it["o"] = std::string(o);
    return it;
}

bool Inventory::add(std::string_view slot, std::string_view set, int tier, int fg, std::string_view o) {
    if (is_full()) return false;
    items.push_back(make_item(slot, set, tier, fg, o));
    changed.emit();
    return true;
}

// Tops up the first stack with room before opening a new one, so a full bag can still take a
// stone.
bool Inventory::add_stone() {
    for (auto& it : items) {
        if (is_stone(it) && eng::jint(it, "n", 0) < STONE_MAX) {
            it["n"] = eng::jint(it, "n", 0) + 1;
            changed.emit();
            return true;
        }
    }
    if (is_full()) return false;
    ItemRecord s = make_item("stone", "stone", 1);
    s["n"] = 1;
    items.push_back(std::move(s));
    changed.emit();
    return true;
}

int Inventory::stone_count() const {
    std::int64_t n = 0;
    for (auto& it : items)
        if (is_stone(it)) n += eng::jint(it, "n", 0);
    return static_cast<int>(n);
}

// Takes one stone from the first stack that has any. Stacks of 1 and 5 become a single stack of 5,
// because an emptied stack is removed and frees its place.
bool Inventory::use_stone() {
    for (std::size_t i = 0; i < items.size(); ++i) {
        Json& it = items[i];
        std::int64_t n = eng::jint(it, "n", 0);
        if (!is_stone(it) || n <= 0) continue;
        if (n - 1 <= 0)
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        else
            it["n"] = n - 1;
        changed.emit();
        return true;
    }
    return false;
}

int Inventory::find(std::string_view id) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (eng::jstr(items[i], "id") == id) return static_cast<int>(i);
    return -1;
}

// Swaps the item with whatever the slot holds. The item leaves the bag before the worn piece
// enters it, so the swap also works with a full bag, and the old piece takes the same position
// under a new id.
bool Inventory::equip(std::string_view id, GearLoadout& figure) {
    int idx = find(id);
    if (idx < 0) return false;
    // A copy, because the erase below would leave a reference pointing at another item or past the
    // end.
    ItemRecord item = items[static_cast<std::size_t>(idx)];
    std::string slot = eng::jstr(item, "slot");
    // Stones, and anything that is not an armour piece or accessory, cannot be worn.
    if (!wearable(slot)) return false;
    items.erase(items.begin() + idx);
    if (!figure.gear.is_object()) figure.gear = Json::object();
    const Json& worn = eng::jget(figure.gear, slot);
    if (worn.is_object()) {
        ItemRecord back =
            make_item(slot, eng::jstr(worn, "set"), static_cast<int>(eng::jint(worn, "tier", 1)),
                      static_cast<int>(eng::jint(worn, "fg", 0)), eng::jstr(worn, "o"));
        // make_item() does not know "w", so it is carried over by hand, here and for the piece
        // being put on.
        if (worn.contains("w")) back["w"] = worn["w"];
        items.insert(items.begin() + idx, std::move(back));
    }
    GearPiece piece = Json::object();
    piece["set"] = eng::jstr(item, "set");
    piece["tier"] = eng::jint(item, "tier", 1);
    piece["fg"] = eng::jint(item, "fg", 0);
    piece["o"] = eng::jstr(item, "o");
    if (item.contains("w")) piece["w"] = item["w"];
    // This overwrites the record that worn refers to, so the old piece has to be back in the bag
    // by now.
    figure.gear[slot] = std::move(piece);
    figure.refresh();
    changed.emit();
    return true;
}

// Needs a free place, unlike equip(): with a full bag the piece stays on and the result is false.
bool Inventory::unequip(std::string_view slot, GearLoadout& figure) {
    const Json& worn = eng::jget(figure.gear, slot);
    if (!worn.is_object() || is_full()) return false;
    ItemRecord back = make_item(slot, eng::jstr(worn, "set"), static_cast<int>(eng::jint(worn, "tier", 1)),
                                static_cast<int>(eng::jint(worn, "fg", 0)), eng::jstr(worn, "o"));
    if (worn.contains("w")) back["w"] = worn["w"];
    items.push_back(std::move(back));
    // Erased only after its fields are copied, since worn refers to this entry.
    figure.gear.erase(std::string(slot));
    figure.refresh();
    changed.emit();
    return true;
}

// Removes the item and returns its worth, from 10 at tier 1 to 30 at tier 5. Stones and unknown
// ids give 0 and stay untouched.
int Inventory::salvage(std::string_view id) {
    int idx = find(id);
    if (idx < 0 || is_stone(items[static_cast<std::size_t>(idx)])) return 0;
    int worth = 5 + 5 * static_cast<int>(eng::jint(items[static_cast<std::size_t>(idx)], "tier", 1));
    items.erase(items.begin() + idx);
    changed.emit();
    return worth;
}

// Higher tiers come first, then the lower slot rank: at equal tier a chest (1) precedes a ring
// (6). Equal items compare false both ways, as sorting requires, and the stable sort keeps their
// present order.
bool Inventory::sorts_before(const ItemRecord& a, const ItemRecord& b) {
    std::int64_t ta = eng::jint(a, "tier", 0), tb = eng::jint(b, "tier", 0);
    if (ta != tb) return ta > tb;
    return slot_rank(a) < slot_rank(b);
}

void Inventory::sort_items() {
    std::stable_sort(items.begin(), items.end(), sorts_before);
    changed.emit();
}

} // namespace tol
