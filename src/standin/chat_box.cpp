// Stand-in chat box.
#include "standin/chat_box.hpp"

#include "engine/input/input.hpp"

namespace tol {

std::vector<ChatBox::Line> ChatBox::history;

void ChatBox::add_system(const std::string& text, eng::Color color) {
    history.push_back(Line{"s", text, color});
    // The 151st line pushes out the oldest, so the history keeps the newest 150.
    if (history.size() > 150) history.erase(history.begin());
}

void ChatBox::add_net_line(const eng::Json& record) {
    net_lines.push_back(record);
}

bool ChatBox::is_typing() const {
    return eng::Input::text_focus();
}

void ChatBox::open_window(const std::string& /*prefill*/) {
    // The prefill text is ignored; just the number of requests is recorded.
    ++window_opens;
}

} // namespace tol
