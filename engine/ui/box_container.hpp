// BoxContainer: children in a row or column with a gap ("separation"),
// sized to their minimum and sharing the free space among those that expand.
#pragma once
#include "engine/ui/container.hpp"

namespace eng {

class BoxContainer : public Container {
public:
    enum class Alignment { BEGIN, CENTER, END };

    explicit BoxContainer(bool vertical, std::string name = "");

    bool is_vertical() const { return _vertical; }
    Alignment alignment() const { return _align; }
    void set_alignment(Alignment a);
    // Shortcut for a "separation" constant override.
    void set_separation(int px) { add_theme_constant_override("separation", px); }

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return _vertical ? "VBoxContainer" : "HBoxContainer"; }
    std::string_view theme_base_class() const override { return "BoxContainer"; }

protected:
    void _sort_children() override;

private:
    bool _vertical;
    Alignment _align = Alignment::BEGIN;
};

} // namespace eng
