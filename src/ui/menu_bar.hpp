// MenuBar: the pointer and touch route to the game windows. A toggle in the
// top-right corner of the window layer that expands leftwards into one
// button per window, each with its icon (or a drawn glyph) and hotkey
// letter. It draws itself and swallows pointer presses over its area.
#pragma once
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"

namespace tol {

class UIManager;

class MenuBar : public eng::Control {
  public:
    struct Entry {
        const char* id;
        const char* key;
        const char* label;
    };
    static constexpr float BTN = 26.0f;
    static constexpr float GAP = 3.0f;
    static constexpr int TOGGLE = 99;
    static constexpr int NONE = -1;
    static const std::array<Entry, 15> ENTRIES;

    MenuBar();

    UIManager* ui = nullptr;
    bool expanded = false;
    int hovered = NONE;
    int pressed = NONE;

    // Remembers the window layer's size and places the bar again.
    void place(glm::vec2 screen);
    void set_expanded(bool on);
    // TOGGLE, an entry index or NONE for a point local to the bar.
    int hit(glm::vec2 p) const;
    // The painted icon key of an entry.
    static std::string icon_key(const std::string& id);
    // The hover text of a hit index; empty for none.
    static std::string hover_text(int index);

  protected:
    void _gui_input(eng::InputEvent& e) override;
    void _hover_changed(bool hovered_now) override;
    void _draw() override;

  private:
    void replace();
    void hover(int index);
    void draw_glyph(const std::string& id, glm::vec2 o, float s, eng::Color c);
    eng::Color fill(eng::Color base, int index) const;

    glm::vec2 _screen{640.0f, 360.0f};
};

} // namespace tol
