// Stand-in for the quest tracker: keeps the quest record and the hero's
// level and experience that the online world hands it; draws nothing and
// sends no reports.
#pragma once
#include <cstdint>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tol {

class NetWorld;

class Quests : public eng::Node {
  public:
    Quests() : eng::Node("Quests") {}

    NetWorld* net_world = nullptr;
    eng::Json quest = eng::Json::object();
    std::int64_t level = 1;
    std::int64_t xp = 0;
    std::int64_t xp_need = 100;

    void on_quest(const eng::Json& record);
    void on_level(const eng::Json& record);
    // The level and experience of a hero record.
    void on_state(const eng::Json& record);

  private:
    void take_progress(const eng::Json& record, const char* level_key);
};

} // namespace tol
