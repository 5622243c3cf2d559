// UIDemo: a stand-in world with sample data that lets the social panels be
// shown without a server or a second player (the --open= test hook).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "net/social_world.hpp"

namespace tol {

class UIManager;

class UIDemo : public eng::Node, public SocialWorld {
  public:
    static constexpr const char* DEMO_UID = "demo-uid";
    static constexpr const char* DEMO_NAME = "StarPilot42";

    UIDemo();

    eng::Signal<> bag_changed;
    eng::Signal<const eng::Json&> trade_changed;
    eng::Json bag = eng::Json::array();
    std::string pending_trade_to;
    std::map<std::string, std::string> pet_pts;
    std::map<std::string, std::string> blocked;

    // The four sample bag items and the sample trade record.
    static eng::Json sample_bag();
    static eng::Json sample_trade();
    // Makes the demo world under `ui`, has the HUD build the social panels
    // for it and shows the one named by `which` ("trade", "player", "report").
    static UIDemo* show_social(UIManager* ui, const std::string& which);

    eng::Signal<const eng::Json&>& trade_signal() override { return trade_changed; }
    eng::Signal<>& bag_signal() override { return bag_changed; }
    const eng::Json& bag_list() const override { return bag; }
    const std::string& pending_trade() const override { return pending_trade_to; }
    const std::map<std::string, std::string>& blocked_players() const override { return blocked; }
    const std::map<std::string, std::string>* pet_tokens() const override { return &pet_pts; }

    void request_trade(const std::string& uid) override;
    void respond_trade(const std::string& from_uid, bool ok) override;
    void offer_trade(std::int64_t, const std::vector<std::string>&) override {}
    void lock_trade() override {}
    void confirm_trade() override {}
    void cancel_trade() override;
    void block_player(const std::string&, const std::string&) override {}
    void unblock_player(const std::string&) override {}
    void report_player(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::vector<std::string>&) override {}
};

} // namespace tol
