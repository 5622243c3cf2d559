// Inventory: the offline bag. Holds ItemRecords while the game runs without a
// server; makes items, stacks option stones, equips onto and off a figure,
// salvages and sorts. Emits `changed` after every change.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "rules/item_records.hpp"

namespace tol {

class Inventory {
  public:
    static constexpr int CAPACITY = 40;   // entries; a stone stack is one entry
    static constexpr int STONE_MAX = 999; // stones in one stack

    // The entries in bag order. Callers may change an entry's `o` in place
    // (and announce it themselves).
    std::vector<ItemRecord> items;
    eng::Signal<> changed;

    Inventory() = default;
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    void clear();
    bool is_full() const;
    // A new item with the next id ("off-%d"), tier clamped to 1..5 and fg to 0..12;
    // `o` only when not empty. Not put into the bag.
    ItemRecord make_item(std::string_view slot, std::string_view set, int tier, int fg = 0,
                         std::string_view o = "");
    bool add(std::string_view slot, std::string_view set, int tier, int fg = 0, std::string_view o = "");
    bool add_stone();
    int stone_count() const;
    bool use_stone();
    // Index of the entry with that id, or -1.
    int find(std::string_view id) const;
    // Wears a bag item; a piece already worn in its slot takes the item's place in the bag.
    bool equip(std::string_view id, GearLoadout& figure);
    // Puts the piece worn in a slot into the bag; false when nothing is worn or the bag is full.
    bool unequip(std::string_view slot, GearLoadout& figure);
    // Removes an item and gives the credits it is worth (0 when nothing was removed).
    int salvage(std::string_view id);
    // Higher tier first, then by slot (stones before the listed slots of their tier).
    void sort_items();
    // The order of sort_items, for views that sort a copy of a bag.
    static bool sorts_before(const ItemRecord& a, const ItemRecord& b);

  private:
    int _next_id = 1; // never reset, not even by clear()
};

} // namespace tol
