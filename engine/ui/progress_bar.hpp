// ProgressBar: a filled share of a track, with an optional percentage.
#pragma once
#include "engine/ui/range.hpp"

namespace eng {

class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = "");
    bool show_percentage() const { return _percent; }
    void set_show_percentage(bool on) { _percent = on; update_minimum_size(); queue_redraw(); }

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "ProgressBar"; }

protected:
    void _draw() override;

private:
    bool _percent = false;
};

} // namespace eng
