/*
 * Collects glTF objects in `doc` and raw data in `_bytes`, then writes both out as one model file.
 * The accessor and texture methods send their data through view, which appends it to the buffer,
 * and then register JSON entries through add. The index they return is what callers put into other
 * objects to refer to the data. The buffers entry is filled in only on write's own copy of `doc`,
 * so data can still be added after a write.
 */
#include "gltf_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace gltf {

namespace {
// Packs three bytes into 24 bits and emits them as four 6-bit characters, with '=' for missing
// input bytes. The single byte 0x4D gives indices 19 and 16, so "TQ==".
std::string base64(const std::vector<std::uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < in.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t(in[i]) << 16) | (i + 1 < in.size() ? in[i + 1] << 8 : 0) |
                                (i + 2 < in.size() ? in[i + 2] : 0);
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += i + 1 < in.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[n & 63] : '=';
    }
    return out;
}

// Values per element. Any name not listed counts as 16, the size of a MAT4.
int components(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    return 16;
}
} // namespace

GltfWriter::GltfWriter() {
    doc["asset"] = {{"version", "2.0"}, {"generator", "tolmeric assetgen"}};
    doc["scene"] = 0;
}

// Indexing a missing key creates a null, which is turned into an array before the first push. The
// result is the item's index, 0 for the first.
int GltfWriter::add(const char* array, Json item) {
    Json& a = doc[array];
    if (!a.is_array()) a = Json::array();
    a.push_back(std::move(item));
    return static_cast<int>(a.size()) - 1;
}

int GltfWriter::view(const void* data, std::size_t bytes, int target) {
    // Accessor data must start at a multiple of its component size, so each view starts on a
    // 4-byte boundary: after 6 bytes of indices the next view begins at 8.
    while (_bytes.size() % 4)
        _bytes.push_back(0);
    const std::size_t at = _bytes.size();
    _bytes.resize(at + bytes);
    std::memcpy(_bytes.data() + at, data, bytes);
    Json v = {{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes}};
    // Zero means no target and is left out, since glTF accepts only its two defined values here.
    if (target) v["target"] = target;
    return add("bufferViews", v);
}

int GltfWriter::floats(const std::vector<float>& v, const char* type, bool bounds, int target) {
    const int n = components(type);
    Json a = {{"bufferView", view(v.data(), v.size() * 4, target)},
              {"componentType", 5126},
              {"count", v.size() / n},
              {"type", type}};
    if (bounds) {
        // One minimum and maximum per component: with VEC3 data, v[4] is the y of the second
        // element and goes to slot 1.
        std::vector<float> lo(n, 1e30f), hi(n, -1e30f);
        for (std::size_t i = 0; i < v.size(); ++i) {
            lo[i % n] = std::min(lo[i % n], v[i]);
            hi[i % n] = std::max(hi[i % n], v[i]);
        }
        a["min"] = lo;
        a["max"] = hi;
    }
    return add("accessors", a);
}

int GltfWriter::ushorts(const std::vector<std::uint16_t>& v, const char* type, int target) {
    return add("accessors", {{"bufferView", view(v.data(), v.size() * 2, target)},
                             {"componentType", 5123},
                             {"count", v.size() / components(type)},
                             {"type", type}});
}

int GltfWriter::uints(const std::vector<std::uint32_t>& v, const char* type, int target) {
    return add("accessors", {{"bufferView", view(v.data(), v.size() * 4, target)},
                             {"componentType", 5125},
                             {"count", v.size() / components(type)},
                             {"type", type}});
}

int GltfWriter::png_texture(const std::vector<std::uint8_t>& png) {
    const int img =
        add("images", {{"bufferView", view(png.data(), png.size(), 0)}, {"mimeType", "image/png"}});
    // 9728 is nearest-neighbour filtering, which keeps texels sharp.
    const int sampler = add("samplers", {{"magFilter", 9728}, {"minFilter", 9728}});
    return add("textures", {{"source", img}, {"sampler", sampler}});
}

namespace {
// Writes the low byte first, as GLB requires, whatever the host's byte order.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 255);
}
} // namespace

bool GltfWriter::write(const std::filesystem::path& path, bool binary) const {
    Json out = doc;
    std::string bytes;
    if (binary) {
        out["buffers"] = Json::array({{{"byteLength", _bytes.size()}}});
        std::string json = out.dump();
        // GLB chunks must be multiples of 4 bytes long. Spaces keep the JSON valid, and the binary
        // chunk takes zeros.
        while (json.size() % 4)
            json += ' ';
        std::string bin(_bytes.begin(), _bytes.end());
        while (bin.size() % 4)
            bin += '\0';
        put32(bytes, 0x46546C67); // "glTF"
        put32(bytes, 2);
        // Total size: a 12-byte header plus an 8-byte header per chunk, using the padded lengths.
        // JSON of 101 bytes and data of 6 give 12 + 8 + 104 + 8 + 8 = 140.
        put32(bytes, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        put32(bytes, static_cast<std::uint32_t>(json.size()));
        put32(bytes, 0x4E4F534A); // "JSON"
        bytes += json;
        put32(bytes, static_cast<std::uint32_t>(bin.size()));
        put32(bytes, 0x004E4942); // "BIN"
        bytes += bin;
    } else {
        out["buffers"] = Json::array({{{"byteLength", _bytes.size()},
                                       {"uri", "data:application/octet-stream;base64," + base64(_bytes)}}});
        bytes = out.dump();
    }
    std::error_code ec;
    // The error code is not examined here; a folder that could not be made shows up as a failed
    // open below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace gltf
