// VSeparator: a vertical line between controls in a row.
#pragma once
#include "engine/ui/separator.hpp"

namespace eng {

class VSeparator : public Separator {
public:
    explicit VSeparator(std::string name = "") : Separator(true, std::move(name)) {}
};

} // namespace eng
