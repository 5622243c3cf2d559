// Clipboard: the system clipboard while a window is up, else one kept in
// the process (headless runs and tests).
#pragma once
#include <string>

namespace eng {

class Clipboard {
public:
    static void set_text(const std::string& text);
    static std::string get_text();
};

} // namespace eng
