// Stand-in for the game windows: one window per registry id with its title,
// size, tabs and `big`, on the real window frame; each says it is not built yet.
#pragma once
#include <memory>
#include <string>

#include "ui/ui_window.hpp"

namespace tol {

class PlaceholderWindow : public UiWindow {
  public:
    struct Entry {
        const char* id;
        const char* title;
        float w, h;
        bool big;
        std::vector<std::string> tabs;
    };
    // The registry ids whose windows are not built yet.
    static const std::vector<Entry>& entries();

    explicit PlaceholderWindow(const Entry& entry);

  protected:
    void _build(eng::BoxContainer* c) override;
};

// The window of a registry id; null for any other id.
std::unique_ptr<UiWindow> make_placeholder_window(const std::string& id);

} // namespace tol
