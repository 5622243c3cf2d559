// DeviceId: the per-install secret and the id derived from it.
//
// device.cfg (per-user, owner-only; log-out leaves it alone):
//   [device]
//   secret="<64 hex digits>"
#include "net/device_id.hpp"

#include "engine/core/config_file.hpp"
#include "engine/io/io.hpp"
#include "engine/net/net.hpp"

namespace tol {

namespace {

// The loop variable is unsigned so that a byte above 127 can't become a negative index into the
// digit table. Byte 47 gives digits 2 and 15, so "2f".
std::string to_hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes only lower-case hex, which is_secret has checked before: 'A' would come out as 65 - 97 +
// 10 = -22, not 10. An odd last digit is dropped.
std::string from_hex(const std::string& hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
    return out;
}

bool is_secret(const std::string& hex) {
    if (hex.size() != static_cast<std::size_t>(DeviceId::SECRET_BYTES) * 2) return false;
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string damaged(const std::string& why) {
    return "The device key in " + std::string(DeviceId::FILE) + " cannot be used (" + why +
           "). Remove the file to make a new one.";
}

// The secret as hex; an error text, empty on success.
std::string load_or_make_secret(std::string& hex) {
    const std::string path = eng::UserDir::file(DeviceId::FILE);
    eng::ConfigFile cf;
    std::string err = cf.load(path);
    if (err.empty()) {
        hex = cf.get_string("device", "secret");
        return is_secret(hex) ? "" : damaged("no secret");
    }
    // Only a file that does not exist leads to a new secret. After other load errors a new one
    // would replace the old and change the id of each name used here.
    if (!cf.last_load_missing()) return damaged(err);
    std::string bytes = eng::net::random_bytes(DeviceId::SECRET_BYTES);
    if (bytes.size() != static_cast<std::size_t>(DeviceId::SECRET_BYTES))
        return "The system gave no random bytes for the device key.";
    hex = to_hex(bytes);
    cf.set_string("device", "secret", hex);
    // Saved before an id is derived from it: if the save fails, the next run would make another
    // secret, and the account made under this id could not be reached again.
    err = cf.save(path, true);
    if (!err.empty()) return "Cannot store the device key: " + err;
    return "";
}

} // namespace

std::string DeviceId::for_name(const std::string& name, std::string& out) {
    out.clear();
    std::string hex;
    std::string err = load_or_make_secret(hex);
    if (!err.empty()) return err;
    // The key is the 32 raw bytes, not their 64 hex digits. Changing either this or the prefix
    // changes the existing ids.
    std::string mac = eng::net::hmac_sha256(from_hex(hex), name);
    if (mac.empty()) return "Cannot derive the device id.";
    out = PREFIX + to_hex(mac);
    return "";
}

} // namespace tol
