// UrlOpener: the one way the interface opens addresses. Only http and https
// addresses are passed on to the system browser; tests can replace the opener.
#pragma once
#include <functional>
#include <string>

namespace eng {

class UrlOpener {
public:
    // Error text, empty when the address was handed to the browser.
    static std::string open(const std::string& url);
    // Replaces the browser launch (null restores it); only web addresses reach it.
    static void set_handler(std::function<std::string(const std::string&)> fn);
};

} // namespace eng
