// Internal: the test server's premium shop per account: the Bound Veviza and
// coupon balances (the paid Veviza are the hero's, shared with the market),
// the Satchel, the companions and mounts bought (pending until collected),
// Quorin VIP days, products bought and the Ascent Pack, answered from the
// packaged shop, economy, pet and mount files.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"
#include "tools/test_server/test_server.hpp"

namespace tsrv {

struct Account;
struct GameState;

struct ShopAccount {
    long long free = 0;
    long long coupon_cents = 0;
    eng::Json satchel = eng::Json::object();
    // Goods the Satchel moved into the hero that the hero record does not carry.
    eng::Json hero_goods = eng::Json::object();
    std::map<std::string, bool> items; // item id -> still pending
    int vip_days = 0;
    bool vip_claimed = false;
    std::map<std::string, int> bought; // product id -> times
    bool growth = false;
    int gs = 0;
    bool pass_prem = false;
};

// The shop calls (shop_info, monet_info, shop_buy, pack_buy,
// shop_claim_supply, shop_redeem_coupon, growth_claim, create_checkout);
// none for other ids.
std::optional<Reply> shop_call(GameState& g, const Call& c);
// Op 41 (save, claim: the Satchel into the hero), op 28 and op 30 claims
// (bought companions and mounts collected); true when the message was one of them.
bool shop_op(GameState& g, const Account& a, std::int64_t op, const eng::Json& d,
             std::vector<std::pair<std::int64_t, eng::Json>>& out);
// What the account bought, collected or not: species ids and mount ids.
std::vector<std::string> shop_pets(GameState& g, const std::string& uid);
std::vector<std::string> shop_mounts(GameState& g, const std::string& uid);

} // namespace tsrv
