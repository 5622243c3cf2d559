// The op codes of the match messages from client to server (1 to 50; 32 to
// 39 and 49 are unused). The payload of each: client_payloads.hpp.
#pragma once
#include <cstdint>

namespace tol {

// These numbers go over the wire, so client and server must agree on them: changing or reusing one
// makes the other end read a message as a different op.
inline constexpr std::int64_t OP_MOVE = 1;
inline constexpr std::int64_t OP_ATTACK = 2;
inline constexpr std::int64_t OP_SKILL = 3;
inline constexpr std::int64_t OP_PICKUP = 4;
inline constexpr std::int64_t OP_FORGE = 5;
// Carries three forms, told apart by their keys: race with helm, cls alone, or the wish at the
// join.
inline constexpr std::int64_t OP_LOOK = 6;
inline constexpr std::int64_t OP_EQUIP = 7;
inline constexpr std::int64_t OP_TRADE_REQUEST = 8;
inline constexpr std::int64_t OP_TRADE_RESPOND = 9;
inline constexpr std::int64_t OP_TRADE_OFFER = 10;
// Lock, confirm and cancel all send the empty object, so the op code is the whole message.
inline constexpr std::int64_t OP_TRADE_LOCK = 11;
inline constexpr std::int64_t OP_TRADE_CONFIRM = 12;
inline constexpr std::int64_t OP_TRADE_CANCEL = 13;
inline constexpr std::int64_t OP_TALK = 14;
inline constexpr std::int64_t OP_COLLECT = 15;
inline constexpr std::int64_t OP_PVP = 16;
inline constexpr std::int64_t OP_CHAT_SEND = 17;
inline constexpr std::int64_t OP_PARTY_INVITE = 18;
inline constexpr std::int64_t OP_PARTY_RESPOND = 19;
inline constexpr std::int64_t OP_PARTY_LEAVE = 20;
inline constexpr std::int64_t OP_PARTY_KICK = 21;
inline constexpr std::int64_t OP_PARTY_LEAD = 22;
inline constexpr std::int64_t OP_UNEQUIP = 23;
inline constexpr std::int64_t OP_SALVAGE = 24;
inline constexpr std::int64_t OP_PET_SUMMON = 25;
inline constexpr std::int64_t OP_PET_MERGE = 26;
inline constexpr std::int64_t OP_PET_LEARN = 27;
// One code for many commands; the keys present, such as mode, name, gel or salvage, select the
// command.
inline constexpr std::int64_t OP_PET_CMD = 28;
inline constexpr std::int64_t OP_REROLL = 29;
inline constexpr std::int64_t OP_MOUNT = 30;
inline constexpr std::int64_t OP_RIVAL = 31;
inline constexpr std::int64_t OP_MARKET = 40;
inline constexpr std::int64_t OP_MONET = 41;
inline constexpr std::int64_t OP_DAILY = 42;
inline constexpr std::int64_t OP_PVP_EVENT = 43;
// Separate from OP_MARKET, though both name their action in `a`: info, mine and search belong
// here, while buy, list, claim, cancel, pack and unpack go out as OP_MARKET.
inline constexpr std::int64_t OP_MARKET_Q = 44;
inline constexpr std::int64_t OP_MOD = 45;
inline constexpr std::int64_t OP_PVP_SHOP = 46;
inline constexpr std::int64_t OP_READ_BOOK = 47;
inline constexpr std::int64_t OP_POTION = 48;
inline constexpr std::int64_t OP_AUTO_SALVAGE = 50;

} // namespace tol
