// PetRules: what the Pets window computes from the pet table and the roster,
// apart from drawing: the shown roster, sort keys, XP needs, damage shares,
// merge costs, skins, the reasons a button is disabled, the Pet Keeper's
// reach and prices, and the offline preview roster. Class-level only.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"
#include "net/server_records.hpp"

namespace tol {

struct NpcSpot;

class PetRules {
  public:
    PetRules() = delete;

    static constexpr int MAX_STARS = 5;
    static constexpr double KEEPER_REACH = 5.5; // metres
    static constexpr int OFFLINE_OWNER_LEVEL = 20;
    static const std::map<std::string, int> RARITY_ORDER;
    static const std::map<std::string, std::string> ROLE;
    static const std::array<const char*, 3> ROMAN;
    static const std::map<std::string, int> KEEPER_TIER;
    static constexpr int OTHER_MAP_TIER = 2;
    static const std::vector<double> SHARE, RANK_MULT;
    static const std::vector<double> MERGE_COPIES, MERGE_CORES;
    static constexpr long long CREDITS_PER_STAR = 500;
    static constexpr double ATTACK_INTERVAL = 1.6;

    // A skill slot "skill:rank"; the rank kept within 1 to 3.
    struct Slot {
        std::string skill;
        int rank = 1;
        bool empty() const { return skill.empty(); }
    };
    struct MergeNeeds {
        long long copies = 0, cores = 0, credits = 0;
    };

    // The roster record with each entry's stars kept within 1 to 5 (the
    // server's number indexes the merge and share lists) and a missing
    // level read as 1.
    static PetRoster roster(const eng::Json& record);
    // The entries whose species the table knows, in roster order.
    static std::vector<PetEntry> listed(const PetRoster& r, const eng::Json& table);
    // The entry with `sel`, else the active one, else the first; null for none.
    static const PetEntry* selection(const std::vector<PetEntry>& list, const std::string& sel,
                                     const std::string& active);

    static Slot slot(const std::string& text);
    static Slot slot_of(const PetEntry& e, int i);
    static std::string roman(int rank);
    static bool is_bought(const std::string& src);
    static std::string shown_name(const PetEntry& e, const eng::Json& sp);

    static long long xp_need(long long lvl);
    // At most two decimals, no trailing zeros: 12.5, 8, 1.25.
    static std::string short_number(double v);
    static std::string skill_desc(const eng::Json& table, const eng::Json& sd, int rank);
    static long long sort_key(const std::string& sort, const eng::Json& sp, const PetEntry& e);
    static void sort_entries(std::vector<PetEntry>& list, const std::string& sort, const eng::Json& table);

    // The number at `index` of a table list, or the default list's when the
    // table's is missing, too short or not a number there.
    static double list_at(const eng::Json& list, int index, const std::vector<double>& fallback);
    static double damage_share(const eng::Json& table, int star);
    static double level_factor(long long lvl, long long owner_level);
    static MergeNeeds merge_needs(const eng::Json& table, int star);

    static std::vector<std::string> owned_skins(const eng::Json& sp, const std::vector<std::string>& owned);
    static std::string next_skin(const std::vector<std::string>& owned, const std::string& current);
    // Why a pet cannot be salvaged, or empty.
    static std::string salvage_block(const PetEntry& e, const std::string& active);
    // Why a pet cannot serve as a merge duplicate, or empty.
    static std::string duplicate_block(const PetEntry& e, const std::string& active);
    // Why a book cannot be taught to a pet, or empty.
    static std::string learn_block(const PetEntry& e, const eng::Json& sp, const std::string& skill,
                                   int rank);

    // The book price factor for a hero at `at` (ground metres x, z): the
    // map's factor within reach of a Pet Keeper, else 0.
    static int keeper_tier(const std::string& map_id, const std::vector<NpcSpot>& npcs, glm::vec2 at);
    // The last "cores:N" source tag's N, 0 without one.
    static long long core_price(const eng::Json& sp);

    // The offline preview roster from the table and the user arguments.
    static eng::Json demo_roster(const eng::Json& table, const std::vector<std::string>& args);
};

} // namespace tol
