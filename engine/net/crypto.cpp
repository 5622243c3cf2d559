/*
 * Computes SHA-256 digests, HMACs and random bytes through OpenSSL. The digest functions return
 * lowercase hex made by to_hex(), while hmac_sha256() returns the raw bytes. Failure shows as an
 * empty string, or as false from the file version, so callers must check the result.
 */
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <fstream>
#include <memory>
#include <vector>

#include "engine/net/net.hpp"

namespace eng::net {

namespace {
// High half of the byte first: 0xAF becomes "af".
std::string to_hex(const unsigned char* d, unsigned n) {
    static const char* digits = "0123456789abcdef";
    std::string s(n * 2, '0');
    for (unsigned i = 0; i < n; ++i) {
        s[2 * i] = digits[d[i] >> 4];
        s[2 * i + 1] = digits[d[i] & 15];
    }
    return s;
}
using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
} // namespace

std::string sha256_hex(const void* data, std::size_t size) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data, size) != 1 || EVP_DigestFinal_ex(ctx.get(), md, &n) != 1)
        return "";
    return to_hex(md, n);
}

std::string sha256_hex(std::string_view data) { return sha256_hex(data.data(), data.size()); }

bool sha256_file_hex(const std::string& path, std::string& hex_out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return false;
    std::vector<char> buf(64 * 1024);
    // The last read usually comes up short and sets the fail bit, yet gcount() still reports its
    // bytes, so they are hashed before the loop ends.
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(got)) != 1) return false;
    }
    // The fail bit is normal at the end of the file; bad() picks out a real read error. hex_out is
    // left untouched on failure.
    if (in.bad()) return false;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (EVP_DigestFinal_ex(ctx.get(), md, &n) != 1) return false;
    hex_out = to_hex(md, n);
    return true;
}

std::string hmac_sha256(std::string_view key, std::string_view data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), md, &n))
        return "";
    // The digest may hold zero bytes, so its length is passed along.
    return std::string(reinterpret_cast<char*>(md), n);
}

std::string random_bytes(std::size_t n) {
    std::string s(n, '\0');
    // On failure the string comes back empty, so a caller asking for n > 0 bytes must check the
    // size.
    if (n && RAND_bytes(reinterpret_cast<unsigned char*>(s.data()), static_cast<int>(n)) != 1) s.clear();
    return s;
}

} // namespace eng::net
