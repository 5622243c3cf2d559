// Readers of an argument list: flags by presence, values by their last match.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tol {

bool has_arg(const std::vector<std::string>& args, std::string_view flag);
// True when some argument begins with the prefix.
bool has_arg_prefix(const std::vector<std::string>& args, std::string_view prefix);
// The value of the last argument that begins with the prefix ("--map="), or def.
std::string arg_value(const std::vector<std::string>& args, std::string_view prefix, std::string_view def = "");

} // namespace tol
