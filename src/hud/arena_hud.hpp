// ArenaHud: the arena's overlay on the window layer. It follows the arena
// records the online world keeps and shows the queue pill, the ready box,
// the round banner or the result board. It has no state of its own: every
// refresh derives the panels from the records. Its requests go to the
// server's arena queue RPC; the state comes back through `arena_changed`.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class BoxContainer;
class Button;
class Label;
class PanelContainer;
} // namespace eng

namespace tol {

class Game;
class NetWorld;

class ArenaHud : public eng::Control {
  public:
    static constexpr double RESULT_AUTO_BACK = 25.0;
    static const eng::Color CYAN, ORANGE;

    // Which panels a set of records shows.
    struct Panels {
        bool pill = false, ready = false, banner = false, board = false;
        bool operator==(const Panels&) const = default;
    };
    struct ResultTitle {
        std::string text;
        eng::Color colour;
        std::string sound; // empty for none
    };

    ArenaHud();

    Game* game = nullptr;
    // The demo mode of --arena-demo= ("" outside it).
    std::string demo;

    // The online world, or nothing offline; refreshes on its arena changes.
    void attach_net(NetWorld* world);
    void detach_net();
    NetWorld* net() const;

    void refresh();

    static Panels panels_for(const eng::Json& queue, bool in_match, const eng::Json& result);
    // `now` is Unix time in whole seconds.
    static std::string pill_text(const eng::Json& queue, std::int64_t now);
    static std::string ready_title(const eng::Json& queue);
    static std::string ready_info(const eng::Json& queue, std::int64_t now);
    static std::string round_line(const eng::Json& round);
    static std::string round_sub(const eng::Json& round, std::int64_t seconds_left, const std::string& team);
    static std::string phase_name(const std::string& phase);
    static std::string team_name(const std::string& team);
    static eng::Color team_colour(const std::string& team);
    static ResultTitle result_title(const eng::Json& result);
    static std::string score_text(const eng::Json& score_holder);
    static std::string rating_line(const eng::Json& result);
    static bool has_flag(const eng::Json& result, const std::string& flag);
    static std::string back_text(const eng::Json& arena_return);
    // The demo's fixed records at Unix time `now`: {"q", "round", "result", "in_match"}.
    static eng::Json demo_records(const std::string& mode, std::int64_t now);

    // Internal state, read by tests.
    eng::Json _last_queue = eng::Json::object();
    double _round_ref = 0.0;
    double _auto_back = -1.0;
    eng::PanelContainer *pill = nullptr, *ready_box = nullptr, *banner = nullptr, *board = nullptr;
    eng::Label *pill_label = nullptr, *ready_title_label = nullptr, *ready_info_label = nullptr;
    eng::Button *leave_btn = nullptr, *accept_btn = nullptr, *decline_btn = nullptr;
    eng::Label *round_label = nullptr, *round_sub_label = nullptr;
    eng::Label *result_title_label = nullptr, *result_score = nullptr, *result_rating = nullptr,
               *result_leaver = nullptr;
    eng::BoxContainer* stats = nullptr;
    eng::Button* back_btn = nullptr;

    void go_back();
    void send(const eng::Json& request);

    void _ready() override;
    void _process(double delta) override;

  private:
    eng::Json queue() const;
    eng::Json round() const;
    eng::Json result() const;
    bool in_match() const;
    std::string team() const;
    void clear_queue();
    void clear_result();
    void fill_board(const eng::Json& res);
    void update_texts();
    void place();
    eng::PanelContainer* make_panel(bool takes_mouse);

    eng::Handle<eng::Node> _net;
    std::uint64_t _net_conn = 0;
    eng::Json _demo = eng::Json::object();
};

} // namespace tol
