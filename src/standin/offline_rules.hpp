// Stand-in for the offline world rules: the loadouts and a spawn attempt
// that places a stand-in monster near the hero (no drops, forge or ranks yet).
#pragma once

namespace tol {

class Game;

class OfflineRules {
public:
    explicit OfflineRules(Game* g) : game(g) {}

    void default_loadout();
    // The ring, necklace and implant of a tier, and three option stones.
    void offline_accessories(int tier);
    void demo_loadout();
    void spawn_attempt();

    Game* game;
    int spawns = 0;
};

} // namespace tol
