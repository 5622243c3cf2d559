// GearOptions: the random option lines of gear from data/gear_options.json
// (read once, kept for the run): rolling, rerolling, parsing, display text and
// the hero's stat sums over everything worn.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "rules/item_records.hpp"

namespace tol {

// One option line: a stat key and its tier 1 to 5.
struct OptionEntry {
    std::string key;
    int tier = 0;
    bool operator==(const OptionEntry&) const = default;
};
using OptionList = std::vector<OptionEntry>;

// What a reroll did: the new option text, the rerolled key, its old and new tier.
struct OptionReroll {
    OptionString o;
    std::string key;
    int old_tier = 0;
    int new_tier = 0;
};

class GearOptions {
  public:
    // The option table (checked and completed when read).
    static const eng::Json& data();
    // The stat's record (`name`, `values`, `unit`, `cap`, `live`), or an empty object.
    static const eng::Json& stat_def(std::string_view key);
    static std::string stat_name(std::string_view key);
    // Every key a slot may carry: its own pool, then the shared armour keys for armour slots.
    static const std::vector<std::string>& pool(std::string_view slot);
    static double stone_drop(std::string_view rank);
    static int max_options();
    static int roll_tier(eng::Rng& rng = eng::rng());
    // The valid entries of an option text for a slot, in text order.
    static OptionList parse(std::string_view o, std::string_view slot);
    static OptionString format(const OptionList& list);
    // New option lines for an item of a slot dropped by a monster of a rank.
    static OptionString roll(std::string_view slot, std::string_view rank, eng::Rng& rng = eng::rng());
    // A new tier for entry i (0-based); nothing when i is no entry of the parsed text.
    static std::optional<OptionReroll> reroll(std::string_view o, std::string_view slot, int i,
                                              eng::Rng& rng = eng::rng());
    static double value(std::string_view key, int tier);
    static std::string value_text(std::string_view key, int tier);
    // The hero's total of one stat: accessory base stats plus every matching option
    // line of the worn pieces and the weapon, lowered to the stat's cap.
    static double stat(const eng::Json& gear, std::string_view weapon_o, std::string_view key);

    // 1-based position picked by relative weights; the count of weights when none is positive.
    static int weighted_pick(const std::vector<double>& weights, eng::Rng& rng);

    // Forgets the table; the next query reads the file again (tests).
    static void reset();
};

} // namespace tol
