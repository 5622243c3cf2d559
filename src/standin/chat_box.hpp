// Stand-in for the chat box: the run-wide history, system lines, the typing
// test and the request to open the chat window.
#pragma once
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tol {

class ChatBox : public eng::Node {
  public:
    struct Line {
        std::string channel; // "s" for system lines
        std::string text;
        eng::Color col{0, 0, 0, 0};
    };
    // Lives for the whole run, across scene loads.
    static std::vector<Line> history;

    ChatBox() : eng::Node("ChatBox") {}

    void add_system(const std::string& text, eng::Color color = eng::Color(0, 0, 0, 0));
    // A chat line from the server, kept as received.
    void add_net_line(const eng::Json& record);
    std::vector<eng::Json> net_lines;
    // True while a single-line text input has the keyboard focus.
    bool is_typing() const;
    void open_window(const std::string& prefill = "");

    int window_opens = 0;
};

} // namespace tol
