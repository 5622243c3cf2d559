// A headless game with a recording online world whose party relation, view
// and trade sends the tests set and read.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "../hud/hud_fixture.hpp"
#include "engine/core/text.hpp"
#include "net/remote_player.hpp"

namespace tol::testing {

// Stands in for the server side. The overrides for actions write one line to sends and change no
// party or trade state, so a test sets the next state itself and checks the exact order of the
// sends.
class SocialFake : public FakeWorld {
  public:
    bool party_on = false, leader = false;
    std::set<std::string> members;

    bool in_party() const override { return party_on; }
    // Leadership and membership both depend on party_on, so a leader flag or a member left set has
    // no effect outside a party.
    bool is_party_leader() const override { return party_on && leader; }
    bool party_has(const std::string& uid) const override { return party_on && members.count(uid); }
    void party_invite_uid(const std::string& uid) override { sends.push_back("invite-uid " + uid); }
    void party_lead(const std::string& uid) override { sends.push_back("lead " + uid); }
    void party_kick(const std::string& uid) override { sends.push_back("kick " + uid); }
    void request_trade(const std::string& uid) override {
        // Remembering the id is what lets the panel and the bot tell the echo of an own request
        // from a request by someone else.
        pending_trade_to = uid;
        sends.push_back("trade " + uid);
    }
    void respond_trade(const std::string& from, bool ok) override {
        sends.push_back(std::string(ok ? "accept " : "decline ") + from);
    }
    void offer_trade(std::int64_t credits, const std::vector<std::string>& ids) override {
        // Ids follow the credits in the order given: 140 with i1 and i2 becomes "offer 140 i1 i2",
        // and no ids leaves just "offer 140".
        std::string s = "offer " + std::to_string(credits);
        for (const std::string& id : ids)
            s += " " + id;
        sends.push_back(s);
    }
    void lock_trade() override { sends.push_back("lock"); }
    void confirm_trade() override { sends.push_back("confirm"); }
    void cancel_trade() override { sends.push_back("cancel"); }
    void report_player(const std::string& uid, const std::string& name, const std::string& reason,
                       const std::string& text, const std::vector<std::string>& lines) override {
        sends.push_back("report " + uid + "|" + name + "|" + reason + "|" + text);
        // Kept apart from the text in sends, so tests can compare the attached lines as a list.
        report_lines = lines;
    }
    std::vector<std::string> report_lines;

    // The item bag (FakeWorld's own `bag` counts potions).
    void set_items(const eng::Json& items) {
        // The qualified name is required: a plain bag would mean FakeWorld's member, which hides
        // this one. The signal comes after the assignment so that listeners read the new items.
        NetWorld::bag = items;
        bag_changed.emit();
    }
    // A hero in view (no node: the panels only ask whether the id is there).
    void see(const std::string& uid) { players[uid] = eng::Handle<RemotePlayer>(); }
};

class SocialRun : public HudRun {
  public:
    // The base class has built the game and HUD before this body runs. The world gets its game
    // pointer and is set as the game's net_world before attach_net, so the panels are built
    // against a world that is already linked up.
    explicit SocialRun(std::vector<std::string> args = {"--offline"}) : HudRun(std::move(args)) {
        world = game->add<SocialFake>();
        world->game = game;
        game->net_world = world;
        hud()->attach_net(world);
    }
    SocialFake* world = nullptr;
};

} // namespace tol::testing
