// CenterContainer: keeps each child at its minimum size, centred (or with
// use_top_left, centred on the container's top-left corner).
#pragma once
#include "engine/ui/container.hpp"

namespace eng {

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = "") : Container(std::move(name)) {}
    bool use_top_left() const { return _top_left; }
    void set_use_top_left(bool on) { _top_left = on; queue_sort(); }

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "CenterContainer"; }

protected:
    void _sort_children() override;

private:
    bool _top_left = false;
};

} // namespace eng
