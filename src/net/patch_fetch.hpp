// PatchFetch: the patcher's one blocking GET. It runs before the game loop
// exists, so it polls the network itself until the answer or the deadline.
#pragma once
#include <cstddef>
#include <string>

namespace tol {

class PatchFetch {
  public:
    static constexpr const char* USER_AGENT = "Tolmeric-Patcher";

    // The body of a 200 answer, within one deadline of timeout_ms and at most
    // `limit` bytes; false for anything else (redirects are not followed).
    // The manifest names what is stored and loaded, so plain http is refused
    // before any request unless the host is this machine.
    static bool get(const std::string& url, int timeout_ms, std::size_t limit, std::string& body);
};

} // namespace tol
