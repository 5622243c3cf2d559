// GridContainer: children in rows of `columns` cells; column widths and row
// heights are the largest minimum in them, expanding ones share the rest.
#pragma once
#include "engine/ui/container.hpp"

namespace eng {

class GridContainer : public Container {
public:
    explicit GridContainer(int columns = 1, std::string name = "");
    int columns() const { return _columns; }
    void set_columns(int n);

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "GridContainer"; }

protected:
    void _sort_children() override;

private:
    void measure(const std::vector<Control*>& kids, std::vector<float>& cols, std::vector<float>& rows,
                 std::vector<bool>& col_expand, std::vector<bool>& row_expand) const;
    int _columns;
};

} // namespace eng
