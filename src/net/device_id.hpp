// DeviceId: the device id a hero name logs in with on this install. It is
// "tolmeric-" and the hex HMAC-SHA256 of the name under a random secret made
// on first use and kept in the per-user device.cfg (owner-only), so each name
// keeps its own account here and nobody who only knows the name can derive it.
#pragma once
#include <string>

namespace tol {

class DeviceId {
  public:
    DeviceId() = delete;

    static constexpr const char* FILE = "device.cfg";
    static constexpr const char* PREFIX = "tolmeric-";
    static constexpr int SECRET_BYTES = 32;

    // The id for `name` in `out`. Gives an error text, empty on success; a
    // damaged device.cfg is left as it is (it may be the only copy of the secret).
    static std::string for_name(const std::string& name, std::string& out);
};

} // namespace tol
