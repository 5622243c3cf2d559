// ReportDialog: reports a hero for one of five reasons with an optional
// note; the report carries that hero's last chat lines.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "net/social_panel.hpp"

namespace eng {
class Button;
class Label;
class LineEdit;
} // namespace eng

namespace tol {

class ReportDialog : public SocialPanel {
  public:
    static constexpr int NOTE_MAX = 300;
    static constexpr std::size_t MAX_LINES = 12;
    static constexpr float WIDE = 190.0f, ROW_BUTTON = 92.0f;
    // Reason id sent, button label.
    static const std::array<std::pair<const char*, const char*>, 5> REASONS;

    ReportDialog();

    void open(const std::string& uid, const std::string& hero_name);
    // The chat lines of this hero (by user id, or by exact name when the id
    // is empty), the last MAX_LINES, oldest first.
    std::vector<std::string> lines_of(const std::string& uid, const std::string& hero_name) const;
    void pick(const std::string& reason);
    void send();

    const std::string& reason() const { return _reason; }
    eng::Button* reason_button(std::size_t i) const { return _reasons[i]; }
    eng::Button* send_button() const { return _send; }
    eng::Button* cancel_button() const { return _cancel; }
    eng::LineEdit* note() const { return _note; }
    eng::Label* name_label() const { return _name_label; }

  private:
    std::string _uid, _name, _reason;
    eng::Label* _name_label = nullptr;
    std::array<eng::Button*, 5> _reasons{};
    eng::LineEdit* _note = nullptr;
    eng::Button* _send = nullptr;
    eng::Button* _cancel = nullptr;
};

} // namespace tol
