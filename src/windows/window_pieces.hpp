// WindowPieces: the small parts every game window builds from: the online
// world as a window sees it, dim notes, coloured lines, hover tooltips on
// item cells, sounds and floating messages.
#pragma once
#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "rules/item_records.hpp"

namespace eng {
class BoxContainer;
class Label;
class Node;
} // namespace eng

namespace tol {

class Game;
class ItemSlot;
class NetWorld;
class UIManager;

class WindowPieces {
  public:
    WindowPieces() = delete;

    static constexpr float NOTE_WIDTH = 200.0f;

    // The online world while the window manager is online; null otherwise.
    static NetWorld* online_world(const UIManager* ui);
    static long long credits(const Game* game);
    // The slot's name in SLOT_NAMES, else the id capitalised.
    static std::string slot_name(const std::string& slot);

    // Small, dim and word-wrapped, at least `width` wide.
    static std::unique_ptr<eng::Label> note(const std::string& text, float width = NOTE_WIDTH);
    static std::unique_ptr<eng::Label> line(const std::string& text, eng::Color c, float size = 0,
                                            const std::string& variation = "");
    static void recolour(eng::Label* l, eng::Color c);
    // Gold for Credit Bags, the tier colour otherwise.
    static eng::Color name_colour(const ItemRecord& it);

    // A touch-sized cell whose hover shows the item's tooltip beside it,
    // unpinned and without actions; leaving hides it.
    static std::unique_ptr<ItemSlot> hover_cell(const ItemRecord& it, UIManager* ui);

    // Empties a container whose buttons may be the ones whose press asked
    // for it: the old children are freed at the end of the frame.
    static void clear_children(eng::Node* box);

    // A vertical scroll area filling the rest of `area`; the list inside it.
    static eng::BoxContainer* scroll_list(eng::BoxContainer* area, int gap);

    static void sound(const std::string& name);
    static void say(const std::string& text, eng::Color c);
};

} // namespace tol
