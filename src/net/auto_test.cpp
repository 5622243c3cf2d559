/*
 * Drives a test client without input, in builds that define TOL_TEST_BOT. The program's arguments
 * set the options when the node enters the tree; from then on a clock that runs only while the
 * world is online decides which step is due. The trade steps poll world->trade every frame, while
 * on_trade reacts to the trade_changed signal: it logs the record, may accept a request and resets
 * the offer state once a trade is over. Both paths share offered and phase_t.
 */
#include "net/auto_test.hpp"

#ifdef TOL_TEST_BOT

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "net/trade_panel.hpp"
#include "net/trade_popup.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"

namespace tol {

namespace {

// A trade flag is an array whose first entry is the own side. A missing key, an empty array or a
// non-boolean entry counts as false, so the bot acts again rather than taking the step as done.
bool own_flag(const eng::Json& trade, const char* key) {
    const eng::Json& v = eng::jget(trade, key);
    return v.is_array() && !v.empty() && v[0].is_boolean() && v[0].get<bool>();
}

Hud* hud_of(const NetWorld* w) {
    return w && w->game ? w->game->hud.get() : nullptr;
}

} // namespace

bool AutoTest::wanted(const std::vector<std::string>& args) {
    return std::ranges::any_of(args, [](const std::string& a) {
        // The bare prefix is enough to ask for a bot, but only the form with "=" names a partner:
        // "--autotrade" alone gives one that plays trades and requests none.
        return a.starts_with("--autotrade") || a == "--autoaccept" || a == "--open-bag" ||
               a == "--autoactions";
    });
}

AutoTest::AutoTest() : eng::Node("AutoTest") {}

void AutoTest::configure(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // "--autotrade=" is 12 characters long, so substr(12) is the name alone.
        if (a.starts_with("--autotrade=")) partner_name = a.substr(12);
        if (a == "--autoaccept") accept = true;
        if (a == "--autoactions") action_step = 1;
        if (a == "--open-bag") open_bag = true;
    }
}

void AutoTest::_ready() {
    configure(Launch::user_args());
    // The connection is made once, here, so a world set later would be polled by step() but never
    // reach on_trade.
    if (world) world->trade_changed.connect(this, [this](const eng::Json& r) { on_trade(r); });
}

void AutoTest::step(double dt) {
    if (!world || !world->is_online()) return;
    clock += dt;
    if (open_bag && !bag_opened && clock > OPEN_BAG_AT) {
        bag_opened = true;
        if (Hud* h = hud_of(world)) h->toggle_bag();
    }
    actions();
    request(dt);
    trade_steps(dt);
}

void AutoTest::actions() {
    if (action_step == 1 && clock > LOOK_AT) {
        // The step number moves on before the action runs, so a failed action is not repeated.
        // These are separate ifs: after one long frame, several actions can run in the same call.
        action_step = 2;
        eng::log("[autotest] RACE + HELM");
        world->send_look("zyra", false);
    }
    if (action_step == 2 && clock > FORGE_AT) {
        action_step = 3;
        const long long credits = world->game ? static_cast<long long>(world->game->credits) : 0;
        eng::log(eng::format("[autotest] FORGE (credits %lld)", credits));
        if (world->game) world->game->forge_weapon();
    }
    // Unlike the steps before it, this one also waits for an item, so it can run long after
    // EQUIP_AT.
    if (action_step == 3 && clock > EQUIP_AT && world->bag.is_array() && !world->bag.empty()) {
        action_step = 4;
        const eng::Json& first = world->bag[0];
        eng::log("[autotest] EQUIP ", eng::json_dump(first));
        world->send_equip(eng::jstr(first, "id"));
    }
}

void AutoTest::request(double dt) {
    if (partner_name.empty() || !world->trade.empty() || clock <= REQUEST_AFTER) return;
    // Counts down only while no trade is open. It starts at 0, so the first search comes right
    // after REQUEST_AFTER.
    request_t -= dt;
    if (request_t > 0.0) return;
    for (const auto& [uid, handle] : world->players) {
        const RemotePlayer* rp = handle.get();
        if (!rp || rp->display_name != partner_name) continue;
        // Set only when the partner was found; until that hero appears, the list is searched again
        // every frame.
        request_t = REQUEST_EVERY;
        eng::log("[autotest] requesting trade with ", partner_name);
        world->request_trade(rp->uid);
        return;
    }
}

void AutoTest::trade_steps(double dt) {
    const eng::Json& t = world->trade;
    if (t.empty()) return;
    phase_t += dt;
    const std::string phase = eng::jstr(t, "phase");
    if (phase == "open" && !offered && phase_t > OFFER_AFTER) {
        offered = true;
        phase_t = 0.0;
        std::vector<std::string> items;
        if (world->bag.is_array() && !world->bag.empty()) items.push_back(eng::jstr(world->bag[0], "id"));
        const long long have = world->game ? static_cast<long long>(world->game->credits) : 0;
        // Offers at most 10 credits and never a negative sum: 250 gives 10, 7 gives 7, -3 gives 0.
        const long long credits = std::min(10LL, std::max(0LL, have));
        eng::log(eng::format("[autotest] offering %lld credits + %d item(s)", credits, int(items.size())));
        if (Hud* h = hud_of(world); h && h->trade_panel) h->trade_panel->offer_credits = credits;
        world->offer_trade(credits, items);
    } else if (phase == "open" && offered && phase_t > STEP_AFTER && clock > LOCK_AFTER &&
               !own_flag(t, "locked")) {
        // Restarting at 0.5 instead of 0 makes a repeat due after 1.5 more seconds, if the own
        // flag is still not set.
        phase_t = REPEAT_FROM;
        eng::log("[autotest] lock");
        world->lock_trade();
    } else if (phase == "confirm" && phase_t > STEP_AFTER && !own_flag(t, "confirmed")) {
        phase_t = REPEAT_FROM;
        eng::log("[autotest] confirm");
        world->confirm_trade();
    }
}

void AutoTest::on_trade(const eng::Json& r) {
    const std::string phase = eng::jstr(r, "phase");
    const std::string with_name = eng::jstr(r, "with_name");
    eng::log(eng::format("[autotest] TRADE phase=%s with=%s locked=%s confirmed=%s mine=%s theirs=%s",
                         phase.c_str(), with_name.c_str(), eng::json_dump(eng::jget(r, "locked")).c_str(),
                         eng::json_dump(eng::jget(r, "confirmed")).c_str(),
                         eng::json_dump(eng::jget(r, "mine")).c_str(),
                         eng::json_dump(eng::jget(r, "theirs")).c_str()));
    // The asking side sees the request phase as well; comparing with pending_trade_to keeps the
    // bot from accepting its own request.
    if (phase == "request" && accept && world && eng::jstr(r, "with") != world->pending_trade_to) {
        eng::log("[autotest] accepting trade from ", with_name);
        if (Hud* h = hud_of(world); h && h->trade_panel && h->trade_panel->popup)
            h->trade_panel->popup->hide();
        world->respond_trade(eng::jstr(r, "with"), true);
    }
    if (phase == "done" || phase == "cancelled" || phase.empty()) {
        offered = false;
        phase_t = 0.0;
        // Only a finished trade ends the requests. After a cancelled one the name stays, and the
        // partner is asked again.
        if (phase == "done") partner_name.clear();
    }
}

} // namespace tol

#endif
