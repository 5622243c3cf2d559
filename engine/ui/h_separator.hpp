// HSeparator: a horizontal line between stacked controls.
#pragma once
#include "engine/ui/separator.hpp"

namespace eng {

class HSeparator : public Separator {
public:
    explicit HSeparator(std::string name = "") : Separator(false, std::move(name)) {}
};

} // namespace eng
