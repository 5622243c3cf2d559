// Stand-in for the bag window: the bag's items as a grid of item cells; a tap
// shows the shared tooltip pinned, with Equip and Salvage (and the option
// rerolls) through the window manager's item actions.
#pragma once
#include <vector>

#include "standin/placeholder_window.hpp"

namespace eng {
class GridContainer;
}

namespace tol {

class ItemSlot;

class BagPlaceholder : public PlaceholderWindow {
  public:
    static constexpr int COLUMNS = 8;
    static constexpr float CELL = 32.0f;

    explicit BagPlaceholder(const Entry& entry) : PlaceholderWindow(entry) {}

    // The cells of the last rebuild, one per bag place.
    const std::vector<ItemSlot*>& cells() const { return _cells; }
    // Shows the first item's details (or the first cell's when the bag is empty).
    void select_first() override;

  protected:
    void _build(eng::BoxContainer* c) override;
    void _refresh() override;

  private:
    void tap(ItemSlot* cell);

    eng::GridContainer* _grid = nullptr;
    std::vector<ItemSlot*> _cells;
};

} // namespace tol
