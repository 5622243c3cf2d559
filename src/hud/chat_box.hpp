// ChatBox: the run's chat history and the small HUD box that shows its last
// lines for a few seconds. It parses what the player types (slash commands,
// whispers), sends online and keeps local lines offline, and formats lines
// for itself and the chat window.
#pragma once
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class Button;
class RichTextLabel;
} // namespace eng

namespace tol {

class Game;
class Hud;
class NetWorld;

class ChatBox : public eng::Control {
  public:
    static constexpr int MAX_LINES = 150, BOX_LINES = 4, INPUT_MAX = 120;
    static constexpr double SHOW_TIME = 7.0, FADE_TIME = 1.0;
    static constexpr float BOX_W = 206.0f, BOX_MIN_W = 120.0f, BOX_H = 56.0f;
    static constexpr glm::vec2 BUTTON_SIZE{22.0f, 18.0f};

    // Live for the whole run, across scene loads: ChatLine records, oldest first.
    static std::vector<eng::Json> history;
    static std::string reply_to;

    ChatBox();

    Hud* hud = nullptr;
    Game* game = nullptr;

    eng::Signal<const eng::Json&> line_added;

    // A server chat message; a channel outside the five is dropped.
    void add_net_line(const eng::Json& d);
    void add_system(const std::string& text, eng::Color color = eng::Color(0, 0, 0, 0));
    void add_line(const eng::Json& line);
    // Rich text of one line. With `links`, each name link's payload
    // ("uid|name") is appended there and the markup carries only its index.
    static std::string format_line(const eng::Json& line, std::vector<std::string>* links = nullptr);
    void submit(const std::string& raw, const std::string& default_ch);
    bool is_typing() const;
    void place(glm::vec2 screen, float right_limit = std::numeric_limits<float>::infinity());
    // Opens the chat window with the input focused.
    void open_window(const std::string& prefill = "");

    static bool is_channel(const std::string& ch);
    static eng::Color channel_color(const std::string& ch);
    static eng::Color race_color(const std::string& race);

    // Internal state, read by tests.
    double _fade = 0.0;
    bool _offline_noted = false;
    eng::RichTextLabel* _box = nullptr;
    eng::Button* _button = nullptr;
    float _box_x = 0.0f;

    void _ready() override;
    void _process(double delta) override;

  private:
    NetWorld* online_world() const;
    void system(const std::string& text) { add_system(text); }
    bool command(const std::string& word, const std::string& rest, std::string& ch, std::string& target,
                 std::string& text);
    void redraw();
    bool window_open() const;
};

} // namespace tol
