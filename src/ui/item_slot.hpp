// ItemSlot: the square cell that shows one item (frame in the tier colour,
// painted icon or slot glyph, tier, forge and count tags, a badge) and reports
// taps and hovering to its owner; also the vector glyph of every gear slot.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/core/color.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "rules/item_records.hpp"

namespace tol {

class ItemSlot : public eng::Control {
  public:
    static constexpr float MIN_SIZE = 32.0f;
    // A release at least this far from its press is no tap.
    static constexpr float TAP_SLOP = 10.0f;
    static constexpr float TAG_SIZE = 8.0f;
    static constexpr float TAG_OUTLINE = 3.0f;
    static constexpr int CORNER_DETAIL = 4;
    static const eng::Color POTION_GREEN;
    static const eng::Color EMPTY_GLYPH;

    ItemSlot();

    // Changing these redraws the cell; badge and slot_hint show at the next redraw.
    void set_item(const ItemRecord& it);
    const ItemRecord& item() const { return _item; }
    void set_selected(bool on);
    bool selected() const { return _selected; }
    std::string badge;
    std::string slot_hint;

    eng::Signal<> pressed;
    eng::Signal<bool> hovered;

    // The vector icon of a gear slot in `r` on any canvas item; `filled` false
    // gives the outline-toned form of empty cells.
    static void draw_glyph(eng::CanvasItem& ci, const std::string& slot, const eng::Rect2& r, eng::Color col,
                           bool filled = true);
    struct Tag {
        std::string text;
        eng::Color color;
    };
    // The tag bottom-left of a potion, stone, book or credit bag; an empty
    // text for gear, which shows its tier top-left instead.
    static Tag count_tag(const ItemRecord& it);
    // The forge level shown bottom-right ("forge" for a weapon, "fg" otherwise).
    static int forge_level(const ItemRecord& it);

    glm::vec2 get_minimum_size() const override { return glm::vec2(MIN_SIZE); }
    std::string_view theme_class() const override { return "ItemSlot"; }
    void _draw() override;

  protected:
    void _gui_input(eng::InputEvent& e) override;
    void _hover_changed(bool on) override { hovered.emit(on); }

  private:
    void draw_tag(const std::string& text, glm::vec2 baseline, eng::Color c, bool right = false);

    ItemRecord _item = eng::Json::object();
    bool _selected = false;
    glm::vec2 _press{0.0f};
};

} // namespace tol
