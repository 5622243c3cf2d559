// Stand-in for the online world: there is no game-server connection yet, so
// connecting fails for good after a moment, as a lost server would.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tol {

class Game;

class NetWorld : public eng::Node {
  public:
    NetWorld() : eng::Node("NetWorld") {}
    ~NetWorld() override = default;

    Game* game = nullptr;
    std::string user;
    bool device_login = false;
    // The connection's arena match.
    std::string arena_match;

    void connect_now();
    void shutdown();
    // Requests recorded, not sent.
    void send_look(const std::string& race, bool helmet) {
        sent.push_back("look " + race + (helmet ? " 1" : " 0"));
    }
    void send_class(const std::string& cls) { sent.push_back("class " + cls); }
    void send_forge(const std::string& slot) { sent.push_back("forge " + slot); }
    void local_attack(eng::Node* /*target*/) { sent.push_back("attack"); }
    void local_skill(const std::string& id, glm::vec2 /*aim*/) { sent.push_back("skill " + id); }
    std::vector<std::string> sent;
    // Item and book requests, recorded as the match messages they would be.
    void send_equip(const std::string& item_id);
    void send_unequip(const std::string& slot);
    void send_salvage(const std::string& item_id);
    void send_reroll(const std::string& item_id, const std::string& slot, int idx);
    void send_econ(std::int64_t op, const eng::Json& d);
    struct Message {
        std::int64_t op = 0;
        eng::Json d;
    };
    std::vector<Message> messages;
    // The last hero record and its bag (set by tests until a server sends them).
    eng::Json hero = eng::Json::object();
    eng::Json bag = eng::Json::array();
    // The connection's current channel.
    int channel = 0;

    // The online bag changed (the stand-in never receives one).
    eng::Signal<> bag_changed;

    // What the HUD reads and sends; the stand-in is never online.
    virtual bool is_online() const { return false; }
    virtual bool in_arena() const { return false; }
    virtual std::string zone_text() const { return ""; }
    // Potions of one id in the online bag; every potion for an empty id.
    virtual int potion_count(const std::string& /*id*/ = "") const { return 0; }
    virtual double potion_cd_left() const { return 0.0; }
    virtual void potion_send(const eng::Json& request, bool manual) {
        sent.push_back(manual ? "potion manual" : "potion auto");
        (void)request;
    }
    virtual void rival_send(const eng::Json& request) {
        sent.push_back("rival");
        (void)request;
    }
    // The last potion state ({"cd", "cdf"}) and quest data ({"level", "xp", "xp_need"}); null until the
    // server sends them.
    eng::Json potion;
    eng::Json quests;
    std::string user_name;
    // Seconds on the millisecond clock until which a taunt may be sent.
    double taunt_until = 0.0;

    int connects = 0;
    bool is_shut_down = false;
    // Seconds from connect_now to the reported failure.
    static constexpr double FAIL_AFTER = 0.5;
};

} // namespace tol
