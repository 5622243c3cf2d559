// Stand-in online world.
#include "standin/net_world.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "hud/hud.hpp"
#include "scene/game.hpp"

namespace tol {

void NetWorld::connect_now() {
    ++connects;
    eng::log("[net] connecting as ", user, device_login ? " (device login)" : "");
    const int attempt = connects;
    tree()->after(this, FAIL_AFTER, [this, attempt] {
        if (attempt != connects || is_shut_down || !game) return;
        if (Hud* h = game->hud.get()) h->show_net_status("Cannot reach the game server", true);
        game->on_net_failed();
    });
}

void NetWorld::shutdown() {
    is_shut_down = true;
}

} // namespace tol
