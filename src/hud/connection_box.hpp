// ConnectionBox: the HUD's connection status box: a progress line, or an
// error line with Retry and Play offline.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/panel_container.hpp"

namespace eng {
class BoxContainer;
class Button;
class Label;
} // namespace eng

namespace tol {

class ConnectionBox : public eng::PanelContainer {
  public:
    ConnectionBox();

    std::function<void()> on_retry, on_offline;

    void show_status(const std::string& text, bool is_error);
    void hide_status();

    std::string text() const;
    bool is_error() const { return _error; }
    eng::Label* label() const { return _label; }
    eng::BoxContainer* buttons() const { return _row; }
    eng::Button* retry_button() const { return _retry; }
    eng::Button* offline_button() const { return _offline; }

  private:
    eng::Label* _label = nullptr;
    eng::BoxContainer* _row = nullptr;
    eng::Button* _retry = nullptr;
    eng::Button* _offline = nullptr;
    bool _error = false;
};

} // namespace tol
