// PremiumPanel: the frame the premium windows and the Shop share: the top
// line (wallet words left, one status line right), the page that every
// refresh empties and fills again, the confirm overlay, the one-request-at-a-
// time flag, and the server call with the window's offline refusal.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/future.hpp"
#include "engine/core/json.hpp"
#include "engine/core/task.hpp"
#include "windows/window_calls.hpp"

namespace eng {
class Node;
class BoxContainer;
class Button;
class Control;
class Label;
class PanelContainer;
} // namespace eng

namespace tol {

class UIManager;
class UiWindow;

class PremiumPanel {
  public:
    static constexpr const char* LOADING = "Loading ...";

    // The top line; `lead`, when given, stands before the wallet words.
    void build_top(eng::BoxContainer* c, std::unique_ptr<eng::Control> lead = nullptr);
    void build_page(eng::BoxContainer* c);
    // The overlay over the whole of `window`, hidden; the question is at least `min_width` wide.
    void build_confirm(eng::Control* window, float min_width);

    // Shows the question above everything; "Confirm" hides it and runs `cb`.
    void ask(const std::string& text, std::function<void()> cb);
    void hide_confirm();
    void confirm();
    bool asking() const;

    void set_wallet(const std::string& text, const std::string& tooltip = "");
    void set_status(const std::string& text, eng::Color c);
    std::string status_text() const;
    // A load shows "Loading ..." only on an empty status, so the result of the
    // action before it stays readable, and afterwards clears only that text.
    void load_started();
    void load_done();

    // One load of a window's state into `into`: offline the preview and a
    // refresh at once; online busy and "Loading ..." while `ask` runs (after
    // `wait` seconds), then the answer, or the preview with the refusal in
    // the status; then the refresh. It ends quietly when `owner` goes first.
    static eng::Task load(eng::Node* owner, PremiumPanel* p, bool online, eng::Json* into,
                          std::function<eng::Json()> preview, std::function<eng::Future<eng::Json>()> ask,
                          std::function<void()> refresh, double wait = 0.0);

    // At the end of the frame, once the rows have their widths, shrinks the
    // window to its least size again: wrapped rows measured before that ask
    // for far more height than they take.
    static void refit(UiWindow* w);

    // Empties the page (old buttons are freed at the end of the frame).
    void clear_page();
    // A vertical scroll area filling the rest of the page; the list inside it.
    eng::BoxContainer* scroll();

    // The call `id` on the game server, or at once {_err: offline_text}
    // while the window manager is not online; the answer as an object with
    // "_err" holding the refusal.
    static eng::Future<eng::Json> rpc(const UIManager* ui, const std::string& id, const eng::Json& payload,
                                      const std::string& offline_text);
    static bool refused(const eng::Json& answer) { return answer.is_object() && answer.contains("_err"); }
    static std::string refusal(const eng::Json& answer);
    // A refused call: the error sound, the reason in the status and on the
    // message line.
    void show_refusal(const eng::Json& answer);

    bool busy = false;
    eng::Label* wallet = nullptr;
    eng::Label* status = nullptr;
    eng::BoxContainer* page = nullptr;
    eng::PanelContainer* overlay = nullptr;
    eng::Label* question = nullptr;
    std::function<void()> confirm_cb;

  private:
    eng::Control* _window = nullptr;
};

} // namespace tol
