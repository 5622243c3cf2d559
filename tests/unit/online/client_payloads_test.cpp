// ClientPayloads: the exact JSON text of every op's payload forms.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/json.hpp"
#include "net/client_ops.hpp"
#include "net/client_payloads.hpp"

using P = tol::ClientPayloads;

namespace {

// One payload form: a label for failures, the value built by a ClientPayloads call, and the JSON
// text it must turn into.
struct Case {
    const char* what;
    eng::Json payload;
    // Keys stand in alphabetical order, whatever order the builder sets them in. Rounded
    // coordinates and angles keep a decimal even when whole (100.0), while counts and flags such
    // as m and f are written as integers.
    const char* text;
};

// Rounding is to the nearest step: 123.44 becomes 123.4, -7.26 becomes -7.3 and 2400.96 becomes
// 2401.0. A value of -0.04 would round to minus zero and is written as 0.0. Facing is reduced to
// its sign, so -0.5 gives -1. The length of the aim vector does not matter: (-2, 0) gives 3.142,
// and a zero vector gives 0.0.
TEST(ClientOps, PayloadTexts) {
    // Most optional arguments vanish when empty: look_wish("", "") is {}, and forge() equals
    // forge("weapon"). An empty id is still sent where it has a meaning, as in pet_dismiss() and
    // mod_block("", "Nova"). reroll() takes the option line from 0 and sends it from 1, so 2 goes
    // out as 3, and a bag id makes the slot disappear. auto_salvage() clamps to 0..2, so 7 becomes
    // 2 and -3 becomes 0. In pet_merge() a core count above 0 replaces the pet list; with 0 cores
    // the list is sent even if it is empty.
    const Case cases[] = {
        {"empty", P::empty(), "{}"},
        // Positions to 0.1, no -0; facing 0 counts as right.
        {"move", P::move({123.44f, -7.26f}, 1.0f, true), R"({"f":1,"m":1,"x":123.4,"y":-7.3})"},
        {"move still, facing left", P::move({-0.04f, 0.05f}, -0.5f, false),
         R"({"f":-1,"m":0,"x":0.0,"y":0.1})"},
        {"move facing zero", P::move({100.0f, 2400.96f}, 0.0f, false),
         R"({"f":1,"m":0,"x":100.0,"y":2401.0})"},
        {"attack monster", P::attack("m17"), R"({"t":"m17"})"},
        {"attack hero", P::attack("p:u3-ab"), R"({"t":"p:u3-ab"})"},
        // Angles of the aim direction, atan2(y, x) to 0.001.
        {"skill down", P::skill("dash", {0.0f, 1.0f}), R"({"a":1.571,"k":"dash"})"},
        {"skill left", P::skill("nova", {-2.0f, 0.0f}), R"({"a":3.142,"k":"nova"})"},
        {"skill up right", P::skill("bolt", {1.0f, -1.0f}), R"({"a":-0.785,"k":"bolt"})"},
        {"skill no aim", P::skill("slam", {0.0f, 0.0f}), R"({"a":0.0,"k":"slam"})"},
        {"pickup", P::pickup("l9"), R"({"id":"l9"})"},
        {"forge weapon", P::forge(), "{}"},
        {"forge weapon by name", P::forge("weapon"), "{}"},
        {"forge slot", P::forge("helmet"), R"({"slot":"helmet"})"},
        {"forge accessory", P::forge("ring"), R"({"slot":"ring"})"},
        {"look", P::look("zyra", false), R"({"helm":false,"race":"zyra"})"},
        {"look class", P::look_class("medic"), R"({"cls":"medic"})"},
        {"look wish both", P::look_wish("solari", "gunner"), R"({"cls":"gunner","race":"solari"})"},
        {"look wish race", P::look_wish("solari", ""), R"({"race":"solari"})"},
        {"look wish none", P::look_wish("", ""), "{}"},
        {"equip", P::equip("i1"), R"({"id":"i1"})"},
        {"unequip", P::unequip("boots"), R"({"slot":"boots"})"},
        {"salvage", P::salvage("i2"), R"({"id":"i2"})"},
        // The first option line goes out as 1; a worn piece by slot only.
        {"reroll bag item", P::reroll("i3", "chest", 0), R"({"id":"i3","o":1})"},
        {"reroll worn", P::reroll("", "chest", 2), R"({"o":3,"slot":"chest"})"},
        {"auto salvage", P::auto_salvage(1), R"({"k":true,"m":1})"},
        {"auto salvage high", P::auto_salvage(7), R"({"k":true,"m":2})"},
        {"auto salvage low", P::auto_salvage(-3), R"({"k":true,"m":0})"},
        {"read book", P::read_book("b4"), R"({"id":"b4"})"},
        {"trade request", P::trade_request("u1"), R"({"to":"u1"})"},
        {"trade respond", P::trade_respond("u1", true), R"({"from":"u1","ok":true})"},
        {"trade offer", P::trade_offer(1500, {"i1", "i2"}), R"({"credits":1500,"items":["i1","i2"]})"},
        {"trade offer nothing", P::trade_offer(0, {}), R"({"credits":0,"items":[]})"},
        {"talk", P::talk("npc_smith"), R"({"npc":"npc_smith"})"},
        {"collect", P::collect(3), R"({"k":3})"},
        {"pvp", P::pvp(true), R"({"on":true})"},
        {"chat zone", P::chat("z", "hello"), R"({"c":"z","t":"hello"})"},
        {"chat whisper", P::chat("w", "psst", "Nova"), R"({"c":"w","t":"psst","to":"Nova"})"},
        {"party invite uid", P::party_invite_uid("u2"), R"({"to":"u2"})"},
        {"party invite name", P::party_invite_name("Nova"), R"({"name":"Nova"})"},
        {"party respond", P::party_respond(false), R"({"ok":false})"},
        {"party kick", P::party_kick("u2"), R"({"u":"u2"})"},
        {"party lead", P::party_lead("u3"), R"({"u":"u3"})"},
        {"pet summon", P::pet_summon("p1"), R"({"id":"p1"})"},
        {"pet dismiss", P::pet_dismiss(), R"({"id":""})"},
        // Never both `with` and `cores`.
        {"pet merge copies", P::pet_merge("p1", {"p2", "p3"}), R"({"id":"p1","with":["p2","p3"]})"},
        {"pet merge cores", P::pet_merge("p1", {"p2"}, 5), R"({"cores":5,"id":"p1"})"},
        {"pet merge no cores", P::pet_merge("p1", {}, 0), R"({"id":"p1","with":[]})"},
        {"pet learn", P::pet_learn("p1", "bk_bite"), R"({"book":"bk_bite","id":"p1"})"},
        {"pet mode", P::pet_mode("passive"), R"({"mode":"passive"})"},
        {"pet rename", P::pet_rename("p1", "Rex"), R"({"id":"p1","name":"Rex"})"},
        {"pet gel", P::pet_gel("p1"), R"({"gel":1,"id":"p1"})"},
        {"pet skin", P::pet_skin("p1", "gold"), R"({"id":"p1","skin":"gold"})"},
        {"pet salvage", P::pet_salvage("p1"), R"({"salvage":"p1"})"},
        {"pet buy book", P::pet_buy_book("bk_bite"), R"({"buy":"bk_bite"})"},
        {"pet exchange", P::pet_exchange("drake"), R"({"exchange":"drake"})"},
        {"pet claim", P::pet_claim(), R"({"claim":true})"},
        {"mount on", P::mount_on(true), R"({"on":true})"},
        {"mount pick", P::mount_pick("hover"), R"({"pick":"hover"})"},
        {"mount claim", P::mount_claim(), R"({"claim":true})"},
        {"rival list", P::rival_list(), R"({"a":"list"})"},
        {"rival track", P::rival_track("u4"), R"({"a":"track","u":"u4"})"},
        {"rival delete", P::rival_delete("u4"), R"({"a":"del","u":"u4"})"},
        {"rival taunt", P::rival_taunt(), R"({"a":"taunt"})"},
        {"market buy", P::market_buy("L1", 250), R"({"a":"buy","l":"L1","p":250})"},
        {"market list", P::market_list("i5", 90), R"({"a":"list","id":"i5","p":90})"},
        {"market claim", P::market_claim(), R"({"a":"claim"})"},
        {"market cancel", P::market_cancel("L1"), R"({"a":"cancel","l":"L1"})"},
        {"market pack", P::market_pack(2), R"({"a":"pack","t":2})"},
        {"market unpack", P::market_unpack("cb1"), R"({"a":"unpack","id":"cb1"})"},
        {"market info", P::market_info(), R"({"a":"info"})"},
        {"market price guide", P::market_price_guide("i5"), R"({"a":"info","id":"i5"})"},
        {"market mine", P::market_mine(), R"({"a":"mine"})"},
        {"market search plain", P::market_search("new", 0), R"({"a":"search","page":0,"sort":"new"})"},
        {"market search gear", P::market_search("p", 2, "gear", 3, "helmet"),
         R"({"a":"search","k":"gear","page":2,"sl":"helmet","sort":"p","t":3})"},
        {"market search no tier", P::market_search("-p", 1, "acc", 0, ""),
         R"({"a":"search","k":"acc","page":1,"sort":"-p"})"},
        // Books carry the own class and drop tier and slot.
        {"market search books", P::market_search("p", 0, "book", 4, "ring", "medic"),
         R"({"a":"search","cls":"medic","k":"book","page":0,"sort":"p"})"},
        {"monet save", P::monet_save(), R"({"save":true})"},
        {"monet claim", P::monet_claim(), R"({"claim":true})"},
        {"daily board", P::daily_board(), R"({"a":"board"})"},
        {"pvp event join", P::pvp_event("join"), R"({"a":"join"})"},
        {"pvp shop info", P::pvp_shop_info(), R"({"a":"info"})"},
        {"pvp shop buy", P::pvp_shop_buy("g1"), R"({"a":"buy","id":"g1"})"},
        {"mod list", P::mod_list(), R"({"list":true})"},
        {"mod block", P::mod_block("u5", "Nova"), R"({"block":{"name":"Nova","u":"u5"}})"},
        {"mod block by name", P::mod_block("", "Nova"), R"({"block":{"name":"Nova","u":""}})"},
        {"mod unblock", P::mod_unblock("u5"), R"({"unblock":"u5"})"},
        {"mod report",
         P::mod_report("u5", "Nova", "spam", "again", {P::report_line("z", "Nova", "buy gold")}),
         R"({"report":{"lines":["[z] Nova: buy gold"],"n":"Nova","r":"spam","t":"again","u":"u5"}})"},
        {"potion use best", P::potion_use(), R"({"a":"use"})"},
        {"potion use", P::potion_use("hp_m"), R"({"a":"use","id":"hp_m"})"},
        {"potion buy", P::potion_buy("hp_m", 5), R"({"a":"buy","id":"hp_m","n":5})"},
    };
    // Comparing the text and not the parsed value also catches an extra key, a missing key or a 1
    // that turned into 1.0. EXPECT lets the loop go on, so one run reports every form that
    // differs.
    for (const Case& c : cases)
        EXPECT_EQ(eng::json_dump(c.payload), c.text) << c.what;
}

// Checks the codes as a group: no two alike, none outside the permitted numbers. It knows just the
// constants listed here, so a new op has to be added by hand.
TEST(ClientOps, CodesAreDistinctAndInTheirRange) {
    // The list has 41 entries, and 1 to 50 without 32 to 39 and 49 leaves exactly 41 numbers. As
    // the codes must also be distinct, every permitted number is taken. One more op needs a number
    // above 50 or one of the excluded ones, and the bounds in the loop have to change with it.
    const std::int64_t all[] = {
        tol::OP_MOVE,          tol::OP_ATTACK,       tol::OP_SKILL,         tol::OP_PICKUP,
        tol::OP_FORGE,         tol::OP_LOOK,         tol::OP_EQUIP,         tol::OP_TRADE_REQUEST,
        tol::OP_TRADE_RESPOND, tol::OP_TRADE_OFFER,  tol::OP_TRADE_LOCK,    tol::OP_TRADE_CONFIRM,
        tol::OP_TRADE_CANCEL,  tol::OP_TALK,         tol::OP_COLLECT,       tol::OP_PVP,
        tol::OP_CHAT_SEND,     tol::OP_PARTY_INVITE, tol::OP_PARTY_RESPOND, tol::OP_PARTY_LEAVE,
        tol::OP_PARTY_KICK,    tol::OP_PARTY_LEAD,   tol::OP_UNEQUIP,       tol::OP_SALVAGE,
        tol::OP_PET_SUMMON,    tol::OP_PET_MERGE,    tol::OP_PET_LEARN,     tol::OP_PET_CMD,
        tol::OP_REROLL,        tol::OP_MOUNT,        tol::OP_RIVAL,         tol::OP_MARKET,
        tol::OP_MONET,         tol::OP_DAILY,        tol::OP_PVP_EVENT,     tol::OP_MARKET_Q,
        tol::OP_MOD,           tol::OP_PVP_SHOP,     tol::OP_READ_BOOK,     tol::OP_POTION,
        tol::OP_AUTO_SALVAGE,
    };
    // A set keeps equal values once, so two ops sharing a code would leave 40 entries against 41
    // in the array.
    std::set<std::int64_t> seen(std::begin(all), std::end(all));
    EXPECT_EQ(seen.size(), std::size(all));
    for (std::int64_t op : all) {
        // The failing code is printed as a number; to find its name, look it up among the
        // constants.
        EXPECT_TRUE(op >= 1 && op <= 50) << op;
        // These numbers lie inside the range but must not be used by an op in the list.
        EXPECT_FALSE((op >= 32 && op <= 39) || op == 49) << op;
    }
    // The checks above would not notice two ops swapping their codes. For this op and the next one
    // the exact number is fixed.
    EXPECT_EQ(tol::OP_READ_BOOK, 47);
    // Also the upper bound used in the loop, so this is the highest code in the list.
    EXPECT_EQ(tol::OP_AUTO_SALVAGE, 50);
}

} // namespace
