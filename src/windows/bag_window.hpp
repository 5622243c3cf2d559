// BagWindow: the hero's 40-place bag as a grid of item cells beside a details
// panel, and every action on a bag item (equip, salvage, market, read, drink,
// unpack); online also the server's auto-salvage mode. It only asks: the
// changed bag comes back through the window manager's inventory_changed.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "rules/item_records.hpp"
#include "ui/ui_window.hpp"

namespace eng {
class Button;
class GridContainer;
class Label;
} // namespace eng

namespace tol {

class ItemSlot;
class ItemTooltip;
struct TooltipAction;

class BagWindow : public UiWindow {
  public:
    static constexpr int COLS = 8;
    static constexpr int ROWS = 5;
    static constexpr float CELL = 32.0f;
    static constexpr float DETAILS_WIDTH = 142.0f;
    static const std::array<const char*, 3> AUTO_TEXT;
    enum Tab { ALL = 0, UPGRADES = 1 };

    BagWindow();

    // Presses the first cell when any item is shown (--open=bag).
    void select_first() override;

    // A gear piece better than what is worn in its slot (nothing worn: power 0).
    static bool is_upgrade(const ItemRecord& it, const ItemRecord& worn);
    // The online view order: higher tier first, then by slot, unknown slots first.
    static std::vector<ItemRecord> sorted_view(std::vector<ItemRecord> items);

    // Read by tests.
    const std::vector<ItemRecord>& shown() const { return _shown; }
    const std::string& selected_id() const { return _selected; }
    const std::vector<ItemSlot*>& cells() const { return _cells; }
    ItemTooltip* details() const { return _details; }
    eng::Label* caption() const { return _caption; }
    eng::Button* auto_button() const { return _auto; }
    bool view_sorted() const { return _sorted; }
    void press_cell(int index);
    void hover_cell(int index, bool on);
    void press_sort();
    void press_auto_salvage();
    // The actions the details panel offers for an item.
    std::vector<TooltipAction> actions_for(const ItemRecord& it);

  protected:
    void _build(eng::BoxContainer* c) override;
    void _refresh() override;
    void _on_tab(int idx) override;

  private:
    int tab() const;
    void show_details();
    void show_default();
    std::string book_label(const ItemRecord& it) const;
    void market_action(std::vector<TooltipAction>& out, const std::string& id);
    void do_equip(const std::string& id);
    void do_salvage(const std::string& id);
    void do_sell(const std::string& id);
    void do_drink(const ItemRecord& it);
    void do_read(const std::string& id);
    void do_unpack(const std::string& id);
    const ItemRecord* find_shown(const std::string& id) const;

    eng::Label* _caption = nullptr;
    eng::Label* _credits = nullptr;
    eng::Button* _auto = nullptr;
    eng::GridContainer* _grid = nullptr;
    ItemTooltip* _details = nullptr;
    std::vector<ItemSlot*> _cells;
    std::vector<ItemRecord> _shown;
    std::string _selected;
    bool _sorted = false;
};

} // namespace tol
