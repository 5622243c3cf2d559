// PopupList: a popup column of text items; a press on one emits
// item_pressed(index) and closes the list.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/popup.hpp"

namespace eng {

class PopupList : public Popup {
public:
    explicit PopupList(std::string name = "");

    void add_item(std::string text, bool disabled = false);
    void clear_items();
    int item_count() const { return int(_items.size()); }
    const std::string& item_text(int i) const;
    // The item drawn as chosen (-1 none).
    void set_selected(int i) { _selected = i; queue_redraw(); }
    int item_at(glm::vec2 local) const;
    float item_height() const;

    Signal<int> item_pressed;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "PopupList"; }

protected:
    void _draw() override;
    void _gui_input(InputEvent& e) override;
    void _hover_changed(bool) override { _hover = -1; queue_redraw(); }

private:
    struct Item {
        std::string text;
        bool disabled;
    };
    std::vector<Item> _items;
    int _selected = -1, _hover = -1;
};

} // namespace eng
