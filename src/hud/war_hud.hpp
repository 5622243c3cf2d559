// WarHud: the faction war's scoreboard at the top centre on the war map:
// phase, clock, the three factions' scores, the beacons with owners and
// capture progress and the core's health; the winner for 10 s after the war.
// It plays the war's sounds and tells the map who owns each beacon. The
// online world hands it every war record and clears it with its world.
#pragma once
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"

namespace tol {

class Game;

class WarHud : public eng::Control {
  public:
    static constexpr float W = 176.0f, H = 44.0f;
    static constexpr double RESULT_TIME = 10.0;
    static constexpr const char* WAR_MAP = "crucible";
    static const std::vector<std::string> FACTIONS;
    static const eng::Color NO_OWNER, CORE_FALLBACK;

    explicit WarHud(Game* g);

    Game* game;
    eng::Json state = eng::Json::object();
    double arrived = 0.0;
    double result_t = 0.0;

    void set_state(const eng::Json& record);
    void clear();

    static bool running(const eng::Json& s);
    // The sounds for the change from one state to the next (none from an empty one).
    static std::vector<std::string> sounds_for(const eng::Json& old_state, const eng::Json& next,
                                               const std::string& own_race);
    // "%d:%02d" of the seconds rounded up, never below 0.
    static std::string clock_text(double seconds);
    static std::string faction_name(const std::string& race);
    static eng::Color faction_colour(const std::string& race, eng::Color fallback);
    static std::string beacon_label(const std::string& id);
    static std::string headline(const eng::Json& s);
    static eng::Json demo_state();

    void _ready() override;
    void _process(double delta) override;

  protected:
    void _draw() override;

  private:
    std::string map_id() const;
    std::string own_race() const;
    void report_beacons();
    void update_visible();
    void draw_scores(float y, const std::string& winner);
    void draw_beacons();
    void draw_gauge();
};

} // namespace tol
