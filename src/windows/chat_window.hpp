// ChatWindow: the whole chat history filtered by a channel tab, with name
// links that open the player menu and an input that hands typed lines to the
// chat box (which parses commands and sends).
#pragma once
#include <string>
#include <vector>

#include "ui/ui_window.hpp"

namespace eng {
class Button;
class LineEdit;
class RichTextLabel;
} // namespace eng

namespace tol {

class ChatBox;

class ChatWindow : public UiWindow {
  public:
    static constexpr const char* FILTERS[] = {"", "z", "f", "p", "w", "s"};
    static constexpr const char* SEND_CHANNELS[] = {"z", "z", "f", "p", "w", "z"};

    ChatWindow();

    void focus_input(const std::string& prefill = "");
    // A name link's payload "uid|name".
    void open_link(const std::string& payload);
    // Takes the input's text and hands it to the chat box.
    void send_input();

    eng::RichTextLabel* log() const { return _log; }
    eng::LineEdit* input() const { return _input; }
    eng::Button* send_button() const { return _send; }
    const std::vector<std::string>& links() const { return _links; }

  protected:
    void _build(eng::BoxContainer* c) override;
    void _refresh() override;
    void _on_opened() override;
    void _on_closed() override;

  private:
    ChatBox* chat() const;
    int tab() const;

    eng::RichTextLabel* _log = nullptr;
    eng::LineEdit* _input = nullptr;
    eng::Button* _send = nullptr;
    std::vector<std::string> _links;
    bool _listening = false;
};

} // namespace tol
