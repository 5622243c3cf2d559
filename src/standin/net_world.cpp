// Stand-in online world.
#include "standin/net_world.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "hud/hud.hpp"
#include "net/client_ops.hpp"
#include "net/client_payloads.hpp"
#include "scene/game.hpp"

namespace tol {

// Plays a connection that fails after FAIL_AFTER seconds, and records item and book requests as
// pairs of op and payload in call order.
void NetWorld::connect_now() {
    ++connects;
    eng::log("[net] connecting as ", user, device_login ? " (device login)" : "");
    // The timer remembers its own attempt. If connect_now runs again during the wait, connects
    // goes from 1 to 2, the first timer finds 1 against 2 and returns, and only the second
    // reports.
    const int attempt = connects;
    tree()->after(this, FAIL_AFTER, [this, attempt] {
        if (attempt != connects || is_shut_down || !game) return;
        if (Hud* h = game->hud.get()) h->show_net_status("Cannot reach the game server", true);
        game->on_net_failed();
    });
}

void NetWorld::shutdown() {
    // A waiting timer reads this flag when it fires, so a shutdown during the wait keeps the
    // failure from being reported.
    is_shut_down = true;
}

void NetWorld::send_equip(const std::string& item_id) {
    messages.push_back({OP_EQUIP, ClientPayloads::equip(item_id)});
}

void NetWorld::send_unequip(const std::string& slot) {
    messages.push_back({OP_UNEQUIP, ClientPayloads::unequip(slot)});
}

void NetWorld::send_salvage(const std::string& item_id) {
    messages.push_back({OP_SALVAGE, ClientPayloads::salvage(item_id)});
}

void NetWorld::send_reroll(const std::string& item_id, const std::string& slot, int idx) {
    messages.push_back({OP_REROLL, ClientPayloads::reroll(item_id, slot, idx)});
}

void NetWorld::send_econ(std::int64_t op, const eng::Json& d) {
    messages.push_back({op, d});
}

} // namespace tol
