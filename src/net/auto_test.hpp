// AutoTest: the test bot. It plays one side of every trade of its online
// world by itself (offer, lock, confirm), may ask a named hero for a trade,
// accept requests, run a short series of hero actions and open the bag, and
// logs each step, so that two clients trade unattended. Only builds for
// testing carry it (TOL_TEST_BOT); a player build never makes one.
#pragma once
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tol {

class NetWorld;

class AutoTest : public eng::Node {
  public:
    static constexpr double OPEN_BAG_AT = 3.0, LOOK_AT = 5.0, FORGE_AT = 7.0, EQUIP_AT = 9.0;
    static constexpr double REQUEST_AFTER = 12.0, REQUEST_EVERY = 6.0;
    static constexpr double OFFER_AFTER = 1.0, STEP_AFTER = 2.0, LOCK_AFTER = 18.0, REPEAT_FROM = 0.5;
    static constexpr const char* WARNING = "[autotest] test bot active: it takes part in every trade";

    // Whether these arguments ask for a bot.
    static bool wanted(const std::vector<std::string>& args);

    AutoTest();

    // Set by its creator before it enters the tree.
    NetWorld* world = nullptr;

    // The options, read from the program's own arguments when it enters the tree.
    void configure(const std::vector<std::string>& args);
    // One frame of `dt` seconds; the clock runs only while the world is joined.
    void step(double dt);
    void on_trade(const eng::Json& record);

    // Internal state, read by tests.
    std::string partner_name;
    bool accept = false, open_bag = false;
    int action_step = 0; // 0 = off, then the next action 1 to 4
    bool bag_opened = false;
    double clock = 0.0, request_t = 0.0, phase_t = 0.0;
    bool offered = false;

    void _ready() override;
    void _process(double delta) override { step(delta); }

  private:
    void actions();
    void request(double dt);
    void trade_steps(double dt);
};

} // namespace tol
