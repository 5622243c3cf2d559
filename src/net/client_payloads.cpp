// ClientPayloads: the builders. JSON text comes out with sorted keys
// (eng::json_dump), so a payload's text is fixed by its values.
#include "net/client_payloads.hpp"

#include <algorithm>
#include <cmath>

namespace tol {

using eng::Json;

// Rounds halves away from zero, as std::round does: with step 0.1, 12.34 becomes 123.4, then 123,
// then 12.3, and 0.25 becomes 0.3. The outer round on 1/step absorbs the error of a step such as
// 0.001, which has no exact double.
double ClientPayloads::round_to(double value, double step) {
    // Dividing by the whole number of steps per unit gives the double nearest
    // the decimal, so the text on the wire is short (0.3, not 0.30000000000000004).
    const double per_unit = std::round(1.0 / step);
    const double r = std::round(value * per_unit) / per_unit;
    // A small negative value rounds to -0.0: -0.04 gives -0.4, then -0. It compares equal to 0.0,
    // so this line swaps in the positive zero and the text never reads "-0.0".
    return r == 0.0 ? 0.0 : r;
}

Json ClientPayloads::empty() {
    return Json::object();
}

// Facing exactly 0 counts as right. The floats widen to double before rounding, so a float 12.3,
// which is really about 12.3000002, still goes out as 12.3.
Json ClientPayloads::move(glm::vec2 position, float facing, bool moving) {
    return {{"x", round_to(position.x, 0.1)},
            {"y", round_to(position.y, 0.1)},
            {"f", facing >= 0.0f ? 1 : -1},
            {"m", moving ? 1 : 0}};
}

Json ClientPayloads::attack(const std::string& target) {
    return {{"t", target}};
}

// Only the direction counts, so the aim need not have length 1: (0, 1) and (0, 5) both give 1.571.
// The result lies between -3.142 and 3.142, and a zero vector gives 0.
Json ClientPayloads::skill(const std::string& skill_id, glm::vec2 aim) {
    return {{"k", skill_id},
            {"a", round_to(std::atan2(static_cast<double>(aim.y), static_cast<double>(aim.x)), 0.001)}};
}

Json ClientPayloads::pickup(const std::string& loot_id) {
    return {{"id", loot_id}};
}

// The weapon is also the default argument, so forge() and forge("weapon") both give {}, while
// forge("helm") gives {"slot":"helm"}.
Json ClientPayloads::forge(const std::string& slot) {
    if (slot == "weapon") return Json::object();
    return {{"slot", slot}};
}

Json ClientPayloads::look(const std::string& race, bool helm) {
    return {{"race", race}, {"helm", helm}};
}
Json ClientPayloads::look_class(const std::string& cls) {
    return {{"cls", cls}};
}

Json ClientPayloads::look_wish(const std::string& race, const std::string& cls) {
    // Starting from an object keeps the result {} when both texts are empty, instead of a null
    // value.
    Json j = Json::object();
    if (!race.empty()) j["race"] = race;
    if (!cls.empty()) j["cls"] = cls;
    return j;
}

Json ClientPayloads::equip(const std::string& item_id) {
    return {{"id", item_id}};
}
Json ClientPayloads::unequip(const std::string& slot) {
    return {{"slot", slot}};
}
Json ClientPayloads::salvage(const std::string& item_id) {
    return {{"id", item_id}};
}

// Slot 0 of the caller goes out as 1. The index is widened before the addition, so even the
// largest int cannot overflow. An item id wins over the slot, which is then ignored.
Json ClientPayloads::reroll(const std::string& item_id, const std::string& slot, int index) {
    Json j{{"o", static_cast<std::int64_t>(index) + 1}};
    if (!item_id.empty())
        j["id"] = item_id;
    else
        j["slot"] = slot;
    return j;
}

// An out-of-range mode is pulled to the nearer end: -1 gives 0 and 5 gives 2. Short keys have a
// meaning per op only: `m` is the mode here but the moving flag in move().
Json ClientPayloads::auto_salvage(int mode) {
    return {{"m", std::clamp(mode, 0, 2)}, {"k", true}};
}
Json ClientPayloads::read_book(const std::string& item_id) {
    return {{"id", item_id}};
}

Json ClientPayloads::trade_request(const std::string& uid) {
    return {{"to", uid}};
}
// `from` is the hero who asked, not the one answering.
Json ClientPayloads::trade_respond(const std::string& from_uid, bool ok) {
    return {{"from", from_uid}, {"ok", ok}};
}

Json ClientPayloads::trade_offer(std::int64_t credits, const std::vector<std::string>& item_ids) {
    // The array is made up front so that an offer without items carries [] and not null. Credits
    // and ids pass unchecked; limits are up to the caller, as in AutoTest, which caps its credits
    // at 10.
    Json j{{"credits", credits}, {"items", Json::array()}};
    for (const std::string& id : item_ids)
        j["items"].push_back(id);
    return j;
}

Json ClientPayloads::talk(const std::string& npc_id) {
    return {{"npc", npc_id}};
}
Json ClientPayloads::collect(std::int64_t key) {
    return {{"k", key}};
}
Json ClientPayloads::pvp(bool on) {
    return {{"on", on}};
}

// An empty `to` leaves the key out altogether. The channel is not checked here, and the text is
// neither trimmed nor shortened.
Json ClientPayloads::chat(const std::string& channel, const std::string& text, const std::string& to) {
    Json j{{"c", channel}, {"t", text}};
    if (!to.empty()) j["to"] = to;
    return j;
}

// The two invite forms share one op and differ by key alone: a user id travels as `to`, a hero
// name as `name`.
Json ClientPayloads::party_invite_uid(const std::string& uid) {
    return {{"to", uid}};
}
Json ClientPayloads::party_invite_name(const std::string& hero_name) {
    return {{"name", hero_name}};
}
Json ClientPayloads::party_respond(bool ok) {
    return {{"ok", ok}};
}
Json ClientPayloads::party_kick(const std::string& uid) {
    return {{"u", uid}};
}
// The same JSON as party_kick for the same user; only the op code, 22 instead of 21, makes it a
// change of leader. Sending it under the wrong code would remove the member.
Json ClientPayloads::party_lead(const std::string& uid) {
    return {{"u", uid}};
}

Json ClientPayloads::pet_summon(const std::string& pet_id) {
    return {{"id", pet_id}};
}
Json ClientPayloads::pet_dismiss() {
    return {{"id", ""}};
}

// The two ways to pay exclude each other. With cores at 3 the result holds id and cores, and
// with_ids is dropped without notice; with cores at 0 or below, the ids go out in the given order,
// duplicates included.
Json ClientPayloads::pet_merge(const std::string& target_id, const std::vector<std::string>& with_ids,
                               std::int64_t cores) {
    Json j{{"id", target_id}};
    if (cores > 0) {
        j["cores"] = cores;
        return j;
    }
    // Set even when with_ids is empty, so this form always has a `with` array.
    j["with"] = Json::array();
    for (const std::string& id : with_ids)
        j["with"].push_back(id);
    return j;
}

Json ClientPayloads::pet_learn(const std::string& pet_id, const std::string& book_id) {
    return {{"id", pet_id}, {"book", book_id}};
}
Json ClientPayloads::pet_mode(const std::string& mode) {
    return {{"mode", mode}};
}
Json ClientPayloads::pet_rename(const std::string& pet_id, const std::string& name) {
    return {{"id", pet_id}, {"name", name}};
}
Json ClientPayloads::pet_gel(const std::string& pet_id) {
    return {{"id", pet_id}, {"gel", 1}};
}
Json ClientPayloads::pet_skin(const std::string& pet_id, const std::string& skin_id) {
    return {{"id", pet_id}, {"skin", skin_id}};
}
// Here the pet's id is the value of the command key itself, unlike rename, gel and skin, which put
// it under `id` beside their own key.
Json ClientPayloads::pet_salvage(const std::string& pet_id) {
    return {{"salvage", pet_id}};
}
Json ClientPayloads::pet_buy_book(const std::string& book_id) {
    return {{"buy", book_id}};
}
Json ClientPayloads::pet_exchange(const std::string& species_id) {
    return {{"exchange", species_id}};
}
// Pets, mounts and OP_MONET share this exact claim text, so the op code decides what is claimed.
Json ClientPayloads::pet_claim() {
    return {{"claim", true}};
}

Json ClientPayloads::mount_on(bool on) {
    return {{"on", on}};
}
Json ClientPayloads::mount_pick(const std::string& mount_id) {
    return {{"pick", mount_id}};
}
Json ClientPayloads::mount_claim() {
    return {{"claim", true}};
}

Json ClientPayloads::rival_list() {
    return {{"a", "list"}};
}
Json ClientPayloads::rival_track(const std::string& uid) {
    return {{"a", "track"}, {"u", uid}};
}
// The action is shortened to "del" on the wire; the other rival actions keep their full word.
Json ClientPayloads::rival_delete(const std::string& uid) {
    return {{"a", "del"}, {"u", uid}};
}
Json ClientPayloads::rival_taunt() {
    return {{"a", "taunt"}};
}

// Market messages keep two kinds of id apart: `l` is a listing, used to buy or cancel, and `id` is
// an item, used to list or unpack.
Json ClientPayloads::market_buy(const std::string& listing_id, std::int64_t price) {
    return {{"a", "buy"}, {"l", listing_id}, {"p", price}};
}
Json ClientPayloads::market_list(const std::string& item_id, std::int64_t price) {
    return {{"a", "list"}, {"id", item_id}, {"p", price}};
}
Json ClientPayloads::market_claim() {
    return {{"a", "claim"}};
}
Json ClientPayloads::market_cancel(const std::string& listing_id) {
    return {{"a", "cancel"}, {"l", listing_id}};
}
// `t` is the bag size here, but the tier in market_search and the text in chat.
Json ClientPayloads::market_pack(std::int64_t size) {
    return {{"a", "pack"}, {"t", size}};
}
Json ClientPayloads::market_unpack(const std::string& item_id) {
    return {{"a", "unpack"}, {"id", item_id}};
}
Json ClientPayloads::market_info() {
    return {{"a", "info"}};
}
// The same action as market_info; the added `id` turns it into a question about one item.
Json ClientPayloads::market_price_guide(const std::string& item_id) {
    return {{"a", "info"}, {"id", item_id}};
}
Json ClientPayloads::market_mine() {
    return {{"a", "mine"}};
}

// For a book search with tier 3 and a slot given, the result holds cls but neither t nor sl. For
// any other kind, or none, cls is ignored, and a tier of 0 or an empty slot means no such filter.
Json ClientPayloads::market_search(const std::string& sort, std::int64_t page, const std::string& kind,
                                   std::int64_t tier, const std::string& slot, const std::string& cls) {
    Json j{{"a", "search"}, {"sort", sort}, {"page", page}};
    if (!kind.empty()) j["k"] = kind;
    if (kind == "book") {
        // Books are filtered by the own class; tier and slot mean nothing for them.
        j["cls"] = cls;
        return j;
    }
    if (tier > 0) j["t"] = tier;
    if (!slot.empty()) j["sl"] = slot;
    return j;
}

Json ClientPayloads::monet_save() {
    return {{"save", true}};
}
Json ClientPayloads::monet_claim() {
    return {{"claim", true}};
}
Json ClientPayloads::daily_board() {
    return {{"a", "board"}};
}
Json ClientPayloads::pvp_event(const std::string& action) {
    return {{"a", action}};
}
Json ClientPayloads::pvp_shop_info() {
    return {{"a", "info"}};
}
Json ClientPayloads::pvp_shop_buy(const std::string& goods_id) {
    return {{"a", "buy"}, {"id", goods_id}};
}

Json ClientPayloads::mod_list() {
    return {{"list", true}};
}
// The hero name goes under `name` here, but under `n` in mod_report, so the inner objects cannot
// be swapped.
Json ClientPayloads::mod_block(const std::string& uid, const std::string& hero_name) {
    return {{"block", {{"u", uid}, {"name", hero_name}}}};
}
Json ClientPayloads::mod_unblock(const std::string& uid) {
    return {{"unblock", uid}};
}

// All fields sit inside the `report` object. `r` takes one of REPORT_REASONS, which is not checked
// here; `t` is the free note, and `lines` takes texts in the form report_line builds.
Json ClientPayloads::mod_report(const std::string& uid, const std::string& hero_name,
                                const std::string& reason, const std::string& note,
                                const std::vector<std::string>& lines) {
    Json l = Json::array();
    for (const std::string& line : lines)
        l.push_back(line);
    return {{"report", {{"u", uid}, {"n", hero_name}, {"r", reason}, {"t", note}, {"lines", l}}}};
}

// For example "z", "Hero" and "hi" give "[z] Hero: hi". Nothing is escaped, so a sender or text
// containing these marks looks the same as the frame around it.
std::string ClientPayloads::report_line(const std::string& channel, const std::string& sender,
                                        const std::string& text) {
    return "[" + channel + "] " + sender + ": " + text;
}

// Without an id the message is just {"a":"use"}, which names no particular potion.
Json ClientPayloads::potion_use(const std::string& potion_id) {
    Json j{{"a", "use"}};
    if (!potion_id.empty()) j["id"] = potion_id;
    return j;
}
Json ClientPayloads::potion_buy(const std::string& potion_id, std::int64_t count) {
    return {{"a", "buy"}, {"id", potion_id}, {"n", count}};
}

} // namespace tol
