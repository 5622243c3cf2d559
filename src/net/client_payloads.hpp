// ClientPayloads: the JSON object of every match message from client to
// server, one builder per op and form (the op codes: client_ops.hpp). Ids
// are texts, counts, tiers, prices and modes integers, positions and angles
// reals, flags booleans unless a form says 0/1. The client never waits for
// an answer; the server answers with messages of its own op codes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"

namespace tol {

class ClientPayloads {
  public:
    ClientPayloads() = delete;

    // The reason ids of a report.
    static constexpr std::array<const char*, 5> REPORT_REASONS = {"spam", "abuse", "cheat", "name", "other"};

    // Ops without arguments: trade lock, confirm and cancel, party leave.
    static eng::Json empty();

    // OP_MOVE: position rounded to 0.1; `f` 1 when facing >= 0 (right), else -1; `m` 1 while moving.
    static eng::Json move(glm::vec2 position, float facing, bool moving);
    // OP_ATTACK: the target's net id (a monster's server id, or "p:" and a user id).
    static eng::Json attack(const std::string& target);
    // OP_SKILL: the aim direction's angle, atan2(y, x), rounded to 0.001.
    static eng::Json skill(const std::string& skill_id, glm::vec2 aim);
    static eng::Json pickup(const std::string& loot_id);
    // OP_FORGE: the weapon is the empty object, any other slot only `slot`.
    static eng::Json forge(const std::string& slot = "weapon");

    // OP_LOOK forms.
    static eng::Json look(const std::string& race, bool helm);
    static eng::Json look_class(const std::string& cls);
    // At the join: only the parts given (empty texts are left out).
    static eng::Json look_wish(const std::string& race, const std::string& cls);

    static eng::Json equip(const std::string& item_id);
    static eng::Json unequip(const std::string& slot);
    static eng::Json salvage(const std::string& item_id);
    // OP_REROLL: `index` counts from 0 and goes out plus 1; `slot` only when item_id is empty.
    static eng::Json reroll(const std::string& item_id, const std::string& slot, int index);
    // OP_AUTO_SALVAGE: the mode clamped to 0..2.
    static eng::Json auto_salvage(int mode);
    static eng::Json read_book(const std::string& item_id);

    // Trade.
    static eng::Json trade_request(const std::string& uid);
    static eng::Json trade_respond(const std::string& from_uid, bool ok);
    // The whole own offer.
    static eng::Json trade_offer(std::int64_t credits, const std::vector<std::string>& item_ids);

    // Quests and PvP.
    static eng::Json talk(const std::string& npc_id);
    static eng::Json collect(std::int64_t key);
    static eng::Json pvp(bool on);

    // OP_CHAT_SEND: channel "z", "f", "p" or "w"; `to` only when not empty.
    static eng::Json chat(const std::string& channel, const std::string& text, const std::string& to = "");

    // Party.
    static eng::Json party_invite_uid(const std::string& uid);
    static eng::Json party_invite_name(const std::string& hero_name);
    static eng::Json party_respond(bool ok);
    static eng::Json party_kick(const std::string& uid);
    static eng::Json party_lead(const std::string& uid);

    // Pets. Dismissing summons the empty id.
    static eng::Json pet_summon(const std::string& pet_id);
    static eng::Json pet_dismiss();
    // `cores` above 0 replaces `with`; never both.
    static eng::Json pet_merge(const std::string& target_id, const std::vector<std::string>& with_ids,
                               std::int64_t cores = 0);
    static eng::Json pet_learn(const std::string& pet_id, const std::string& book_id);
    // OP_PET_CMD forms.
    static eng::Json pet_mode(const std::string& mode); // "assist" or "passive"
    static eng::Json pet_rename(const std::string& pet_id, const std::string& name);
    static eng::Json pet_gel(const std::string& pet_id); // `gel` is 1, not a flag
    static eng::Json pet_skin(const std::string& pet_id, const std::string& skin_id);
    static eng::Json pet_salvage(const std::string& pet_id);
    static eng::Json pet_buy_book(const std::string& book_id);
    static eng::Json pet_exchange(const std::string& species_id);
    static eng::Json pet_claim();

    // OP_MOUNT forms.
    static eng::Json mount_on(bool on);
    static eng::Json mount_pick(const std::string& mount_id);
    static eng::Json mount_claim();

    // OP_RIVAL forms.
    static eng::Json rival_list();
    static eng::Json rival_track(const std::string& uid);
    static eng::Json rival_delete(const std::string& uid);
    static eng::Json rival_taunt();

    // OP_MARKET forms; prices in Veviza.
    static eng::Json market_buy(const std::string& listing_id, std::int64_t price);
    static eng::Json market_list(const std::string& item_id, std::int64_t price);
    static eng::Json market_claim();
    static eng::Json market_cancel(const std::string& listing_id);
    static eng::Json market_pack(std::int64_t size); // 1 small, 2 large Credit Bag
    static eng::Json market_unpack(const std::string& item_id);
    // OP_MARKET_Q forms.
    static eng::Json market_info();
    static eng::Json market_price_guide(const std::string& item_id);
    static eng::Json market_mine();
    // sort "p", "-p" or "new". `k` when kind is given, `t` when tier > 0, `sl`
    // when slot is given; kind "book" carries `cls` and never a tier or slot.
    static eng::Json market_search(const std::string& sort, std::int64_t page, const std::string& kind = "",
                                   std::int64_t tier = 0, const std::string& slot = "",
                                   const std::string& cls = "");

    // OP_MONET forms.
    static eng::Json monet_save();
    static eng::Json monet_claim();
    // OP_DAILY, OP_PVP_EVENT ("info" or "join"), OP_PVP_SHOP.
    static eng::Json daily_board();
    static eng::Json pvp_event(const std::string& action);
    static eng::Json pvp_shop_info();
    static eng::Json pvp_shop_buy(const std::string& goods_id);

    // OP_MOD forms. A block by name alone has an empty uid.
    static eng::Json mod_list();
    static eng::Json mod_block(const std::string& uid, const std::string& hero_name);
    static eng::Json mod_unblock(const std::string& uid);
    static eng::Json mod_report(const std::string& uid, const std::string& hero_name,
                                const std::string& reason, const std::string& note,
                                const std::vector<std::string>& lines);
    // One chat line of a report: "[channel] sender: text".
    static std::string report_line(const std::string& channel, const std::string& sender,
                                   const std::string& text);

    // OP_POTION forms; `id` of a use only when given.
    static eng::Json potion_use(const std::string& potion_id = "");
    static eng::Json potion_buy(const std::string& potion_id, std::int64_t count);

    // Nearest multiple of step (0.1 for positions, 0.001 for angles; 1/step whole), never -0.
    static double round_to(double value, double step);
};

} // namespace tol
