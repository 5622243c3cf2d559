// Stand-in quest tracker.
#include "standin/quests.hpp"

#include <algorithm>

#include "net/net_world.hpp"
#include "scene/game.hpp"

namespace tol {

// Keeps the quest record and the hero's progress, and passes the level on to the game. on_level
// and on_state differ only in the key they read the level from.
void Quests::on_quest(const eng::Json& record) {
    quest = record.is_object() ? record : eng::Json::object();
}

void Quests::on_level(const eng::Json& record) {
    take_progress(record, "l");
}

void Quests::on_state(const eng::Json& record) {
    take_progress(record, "lvl");
}

void Quests::take_progress(const eng::Json& record, const char* level_key) {
    // The current values serve as fallbacks, so a record without a key leaves that field
    // unchanged.
    level = eng::jint(record, level_key, level);
    xp = eng::jint(record, "xp", xp);
    // A need of 0 or less becomes 1, which keeps the value usable as a divisor.
    xp_need = std::max<std::int64_t>(1, eng::jint(record, "xpn", xp_need));
    // The portal gate reads the level online.
    if (net_world && net_world->game) net_world->game->_quest_level = static_cast<int>(level);
}

} // namespace tol
