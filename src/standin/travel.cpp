// Stand-in travel and look hotkeys.
#include "standin/travel.hpp"

#include <string>

#include "engine/core/text.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "standin/map_builder.hpp"
#include "standin/net_world.hpp"
#include "standin/hero.hpp"
#include "standin/paper_doll.hpp"

namespace tol {

namespace {
// Moves the game to another map by rewriting the launch arguments and reloading the scene, and
// steps the hero's looks through fixed lists. The order here is the order cycle_class follows.
const char* CLASSES[6] = {"blade", "psiblade", "gunner", "arccaster", "guardian", "medic"};
} // namespace

void Travel::travel(const std::string& map_id) {
    // The flag stays set through the wait, so a second call cannot schedule another reload.
    if (game->_travelling) return;
    game->_travelling = true;
    std::vector<std::string> kept;
    // Map, position and channel belong to the place being left and are dropped; other arguments
    // carry over. From "--map=a --foo", travelling to b leaves "--foo --map=b".
    for (const std::string& a : Launch::extra)
        if (!eng::starts_with(a, "--map=") && !eng::starts_with(a, "--at=") && !eng::starts_with(a, "--channel="))
            kept.push_back(a);
    kept.push_back("--map=" + map_id);
    Launch::extra = kept;
    Launch::from_map = game->map ? game->map->map_id : "";
    // Shutting down before the wait keeps a pending connection failure from being reported on the
    // way out.
    if (NetWorld* n = game->net_world.get()) n->shutdown();
    eng::SceneTree* t = game->tree();
    t->after(game, 0.8, [t] { t->reload_current_scene(); });
}

void Travel::toggle_helmet() {
    Hero* h = game->player.get();
    PaperDoll* d = h ? h->doll.get() : nullptr;
    if (!d) return;
    d->show_helmet = !d->show_helmet;
    d->refresh();
}

void Travel::cycle_race() {
    Hero* h = game->player.get();
    PaperDoll* d = h ? h->doll.get() : nullptr;
    if (!d) return;
    int i = 0;
    for (int k = 0; k < 3; ++k)
        if (d->race == PaperDoll::RACES[k]) i = k;
    // The remainder wraps the last race, index 2, back to 0. An unknown race counts as index 0 and
    // moves to 1.
    d->race = PaperDoll::RACES[(i + 1) % 3];
    d->refresh();
}

void Travel::cycle_class() {
    Hero* h = game->player.get();
    if (!h) return;
    int i = 0;
    for (int k = 0; k < 6; ++k)
        if (h->cls == CLASSES[k]) i = k;
    h->set_class(CLASSES[(i + 1) % 6]);
}

} // namespace tol
