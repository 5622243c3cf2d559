// TabBar: a row of tabs, one of them current. Changing the current tab, by a
// press or from code, emits tab_changed once; choosing the current one again
// emits only tab_clicked.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace eng {

class TabBar : public Control {
public:
    explicit TabBar(std::string name = "");

    int add_tab(std::string title);
    void clear_tabs();
    int tab_count() const { return int(_tabs.size()); }
    const std::string& tab_title(int i) const;
    void set_tab_title(int i, std::string t);
    void set_tab_disabled(int i, bool on);
    bool is_tab_disabled(int i) const;
    int current_tab() const { return _current; }
    void set_current_tab(int i);
    // The tab at a local point, -1 for none.
    int tab_at(glm::vec2 local) const;
    Rect2 tab_rect(int i) const;

    Signal<int> tab_changed;
    Signal<int> tab_clicked;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "TabBar"; }

protected:
    void _draw() override;
    void _gui_input(InputEvent& e) override;
    void _hover_changed(bool) override { _hover_tab = -1; queue_redraw(); }

private:
    struct Tab {
        std::string title;
        bool disabled = false;
    };
    float tab_width(int i) const;
    const char* style_for(int i) const;

    std::vector<Tab> _tabs;
    int _current = -1;
    int _hover_tab = -1;
};

} // namespace eng
