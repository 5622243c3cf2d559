// The test server's answers to the windows' socket calls: each id answers
// from the scenario when it holds the id, else a well-formed default. A
// scenario entry {"error": text} refuses the call as the game server does:
// "<id>: <text>" followed by a second line.
#include "tools/test_server/core_state.hpp"
#include "tools/test_server/game_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

const std::map<std::string, Json>& defaults() {
    static const std::map<std::string, Json> d{
        {"monet_info", Json::object()},
        {"shop_info", Json::object()},
        {"shop_buy", Json::object()},
        {"pack_buy", {{"text", "Pack bought"}}},
        {"shop_claim_supply", {{"quanta", 0}}},
        {"shop_redeem_coupon", {{"quanta", 0}}},
        {"create_checkout", {{"checkout_url", ""}}},
        {"growth_claim", {{"text", "Claimed"}}},
        {"pass_claim", {{"premium", Json::array({0, 0})}}},
        {"event_buy", {{"text", "Bought"}}},
        {"bound_buy", {{"text", "Bought"}}},
        {"vip_buy", {{"text", "Bought"}}},
        {"monet_use", Json::object()},
        {"channel_list", {{"soft", 80}, {"max", 100}, {"ch", Json::array({{{"ch", 1}, {"n", 0}}})}}},
    };
    return d;
}

} // namespace

std::optional<Reply> window_call(GameState& g, const Call& c) {
    auto def = defaults().find(c.id);
    if (def == defaults().end()) return std::nullopt;
    const Json& set = eng::jget(g.scenario, c.id);
    if (set.is_object() && eng::jget(set, "error").is_string())
        return Reply{3, c.id + ": " + set["error"].get<std::string>() + "\nat " + c.id, "{}"};
    if (!set.is_null()) return Reply{0, "", eng::json_dump(set)};
    if (std::optional<Reply> r = shop_call(g, c)) return *r;
    Json answer = def->second;
    if (c.id == "channel_list") {
        const Json p = eng::json_parse(c.payload);
        answer["map"] = eng::jstr(p, "map");
    }
    return Reply{0, "", eng::json_dump(answer)};
}

} // namespace tsrv
