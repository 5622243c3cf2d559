/*
 * Looks up what accessories give and how they drop, from the constant tables in AccessoryData.
 * Item and gear queries both end in base_stat, which finds the row by slot and stat and picks the
 * value by tier. Unknown slots and stats give 0 or no lines.
 */
#include "rules/accessory_data.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/text.hpp"

namespace tol {

namespace {

double base_stat(std::string_view slot, std::int64_t tier, std::string_view key) {
    auto it = AccessoryData::STATS.find(slot);
    if (it == AccessoryData::STATS.end()) return 0.0;
    // Tier 3 becomes index 2, so a ring's atk is 11; tier 9 counts as 5.
    std::size_t t = static_cast<std::size_t>(std::clamp<std::int64_t>(tier, 1, 5)) - 1;
    for (auto& row : it->second)
        if (row.key == key) return row.values[t];
    return 0.0;
}

} // namespace

bool AccessoryData::is_accessory(std::string_view slot) {
    return std::find(SLOTS.begin(), SLOTS.end(), slot) != SLOTS.end();
}

double AccessoryData::item_stat(const eng::Json& item, std::string_view key) {
    return base_stat(eng::jstr(item, "slot"), eng::jint(item, "tier", 1), key);
}

double AccessoryData::stat(const eng::Json& gear, std::string_view key) {
    double sum = 0.0;
    for (auto& slot : SLOTS) {
        const eng::Json& piece = eng::jget(gear, slot);
        // The slot worn in decides the row, not the piece's own slot field.
        if (piece.is_object()) sum += base_stat(slot, eng::jint(piece, "tier", 1), key);
    }
    return sum;
}

std::vector<std::pair<std::string, std::string>> AccessoryData::stat_lines(const eng::Json& item) {
    std::vector<std::pair<std::string, std::string>> out;
    auto it = STATS.find(eng::jstr(item, "slot"));
    if (it == STATS.end()) return out;
    for (auto& row : it->second) {
        double v = item_stat(item, row.key);
        std::string text;
        if (row.key == "atk")
            text = eng::format("+%d", static_cast<int>(v));
        else if (row.key == "dr" || row.key == "cdr")
            text = eng::format("-%d%%", static_cast<int>(std::lround(v * 100)));
        else
            text = eng::format("+%d%%", static_cast<int>(std::lround(v * 100)));
        // A stat without a label makes at throw.
        out.emplace_back(STAT_LABEL.at(row.key), text);
    }
    return out;
}

int AccessoryData::tier_for_level(int level) {
    // Level 14 gives tier 1, level 15 tier 2, and 45 or more tier 5.
    for (std::size_t i = 0; i < BANDS.size(); ++i)
        if (level < BANDS[i]) return static_cast<int>(i) + 1;
    return static_cast<int>(BANDS.size()) + 1;
}

double AccessoryData::drop_chance(std::string_view rank) {
    auto it = DROP.find(rank);
    return it == DROP.end() ? DROP.at("regular") : it->second;
}

} // namespace tol
