// SocialWorld: what the social panels (player menu, report dialog, trade
// panel) need of the world they act on: the online world, or the offline
// demo world. The optional parts answer null or false when a world lacks them,
// and the panels then hide what depends on them.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"

namespace tol {

// The party operations, present as a group or not at all.
class PartyOps {
  public:
    virtual ~PartyOps() = default;
    virtual void party_invite_uid(const std::string& uid) = 0;
    virtual void party_invite_name(const std::string& hero_name) = 0;
    virtual void party_lead(const std::string& uid) = 0;
    virtual void party_kick(const std::string& uid) = 0;
    virtual bool party_has(const std::string& uid) const = 0;
    virtual bool is_party_leader() const = 0;
    virtual bool in_party() const = 0;
};

class SocialWorld {
  public:
    virtual ~SocialWorld() = default;

    virtual eng::Signal<const eng::Json&>& trade_signal() = 0;
    virtual eng::Signal<>& bag_signal() = 0;
    // Item records (other entries may occur and are skipped by readers).
    virtual const eng::Json& bag_list() const = 0;
    // The user id of the own pending trade request, "" for none.
    virtual const std::string& pending_trade() const = 0;
    // User id -> hero name.
    virtual const std::map<std::string, std::string>& blocked_players() const = 0;

    virtual void request_trade(const std::string& uid) = 0;
    virtual void respond_trade(const std::string& from_uid, bool ok) = 0;
    virtual void offer_trade(std::int64_t credits, const std::vector<std::string>& item_ids) = 0;
    virtual void lock_trade() = 0;
    virtual void confirm_trade() = 0;
    virtual void cancel_trade() = 0;
    virtual void block_player(const std::string& uid, const std::string& hero_name) = 0;
    virtual void unblock_player(const std::string& uid) = 0;
    virtual void report_player(const std::string& uid, const std::string& hero_name,
                               const std::string& reason, const std::string& text,
                               const std::vector<std::string>& lines) = 0;

    // Optional parts.
    virtual PartyOps* party_ops() { return nullptr; }
    // User id -> PetToken; null without pet tokens.
    virtual const std::map<std::string, std::string>* pet_tokens() const { return nullptr; }
    // Whether the world knows which heroes are in view at all, and whether one is.
    virtual bool has_view() const { return false; }
    virtual bool in_view(const std::string& /*uid*/) const { return false; }
};

} // namespace tol
