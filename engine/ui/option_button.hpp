// OptionButton: a button showing the chosen item of a list; pressing it
// opens the list in a popup below it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/ui/button.hpp"

namespace eng {

class PopupList;

class OptionButton : public Button {
public:
    explicit OptionButton(std::string name = "");
    ~OptionButton() override;

    void add_item(std::string text, int id = -1);
    void clear();
    int item_count() const { return int(_items.size()); }
    const std::string& item_text(int i) const;
    int item_id(int i) const;
    int selected() const { return _selected; }
    int selected_id() const { return item_id(_selected); }
    // Chooses an item without emitting item_selected.
    void select(int i);
    bool is_popup_open() const;
    PopupList* popup() const;

    Signal<int> item_selected;

    std::string_view theme_class() const override { return "OptionButton"; }
    std::string_view theme_base_class() const override { return "Button"; }

protected:
    void _pressed() override;
    void _draw() override;
    void _exit_tree() override;
    float content_right_reserve() const override;

private:
    struct Item {
        std::string text;
        int id;
    };
    std::vector<Item> _items;
    int _selected = -1;
    Handle<PopupList> _popup;
};

} // namespace eng
