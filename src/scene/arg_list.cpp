// Argument list readers.
#include "scene/arg_list.hpp"

namespace tol {

bool has_arg(const std::vector<std::string>& args, std::string_view flag) {
    for (const std::string& a : args)
        if (a == flag) return true;
    return false;
}

bool has_arg_prefix(const std::vector<std::string>& args, std::string_view prefix) {
    // substr() clamps to the argument's length, so an argument shorter than the prefix simply
    // compares unequal.
    for (const std::string& a : args)
        if (std::string_view(a).substr(0, prefix.size()) == prefix) return true;
    return false;
}

std::string arg_value(const std::vector<std::string>& args, std::string_view prefix, std::string_view def) {
    std::string out(def);
    // No early exit, so the last match wins: "--map=a --map=b" gives "b". A bare "--map=" gives an
    // empty string, not def.
    for (const std::string& a : args)
        if (a.size() >= prefix.size() && std::string_view(a).substr(0, prefix.size()) == prefix)
            out = a.substr(prefix.size());
    return out;
}

} // namespace tol
