// glTF to model description: node tree, skeletons built from skin joints
// (skins sharing joints share one skeleton), skinned meshes moved under
// their skeleton, meshes and materials shared per file, clips per animation.
#include "engine/model/gltf_loader.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <set>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/scene3d/standard_material3d.hpp"
#include "engine/scene3d/texture3d.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Loads a glTF file, text or binary, through tinygltf and rebuilds it as a ModelScene. load()
// reads the bytes, checks extensions and URIs in the JSON, and lets tinygltf parse with file
// callbacks tied to the model's folder; Builder::build() then converts. Accessor data goes through
// locate(), which checks bounds, before read_floats() or read_uints() copy it out. Builder works
// in phases over shared index tables: parents, node order, joint groups, nodes and bones, skinned
// meshes, then clips, where later phases look up what earlier ones stored. A bad primitive or
// channel becomes a warning, a broken hierarchy an error.
constexpr std::uint64_t MAX_ELEMENTS = 1u << 26;

// File access for tinygltf: only files inside the model's folder.
struct FsGuard {
    fs::path base; // canonical
};

// Resolves the path, with its ".." parts and symlinks, and then asks whether base is a prefix of
// it. The comparison goes part by part, not by characters, so with base "/m/car" the file
// "/m/car2/a.bin" does not match. out is set on success only.
bool inside(const fs::path& base, const std::string& file, fs::path& out) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(file), ec);
    if (ec) return false;
    auto [a, b] = std::mismatch(base.begin(), base.end(), p.begin(), p.end());
    if (a != base.end()) return false;
    out = p;
    return true;
}

bool fs_exists(const std::string& file, void* user) {
    fs::path p;
    std::error_code ec;
    return inside(static_cast<FsGuard*>(user)->base, file, p) && fs::is_regular_file(p, ec);
}

// Paths are used as written; nothing like '~' or a variable is expanded.
std::string fs_expand(const std::string& path, void*) { return path; }

// Opens the resolved path p and not the name it was given, so what is read is what inside()
// checked. load() also reads the model file itself through here.
bool fs_read(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    fs::path p;
    if (!inside(static_cast<FsGuard*>(user)->base, file, p)) {
        if (err) *err += "refused a file outside the model's folder: " + file + "\n";
        return false;
    }
    std::string data;
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) {
        if (err) *err += "cannot read " + file + "\n";
        return false;
    }
    unsigned char buf[65536];
    std::size_t n;
    out->clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Loading has no need to write, so the callback refuses.
bool fs_write(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Decodes to RGBA with the engine's picture loader (and its limits); an image
// that does not decode leaves the texture out instead of failing the whole model.
bool load_image(tinygltf::Image* image, const int idx, std::string*, std::string* warn, int, int, const unsigned char* bytes, int size, void*) {
    // On failure the image keeps its empty pixel data, which Builder::texture() later takes as no
    // texture. Returning false here would make tinygltf fail the whole load.
    Image img = size > 0 ? load_png_memory(bytes, std::size_t(size)) : Image();
    if (img.empty()) {
        if (warn) *warn += "image " + std::to_string(idx) + " does not decode; drawn without it\n";
        return true;
    }
    image->width = img.width;
    image->height = img.height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(img.rgba);
    return true;
}

// Accepts embedded data and relative paths. A ':' anywhere is refused, which covers both schemes
// such as "http:" and drive letters. This runs on the JSON text, before the file callbacks come
// into play.
bool safe_uri(const std::string& uri) {
    if (uri.rfind("data:", 0) == 0) return true;
    if (uri.empty() || uri[0] == '/' || uri[0] == '\\' || uri.find(':') != std::string::npos) return false;
    std::string u = uri;
    std::replace(u.begin(), u.end(), '\\', '/');
    std::size_t s = 0;
    // Compares whole parts, so "a..b.png" passes while "tex/../x.png" is refused. The <= lets a
    // trailing '/' yield one last empty part; s then goes past the size and the loop ends.
    while (s <= u.size()) {
        std::size_t e = u.find('/', s);
        if (e == std::string::npos) e = u.size();
        std::string part = u.substr(s, e - s);
        if (part == ".." || part.find("%2e%2e") != std::string::npos || part.find("%2E%2E") != std::string::npos) return false;
        s = e + 1;
    }
    return true;
}

// Where an accessor's elements lie, after every bound is checked.
struct View {
    // Points into the tinygltf model's buffers and owns nothing, so a View is valid as long as the
    // model is.
    const unsigned char* data = nullptr; // null: all zeros (no buffer view)
    std::size_t stride = 0, count = 0;
    int ctype = 0;
    bool normalized = false;
    // Sparse replacements: sparse_count indices of sparse_itype and as many
    // tightly packed elements, written over the base elements.
    std::size_t sparse_count = 0;
    const unsigned char* sparse_indices = nullptr;
    const unsigned char* sparse_values = nullptr;
    int sparse_itype = 0;
};

// bytes bytes at offset inside a buffer view, or null (and err set).
const unsigned char* view_bytes(const tinygltf::Model& m, int view, std::uint64_t offset, std::uint64_t bytes, std::string& err,
                                std::uint64_t* stride = nullptr) {
    // The comma expression sets err and then yields null; the same form is used for the other
    // failures.
    if (view < 0 || std::size_t(view) >= m.bufferViews.size()) return err = "buffer view index out of range", nullptr;
    const tinygltf::BufferView& bv = m.bufferViews[std::size_t(view)];
    if (bv.buffer < 0 || std::size_t(bv.buffer) >= m.buffers.size()) return err = "buffer index out of range", nullptr;
    const tinygltf::Buffer& b = m.buffers[std::size_t(bv.buffer)];
    const std::uint64_t boff = bv.byteOffset, blen = bv.byteLength;
    // Written as a subtraction so that huge values from the file cannot wrap: with a buffer of 100
    // bytes and an offset of 90, a length of 20 is compared with the 10 bytes left.
    if (boff > b.data.size() || blen > b.data.size() - boff) return err = "buffer view outside its buffer", nullptr;
    // This is the raw value from the file, where 0 means tightly packed; locate() turns that into
    // the element size.
    if (stride) *stride = bv.byteStride;
    if (offset > blen || bytes > blen - offset) return err = "accessor outside its buffer view", nullptr;
    return b.data.data() + boff + offset;
}

std::uint32_t uint_component(const unsigned char* p, int ctype);

// elem is the size in bytes of one whole element. The caller has already capped a.count, which
// bounds n and keeps the two size products small.
bool locate_sparse(const tinygltf::Model& m, const tinygltf::Accessor& a, std::uint64_t elem, View& v, std::string& err) {
    const auto& sp = a.sparse;
    if (sp.count < 1 || std::uint64_t(sp.count) > a.count) return err = "sparse count out of range", false;
    const int itype = sp.indices.componentType;
    if (itype != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && itype != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        itype != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        return err = "sparse indices must be unsigned integers", false;
    if (sp.indices.byteOffset < 0 || sp.values.byteOffset < 0) return err = "sparse data outside its buffer view", false;
    const std::uint64_t n = std::uint64_t(sp.count), isize = std::uint64_t(tinygltf::GetComponentSizeInBytes(std::uint32_t(itype)));
    v.sparse_indices = view_bytes(m, sp.indices.bufferView, std::uint64_t(sp.indices.byteOffset), n * isize, err);
    if (!v.sparse_indices) return false;
    v.sparse_values = view_bytes(m, sp.values.bufferView, std::uint64_t(sp.values.byteOffset), n * elem, err);
    if (!v.sparse_values) return false;
    // Checking the indices once here is what lets for_sparse() and its callers write to out
    // without a range check.
    for (std::uint64_t k = 0; k < n; ++k)
        if (uint_component(v.sparse_indices + k * isize, itype) >= a.count) return err = "sparse index out of range", false;
    v.sparse_count = std::size_t(n);
    v.sparse_itype = itype;
    return true;
}

// Fills v for accessor idx, or returns false with err set. comps must match the accessor's type
// exactly, for example 3 for VEC3 and 16 for MAT4; the readers size their output from it.
bool locate(const tinygltf::Model& m, int idx, int comps, View& v, std::string& err) {
    if (idx < 0 || std::size_t(idx) >= m.accessors.size()) return err = "accessor index out of range", false;
    const tinygltf::Accessor& a = m.accessors[std::size_t(idx)];
    if (tinygltf::GetNumComponentsInType(std::uint32_t(a.type)) != comps) return err = "accessor has the wrong element type", false;
    int csize = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
    if (csize <= 0) return err = "accessor has a bad component type", false;
    // The cap of 2^26 (67,108,864) elements has to come before locate_sparse() and the size sum
    // below, since both multiply by the count.
    if (a.count > MAX_ELEMENTS) return err = "accessor too large", false;
    v.count = a.count;
    v.ctype = a.componentType;
    v.normalized = a.normalized;
    const std::uint64_t elem = std::uint64_t(csize) * std::uint64_t(comps);
    if (a.sparse.isSparse && !locate_sparse(m, a, elem, v, err)) return false;
    if (a.bufferView < 0) {
        // All zeros: nothing in the file backs the size, so keep it modest.
        if (a.count > (1u << 20)) return err = "accessor without data too large", false;
        v.data = nullptr;
        v.stride = elem;
        return true;
    }
    std::uint64_t stride = 0;
    // A request for zero bytes: it checks the view itself and fetches the stride, which is needed
    // before the real size can be worked out.
    if (!view_bytes(m, a.bufferView, 0, 0, err, &stride)) return false;
    if (!stride) stride = elem;
    // A stride below the element size would make elements overlap.
    if (stride < elem || stride > 252 + elem) return err = "bad byte stride", false;
    // count and stride are small here, so the size cannot wrap.
    const std::uint64_t need = v.count ? (std::uint64_t(v.count) - 1) * stride + elem : 0;
    v.data = view_bytes(m, a.bufferView, a.byteOffset, need, err);
    if (!v.data) return false;
    v.stride = std::size_t(stride);
    return true;
}

// Reads one number as a float. Multi-byte values go through memcpy because p may not be aligned
// for their type. normalized has no effect on float data.
float component(const unsigned char* p, int ctype, bool normalized) {
    switch (ctype) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? float(*p) / 255.0f : float(*p);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        auto c = std::int8_t(*p);
        // Signed bytes reach -128, and -128 / 127 is about -1.008, so the result is clamped to -1.
        // The 16-bit case does the same with -32768.
        return normalized ? std::max(float(c) / 127.0f, -1.0f) : float(c);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        return normalized ? float(s) / 65535.0f : float(s);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t s;
        std::memcpy(&s, p, 2);
        return normalized ? std::max(float(s) / 32767.0f, -1.0f) : float(s);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return float(u);
    }
    default:
        return 0.0f;
    }
}

// A type not listed gives 0xFFFFFFFF, which is above the element count that locate() allows and so
// cannot pass for a valid index.
std::uint32_t uint_component(const unsigned char* p, int ctype) {
    switch (ctype) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
    }
    default:
        return 0xFFFFFFFFu;
    }
}

// Calls element(index, bytes) for each sparse replacement, in file order.
template <class F> void for_sparse(const View& v, std::size_t elem, F&& element) {
    // Without sparse data sparse_count is 0 and the loop does not run, so the meaningless size
    // from an unset index type is not used. If an index occurs twice, the later value wins.
    const std::size_t isize = std::size_t(tinygltf::GetComponentSizeInBytes(std::uint32_t(v.sparse_itype)));
    for (std::size_t k = 0; k < v.sparse_count; ++k) element(uint_component(v.sparse_indices + k * isize, v.sparse_itype), v.sparse_values + k * elem);
}

// Floats; integer data counts as normalized where the format says it is
// (colours, weights, texture coordinates).
bool read_floats(const tinygltf::Model& m, int idx, int comps, std::vector<float>& out, std::string& err, bool ints_normalized = false) {
    View v;
    if (!locate(m, idx, comps, v, err)) return false;
    // The zero fill is the result for an accessor without a buffer view; sparse elements are then
    // written on top of it.
    out.assign(v.count * std::size_t(comps), 0.0f);
    const std::size_t csize = std::size_t(tinygltf::GetComponentSizeInBytes(std::uint32_t(v.ctype))), cs = std::size_t(comps);
    // With ints_normalized an unsigned byte of 128 reads as 128 / 255, about 0.502, even if the
    // file does not set the normalized flag.
    const bool norm = v.normalized || (ints_normalized && v.ctype != TINYGLTF_COMPONENT_TYPE_FLOAT);
    auto element = [&](std::size_t i, const unsigned char* p) {
        for (std::size_t c = 0; c < cs; ++c) out[i * cs + c] = component(p + c * csize, v.ctype, norm);
    };
    if (v.data)
        for (std::size_t i = 0; i < v.count; ++i) element(i, v.data + i * v.stride);
    for_sparse(v, cs * csize, element);
    return true;
}

// Same steps as read_floats() but without scaling, for vertex indices and joint numbers. Signed
// and float types are refused so that no negative or fractional value is taken for an index.
bool read_uints(const tinygltf::Model& m, int idx, int comps, std::vector<std::uint32_t>& out, std::string& err) {
    View v;
    if (!locate(m, idx, comps, v, err)) return false;
    if (v.ctype == TINYGLTF_COMPONENT_TYPE_FLOAT || v.ctype == TINYGLTF_COMPONENT_TYPE_BYTE || v.ctype == TINYGLTF_COMPONENT_TYPE_SHORT)
        return err = "index data must be unsigned integers", false;
    out.assign(v.count * std::size_t(comps), 0u);
    const std::size_t csize = std::size_t(tinygltf::GetComponentSizeInBytes(std::uint32_t(v.ctype))), cs = std::size_t(comps);
    auto element = [&](std::size_t i, const unsigned char* p) {
        for (std::size_t c = 0; c < cs; ++c) out[i * cs + c] = uint_component(p + c * csize, v.ctype);
    };
    if (v.data)
        for (std::size_t i = 0; i < v.count; ++i) element(i, v.data + i * v.stride);
    for_sparse(v, cs * csize, element);
    return true;
}

// A full matrix takes precedence over separate translation, rotation and scale. Both glTF and glm
// store columns first, so its 16 numbers are copied in order. Parts that are left out keep the
// identity.
Transform3D node_transform(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);
        return Transform3D(m);
    }
    glm::vec3 t(0), s(1);
    glm::quat r(1, 0, 0, 0);
    if (n.translation.size() == 3) t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    // glTF stores x, y, z, w while this glm constructor takes w first. Normalizing keeps a
    // rotation with rounding errors from adding scale.
    if (n.rotation.size() == 4) r = glm::normalize(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    glm::mat3 b = glm::mat3_cast(r);
    // Scaling the columns equals rotation times scale, so scale acts first, along the node's own
    // axes, as glTF defines it.
    b[0] *= s.x;
    b[1] *= s.y;
    b[2] *= s.z;
    return {b, t};
}

TextureWrap wrap_of(int mode) {
    switch (mode) {
    case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
        return TextureWrap::CLAMP;
    case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
        return TextureWrap::MIRRORED_REPEAT;
    // Repeat is also glTF's default, so it suits an unset mode as well.
    default:
        return TextureWrap::REPEAT;
    }
}

// glTF's minifying filters: within a level, between levels, and whether
// there are levels.
struct MinFilter {
    // The tinygltf constant that this row stands for.
    int mode;
    TextureFilter min, mip;
    bool mips;
};
constexpr TextureFilter NEAREST = TextureFilter::NEAREST, LINEAR = TextureFilter::LINEAR;
constexpr MinFilter MIN_FILTERS[] = {
    {TINYGLTF_TEXTURE_FILTER_NEAREST, NEAREST, LINEAR, false},
    {TINYGLTF_TEXTURE_FILTER_LINEAR, LINEAR, LINEAR, false},
    {TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST, NEAREST, NEAREST, true},
    {TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST, LINEAR, NEAREST, true},
    {TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR, NEAREST, LINEAR, true},
    {TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR, LINEAR, LINEAR, true},
};

// A filter the file leaves out keeps the texture's own (linear, no mipmaps).
void apply_sampler(Texture3D& t, const tinygltf::Sampler& s) {
    t.set_wrap(wrap_of(s.wrapS), wrap_of(s.wrapT));
    // Starts from the texture's present settings and is replaced by a table row only if the mode
    // matches, so an absent or unknown mode changes nothing.
    MinFilter f{s.minFilter, t.min_filter(), t.mip_filter(), t.has_mipmaps()};
    for (const MinFilter& m : MIN_FILTERS)
        if (m.mode == s.minFilter) f = m;
    // Anything but NEAREST magnifies linearly, including a filter that is not given.
    t.set_filters(s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? NEAREST : LINEAR, f.min, f.mip);
    t.set_mipmaps(f.mips);
}

// State for converting one file. References to the parsed model and the output are held, so both
// must outlive it. Node tables use glTF node numbers with -1 for none, and build() sizes them
// before the other methods may use them.
struct Builder {
    const tinygltf::Model& m;
    std::string file;
    ModelScene& out;
    std::string warnings;

    std::vector<int> parent;           // glTF node -> parent node
    std::vector<int> group;            // glTF node -> skeleton group, -1 if not a joint
    std::vector<int> desc;             // glTF node -> description index
    std::vector<int> group_desc;       // group -> skeleton description index
    std::vector<std::vector<int>> group_bones;      // group -> joint nodes, parents first
    std::vector<std::map<int, int>> bone_index;    // group -> node -> bone
    std::vector<int> order;            // DFS order of nodes
    std::map<int, std::set<std::string>> names_used; // description parent -> child names

    // Joint numbers here are still positions in a glTF skin's joint list. They stay apart from the
    // Mesh because the mesh can be used by several nodes with different skins.
    struct PrimSkin {
        int surface = -1;
        std::vector<glm::u16vec4> joints;
        std::vector<glm::vec4> weights;
    };
    struct MeshEntry {
        MeshRef mesh;
        std::vector<PrimSkin> prims;
    };
    std::map<int, MeshEntry> meshes;
    std::map<int, MaterialRef> materials;
    std::map<int, TextureRef> textures;

    // An unnamed node takes the fallback plus its number, such as "Node7". Names need to differ
    // just among children of the same dparent; a second "wheel" there becomes "wheel_2".
    std::string unique_name(int dparent, std::string base, const char* fallback, int idx) {
        if (base.empty()) base = std::string(fallback) + std::to_string(idx);
        for (char& c : base)
            if (c == '/' || c == ':' || c == '.') c = '_';
        auto& used = names_used[dparent];
        std::string n = base;
        for (int k = 2; used.count(n); ++k) n = base + "_" + std::to_string(k);
        used.insert(n);
        return n;
    }

    int add(ModelNode n) {
        out.nodes.push_back(std::move(n));
        return int(out.nodes.size()) - 1;
    }

    // Converts to RGBA on first use and then serves from the cache. The key is the glTF texture,
    // not the image, because two textures may show one image with different samplers.
    TextureRef texture(int ti) {
        if (ti < 0 || std::size_t(ti) >= m.textures.size()) return nullptr;
        auto it = textures.find(ti);
        if (it != textures.end()) return it->second;
        TextureRef t;
        const tinygltf::Texture& gt = m.textures[std::size_t(ti)];
        int src = gt.source;
        if (src >= 0 && std::size_t(src) < m.images.size()) {
            const tinygltf::Image& im = m.images[std::size_t(src)];
            // Width and height can be negative for an image that did not decode; without max() the
            // conversion to an unsigned type would turn them into huge numbers.
            const std::size_t px = std::size_t(std::max(im.width, 0)) * std::size_t(std::max(im.height, 0));
            if (im.width > 0 && im.height > 0 && im.bits == 8 && (im.component == 4 || im.component == 3) &&
                im.image.size() == px * std::size_t(im.component)) {
                // The size check above ties the pixel data to width, height and components, so the
                // indexing below stays within im.image. Three-component pixels get an alpha of
                // 255.
                std::vector<std::uint8_t> rgba(px * 4);
                for (std::size_t i = 0; i < px; ++i) {
                    for (int c = 0; c < 3; ++c) rgba[i * 4 + std::size_t(c)] = im.image[i * std::size_t(im.component) + std::size_t(c)];
                    rgba[i * 4 + 3] = im.component == 4 ? im.image[i * 4 + 3] : 255;
                }
                t = Texture3D::from_rgba(im.width, im.height, std::move(rgba), file + "#" + std::to_string(src));
                if (gt.sampler >= 0 && std::size_t(gt.sampler) < m.samplers.size()) apply_sampler(*t, m.samplers[std::size_t(gt.sampler)]);
            } else if (!im.image.empty()) {
                warnings += "image " + std::to_string(src) + " has a pixel format that is not used\n";
            }
        }
        // A null result is stored too, so a bad image is neither converted nor warned about again.
        textures[ti] = t;
        return t;
    }

    // The UV set the emissive texture reads; only sets 0 and 1 are kept.
    int emissive_uv_set(const tinygltf::Material& gm) {
        int set = gm.emissiveTexture.texCoord;
        if (set == 0 || set == 1) return set;
        warnings += "material '" + gm.name + "': emissive texture reads UV set " + std::to_string(set) + "; set 0 used\n";
        return 0;
    }

    // Whether a primitive's material reads the second UV set.
    bool wants_uv2(int mi) const {
        if (mi < 0 || std::size_t(mi) >= m.materials.size()) return false;
        const tinygltf::Material& gm = m.materials[std::size_t(mi)];
        return gm.emissiveTexture.index >= 0 && gm.emissiveTexture.texCoord == 1;
    }

    // Null for a missing index. The material is cached, so primitives with the same index share
    // one object, and changing it changes them together.
    MaterialRef material(int mi) {
        if (mi < 0 || std::size_t(mi) >= m.materials.size()) return nullptr;
        auto it = materials.find(mi);
        if (it != materials.end()) return it->second;
        const tinygltf::Material& gm = m.materials[std::size_t(mi)];
        auto mat = std::make_shared<StandardMaterial3D>();
        const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) mat->set_albedo({float(f[0]), float(f[1]), float(f[2]), float(f[3])});
        if (TextureRef t = texture(gm.pbrMetallicRoughness.baseColorTexture.index)) mat->set_albedo_texture(t);
        // Emission is the factor times the emissive texture; either alone is black.
        if (gm.emissiveFactor.size() == 3 && (gm.emissiveFactor[0] > 0 || gm.emissiveFactor[1] > 0 || gm.emissiveFactor[2] > 0)) {
            // Reached when some channel of the factor is above 0; otherwise the emissive texture
            // is not even converted, as the product would be black.
            mat->set_emission({float(gm.emissiveFactor[0]), float(gm.emissiveFactor[1]), float(gm.emissiveFactor[2]), 1.0f});
            if (TextureRef t = texture(gm.emissiveTexture.index)) mat->set_emission_texture(t, emissive_uv_set(gm));
        }
        mat->set_shaded(true);
        if (gm.alphaMode == "BLEND") mat->set_transparency(StandardMaterial3D::Transparency::ALPHA);
        else if (gm.alphaMode == "MASK") {
            // MASK cuts pixels at the threshold instead of blending them, hence the separate mode
            // and the cutoff value.
            mat->set_transparency(StandardMaterial3D::Transparency::ALPHA_SCISSOR);
            mat->set_alpha_scissor(float(gm.alphaCutoff));
        }
        if (gm.doubleSided) mat->set_cull_mode(CullMode::NONE);
        mat->set_meta("name", gm.name);
        materials[mi] = mat;
        return mat;
    }

    // The caller must have checked mi, as emit_node() does. The pointer returned stays valid while
    // more meshes are added, because std::map does not move its elements.
    MeshEntry* mesh(int mi) {
        auto it = meshes.find(mi);
        if (it != meshes.end()) return &it->second;
        MeshEntry& e = meshes[mi];
        e.mesh = std::make_shared<Mesh>();
        const tinygltf::Mesh& gm = m.meshes[std::size_t(mi)];
        for (std::size_t pi = 0; pi < gm.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = gm.primitives[pi];
            std::string err;
            PrimitiveType type;
            // glTF takes triangles when no mode is given, and -1 is tinygltf's value for that.
            if (p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == -1) type = PrimitiveType::TRIANGLES;
            else if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) type = PrimitiveType::TRIANGLE_STRIP;
            else if (p.mode == TINYGLTF_MODE_LINE) type = PrimitiveType::LINES;
            else {
                warnings += "mesh '" + gm.name + "': skipped a primitive of an unsupported mode\n";
                continue;
            }
            // Gives the accessor index of an attribute, or -1 if the primitive lacks it.
            auto attr = [&](const char* name) {
                auto a = p.attributes.find(name);
                return a == p.attributes.end() ? -1 : a->second;
            };
            SurfaceArrays arr;
            std::vector<float> f;
            int pos = attr("POSITION");
            // From here on ok carries the state: once a read fails the later ones are skipped, and
            // the primitive is dropped at the end. Positions are required, and their number n is
            // what the other attributes must match.
            bool ok = pos >= 0 && read_floats(m, pos, 3, f, err);
            if (ok) {
                arr.vertices.resize(f.size() / 3);
                // Copies floats straight into the vectors, which relies on glm::vec3 being three
                // packed floats; the copies below do the same.
                std::memcpy(arr.vertices.data(), f.data(), f.size() * sizeof(float));
            }
            const std::size_t n = arr.vertices.size();
            if (ok && attr("NORMAL") >= 0) {
                ok = read_floats(m, attr("NORMAL"), 3, f, err) && f.size() == n * 3;
                if (ok) {
                    arr.normals.resize(n);
                    std::memcpy(arr.normals.data(), f.data(), f.size() * sizeof(float));
                }
            }
            auto uv_set = [&](const char* name, std::vector<glm::vec2>& dst) {
                if (!ok || attr(name) < 0) return;
                ok = read_floats(m, attr(name), 2, f, err, true) && f.size() == n * 2;
                if (ok) {
                    dst.resize(n);
                    std::memcpy(dst.data(), f.data(), f.size() * sizeof(float));
                }
            };
            uv_set("TEXCOORD_0", arr.uvs);
            // The second set is read only when the emissive texture uses it, so a faulty set that
            // nobody needs does not cost the primitive.
            if (wants_uv2(p.material)) uv_set("TEXCOORD_1", arr.uvs2);
            if (ok && attr("COLOR_0") >= 0) {
                int ca = attr("COLOR_0");
                // Colours may have three or four components. An index out of range picks 4 here
                // and is then reported by read_floats().
                int comps = std::size_t(ca) < m.accessors.size() && m.accessors[std::size_t(ca)].type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
                ok = read_floats(m, ca, comps, f, err, true) && f.size() == n * std::size_t(comps);
                if (ok) {
                    arr.colors.resize(n);
                    for (std::size_t i = 0; i < n; ++i)
                        arr.colors[i] = {f[i * std::size_t(comps)], f[i * std::size_t(comps) + 1], f[i * std::size_t(comps) + 2], comps == 4 ? f[i * 4 + 3] : 1.0f};
                }
            }
            if (ok && p.indices >= 0) ok = read_uints(m, p.indices, 1, arr.indices, err);
            PrimSkin ps;
            if (ok && attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0) {
                std::vector<std::uint32_t> j;
                ok = read_uints(m, attr("JOINTS_0"), 4, j, err) && j.size() == n * 4 && read_floats(m, attr("WEIGHTS_0"), 4, f, err, true) &&
                     f.size() == n * 4;
                if (ok) {
                    ps.joints.resize(n);
                    ps.weights.resize(n);
                    for (std::size_t i = 0; i < n; ++i) {
                        for (int k = 0; k < 4; ++k) {
                            std::uint32_t jj = j[i * 4 + std::size_t(k)];
                            float w = f[i * 4 + std::size_t(k)];
                            // Joints are checked against the skin when bound; an index past 16 bits cannot be valid.
                            ps.joints[i][k] = std::uint16_t(std::min<std::uint32_t>(jj, 0xFFFF));
                            ps.weights[i][k] = w;
                        }
                    }
                }
            }
            if (!ok) {
                // err is empty when a read worked but its element count differs from n, hence the
                // general text.
                warnings += "mesh '" + gm.name + "': skipped a primitive: " + (err.empty() ? "bad attributes" : err) + "\n";
                continue;
            }
            int si = e.mesh->add_surface(std::move(arr), material(p.material), type);
            if (si < 0) {
                warnings += "mesh '" + gm.name + "': skipped an inconsistent primitive\n";
                continue;
            }
            // Surface numbers can differ from primitive numbers, because skipped primitives take
            // none; weights have to be set by the surface number.
            ps.surface = si;
            e.prims.push_back(std::move(ps));
        }
        return &e;
    }

    // Multiplies from the node upwards, so the result is root * ... * parent * node. It ends
    // because build() calls it after the nodes in use were shown to lead up to a root.
    Transform3D global_of(int n) const {
        Transform3D t;
        for (int k = n; k >= 0; k = parent[std::size_t(k)]) t = node_transform(m.nodes[std::size_t(k)]) * t;
        return t;
    }

    // Returns false with error set if the node tree or a skin's joint list is invalid. Nodes
    // outside the chosen scene are not converted.
    bool build(std::string& error) {
        const std::size_t N = m.nodes.size();
        parent.assign(N, -1);
        for (std::size_t i = 0; i < N; ++i)
            for (int c : m.nodes[i].children) {
                // A node may have one parent at most. This is what makes a single parent entry per
                // node enough for all upward walks.
                if (c < 0 || std::size_t(c) >= N || parent[std::size_t(c)] != -1 || std::size_t(c) == i) return error = "bad node hierarchy", false;
                parent[std::size_t(c)] = int(i);
            }
        // Roots: the scene's, else every parentless node.
        std::vector<int> roots;
        // Without a default scene the first one is taken. If that index does not exist either, the
        // parentless nodes serve as roots.
        int sc = m.defaultScene >= 0 ? m.defaultScene : 0;
        if (std::size_t(sc) < m.scenes.size()) {
            for (int r : m.scenes[std::size_t(sc)].nodes)
                if (r >= 0 && std::size_t(r) < N && parent[std::size_t(r)] == -1) roots.push_back(r);
        } else {
            for (std::size_t i = 0; i < N; ++i)
                if (parent[i] == -1) roots.push_back(int(i));
        }
        std::vector<char> seen(N, 0);
        std::function<bool(int)> dfs = [&](int n) {
            if (seen[std::size_t(n)]) return false;
            seen[std::size_t(n)] = 1;
            // Parents enter order before their children. The loops below depend on it: a parent's
            // description node or bone exists by the time the child is handled.
            order.push_back(n);
            for (int c : m.nodes[std::size_t(n)].children)
                if (!dfs(c)) return false;
            return true;
        };
        for (int r : roots)
            if (!dfs(r)) return error = "node hierarchy has a cycle", false;
        // Used to tell whether a node is in the scene; -1 means it was not reached, and a skin
        // with such a joint is refused.
        std::vector<int> pos(N, -1);
        for (std::size_t i = 0; i < order.size(); ++i) pos[std::size_t(order[i])] = int(i);

        // Skeleton groups: skins that share a joint share a skeleton.
        std::vector<int> uf(N);
        std::iota(uf.begin(), uf.end(), 0);
        // Finds the representative of x's set and points the nodes passed on the way directly at
        // it, which keeps later searches short.
        std::function<int(int)> find = [&](int x) { return uf[std::size_t(x)] == x ? x : uf[std::size_t(x)] = find(uf[std::size_t(x)]); };
        std::vector<char> is_joint(N, 0);
        for (const tinygltf::Skin& s : m.skins) {
            int first = -1;
            for (int j : s.joints) {
                if (j < 0 || std::size_t(j) >= N || pos[std::size_t(j)] < 0) return error = "skin joint out of range", false;
                is_joint[std::size_t(j)] = 1;
                // Joins the joints of one skin. With skins {1, 2, 3} and {3, 4}, the first points
                // 2 and 3 at 1, and the second points 4 at 3's representative, again 1, so all
                // four end in one group.
                if (first < 0) first = j;
                else uf[std::size_t(find(j))] = find(first);
            }
        }
        group.assign(N, -1);
        std::map<int, int> root_group;
        for (int n : order) {
            if (!is_joint[std::size_t(n)]) continue;
            int r = find(n);
            // Groups are numbered in the order their first joint appears. An entry that exists
            // already keeps its number.
            auto [it, fresh] = root_group.emplace(r, int(group_bones.size()));
            if (fresh) {
                group_bones.emplace_back();
                bone_index.emplace_back();
            }
            group[std::size_t(n)] = it->second;
            group_bones[std::size_t(it->second)].push_back(n); // DFS order: parents first
        }
        group_desc.assign(group_bones.size(), -1);
        desc.assign(N, -1);

        std::vector<int> deferred; // skinned mesh nodes, placed under their skeleton later
        std::set<int> deferred_set;
        for (int n : order) {
            const tinygltf::Node& gn = m.nodes[std::size_t(n)];
            int p = parent[std::size_t(n)];
            // Everything below a skinned mesh node is put off with it, since its parent has no
            // description index yet.
            if (p >= 0 && deferred_set.count(p)) {
                deferred_set.insert(n);
                continue;
            }
            // Skinned meshes wait until the skeletons are complete: bind() needs the bones of
            // every joint in the skin, and some may come later in the order.
            if (gn.skin >= 0 && gn.mesh >= 0 && group[std::size_t(n)] < 0) {
                deferred.push_back(n);
                deferred_set.insert(n);
                continue;
            }
            int g = group[std::size_t(n)];
            if (g >= 0) {
                add_bone(n, g);
                continue;
            }
            // A child of a bone hangs on an attachment that follows it.
            int dparent = -1;
            if (p >= 0 && group[std::size_t(p)] >= 0) {
                int pg = group[std::size_t(p)];
                // Each plain child gets its own attachment. It is a child of the skeleton node and
                // names the bone, as bones have no description node to hang on.
                ModelNode att;
                att.kind = ModelNode::Kind::ATTACHMENT;
                att.parent = group_desc[std::size_t(pg)];
                att.bone = out.nodes[std::size_t(group_desc[std::size_t(pg)])].bones[std::size_t(bone_index[std::size_t(pg)][p])].name;
                att.name = unique_name(att.parent, att.bone + "_attachment", "Attachment", n);
                dparent = add(std::move(att));
            } else if (p >= 0) {
                dparent = desc[std::size_t(p)];
            }
            emit_node(n, dparent, false);
        }
        for (int n : deferred) {
            const tinygltf::Node& gn = m.nodes[std::size_t(n)];
            // Without a usable skin the mesh is placed as an ordinary node with its own transform.
            if (gn.skin < 0 || std::size_t(gn.skin) >= m.skins.size() || m.skins[std::size_t(gn.skin)].joints.empty()) {
                emit_node(n, parent[std::size_t(n)] >= 0 ? desc[std::size_t(parent[std::size_t(n)])] : -1, false);
                continue;
            }
            // The joints of one skin were joined into one group, so the first joint is enough to
            // find the skeleton.
            int g = group[std::size_t(m.skins[std::size_t(gn.skin)].joints[0])];
            emit_node(n, group_desc[std::size_t(g)], true);
        }
        // Children of deferred nodes, in order.
        for (int n : order) {
            // Skips the skinned nodes themselves, which have their index by now. Going in order
            // gives a parent its index before its children need it.
            if (!deferred_set.count(n) || desc[std::size_t(n)] >= 0) continue;
            emit_node(n, desc[std::size_t(parent[std::size_t(n)])], false);
        }
        animations();
        return true;
    }

    // Adds node n to the skeleton of group g and creates that skeleton at the group's first joint.
    // Joints must come in the order of group_bones, because a bone index is also used as a
    // position in that list.
    void add_bone(int n, int g) {
        if (group_desc[std::size_t(g)] < 0) {
            // The skeleton sits where its first root joint's parent is.
            int p = parent[std::size_t(n)];
            ModelNode s;
            s.kind = ModelNode::Kind::SKELETON;
            s.parent = p >= 0 ? desc[std::size_t(p)] : -1;
            s.name = unique_name(s.parent, "Skeleton3D", "Skeleton", g);
            group_desc[std::size_t(g)] = add(std::move(s));
        }
        ModelNode& s = out.nodes[std::size_t(group_desc[std::size_t(g)])];
        int bp = -1;
        int p = parent[std::size_t(n)];
        // Climbs to the nearest joint of the same group, past nodes that are not joints. If there
        // is none, the bone is a root with parent -1.
        for (int a = p; a >= 0; a = parent[std::size_t(a)])
            if (group[std::size_t(a)] == g) {
                bp = bone_index[std::size_t(g)][a];
                break;
            }
        ModelBone b;
        b.parent = bp;
        if (bp >= 0 && parent[std::size_t(n)] >= 0 && group[std::size_t(p)] == g) {
            b.rest = node_transform(m.nodes[std::size_t(n)]);
        } else {
            // Relative to the skeleton's place (or through non-joint nodes).
            int sp = s.parent >= 0 ? skeleton_anchor(g) : -1;
            Transform3D base = bp >= 0 ? global_of(group_bones[std::size_t(g)][std::size_t(bp)]) : (sp >= 0 ? global_of(sp) : Transform3D());
            // Example: joint A, plain node X, joint B. The rest of B is the inverse of A's global
            // transform times B's global transform, which leaves X * B, so the offset of X is not
            // lost.
            b.rest = base.affine_inverse() * global_of(n);
        }
        std::string base = m.nodes[std::size_t(n)].name;
        if (base.empty()) base = "Bone" + std::to_string(n);
        std::string nm = base;
        auto taken = [&](const std::string& x) {
            for (auto& o : s.bones)
                if (o.name == x) return true;
            return false;
        };
        // Binds, attachments and tracks name the bone, so a second "Hip" in the skeleton becomes
        // "Hip_2".
        for (int k = 2; taken(nm); ++k) nm = base + "_" + std::to_string(k);
        b.name = nm;
        s.bones.push_back(std::move(b));
        bone_index[std::size_t(g)][n] = int(s.bones.size()) - 1;
    }

    // The glTF node the skeleton of group g stands in for (its first root's parent).
    int skeleton_anchor(int g) const { return parent[std::size_t(group_bones[std::size_t(g)][0])]; }

    // Adds the description node for n and records its index in desc, which children and animation
    // tracks look up. A mesh index out of range leaves a plain node.
    void emit_node(int n, int dparent, bool skinned) {
        const tinygltf::Node& gn = m.nodes[std::size_t(n)];
        ModelNode d;
        d.parent = dparent;
        d.name = unique_name(dparent, gn.name, "Node", n);
        // glTF ignores the transform of a skinned mesh's own node, as the joints alone place it.
        d.transform = skinned ? Transform3D() : node_transform(gn);
        if (gn.mesh >= 0 && std::size_t(gn.mesh) < m.meshes.size()) {
            MeshEntry* e = mesh(gn.mesh);
            d.kind = ModelNode::Kind::MESH;
            d.mesh = e->mesh;
            if (skinned) bind(gn, *e, d);
        }
        desc[std::size_t(n)] = add(std::move(d));
    }

    // Gives d a skin and its skeleton. Binds are added in the order of the glTF joint list, so the
    // joint numbers in the vertex data can index them without translation.
    void bind(const tinygltf::Node& gn, const MeshEntry& e, ModelNode& d) {
        const tinygltf::Skin& gs = m.skins[std::size_t(gn.skin)];
        int g = group[std::size_t(gs.joints[0])];
        const ModelNode& s = out.nodes[std::size_t(group_desc[std::size_t(g)])];
        std::vector<float> ibm;
        std::string err;
        // The matrices are optional, and without them each bind is the identity. More matrices
        // than joints are accepted, fewer are not.
        if (gs.inverseBindMatrices >= 0 && (!read_floats(m, gs.inverseBindMatrices, 16, ibm, err) || ibm.size() < gs.joints.size() * 16)) {
            warnings += "skin '" + gs.name + "': bad inverse bind matrices; mesh left rigid\n";
            return;
        }
        auto skin = std::make_shared<Skin>();
        for (std::size_t j = 0; j < gs.joints.size(); ++j) {
            glm::mat4 mm(1.0f);
            // 64 bytes are the 16 floats of one matrix, stored by columns in both formats.
            if (!ibm.empty()) std::memcpy(glm::value_ptr(mm), &ibm[j * 16], 64);
            int bi = bone_index[std::size_t(g)].at(gs.joints[j]);
            skin->add_bind(s.bones[std::size_t(bi)].name, Transform3D(mm), bi);
        }
        for (const PrimSkin& ps : e.prims) {
            if (ps.joints.empty()) continue;
            // Works on a copy, because the entry is shared by other nodes that may use the same
            // mesh with another skin.
            SkinWeights w{ps.joints, ps.weights};
            Skin::normalize(w);
            if (!skin->set_surface_weights(ps.surface, std::move(w), d.mesh->surface_arrays(ps.surface).vertices.size()))
                warnings += "mesh node '" + gn.name + "': joint index outside the skin; surface left unskinned\n";
        }
        d.skin = skin;
        d.skeleton = group_desc[std::size_t(g)];
    }

    // Runs last, since track paths are made from the finished nodes and bones. A clip is kept even
    // when some or all of its channels are skipped.
    void animations() {
        auto lib = std::make_shared<AnimationLibrary>();
        for (std::size_t ai = 0; ai < m.animations.size(); ++ai) {
            const tinygltf::Animation& ga = m.animations[ai];
            std::string name = ga.name.empty() ? "Animation" + std::to_string(ai) : ga.name;
            std::replace(name.begin(), name.end(), '/', '_');
            std::string base = name;
            for (int k = 2; lib->has_animation(name); ++k) name = base + "_" + std::to_string(k);
            auto clip = std::make_shared<Animation>(name);
            float len = 0.0f;
            for (const tinygltf::AnimationChannel& ch : ga.channels) {
                if (ch.sampler < 0 || std::size_t(ch.sampler) >= ga.samplers.size()) continue;
                if (ch.target_node < 0 || std::size_t(ch.target_node) >= m.nodes.size()) continue;
                TrackType type;
                int comps;
                if (ch.target_path == "translation") type = TrackType::POSITION, comps = 3;
                else if (ch.target_path == "rotation") type = TrackType::ROTATION, comps = 4;
                else if (ch.target_path == "scale") type = TrackType::SCALE, comps = 3;
                else continue; // morph weights are not used
                std::string path;
                int n = ch.target_node;
                int g = group[std::size_t(n)];
                // A joint is addressed as the skeleton's path, ':' and the bone's name, other
                // nodes by their own path. Targets outside the converted scene have neither and
                // are passed over.
                if (g >= 0) {
                    const ModelNode& s = out.nodes[std::size_t(group_desc[std::size_t(g)])];
                    path = out.path_of(group_desc[std::size_t(g)]) + ":" + s.bones[std::size_t(bone_index[std::size_t(g)][n])].name;
                } else if (desc[std::size_t(n)] >= 0) {
                    path = out.path_of(desc[std::size_t(n)]);
                } else {
                    continue;
                }
                const tinygltf::AnimationSampler& smp = ga.samplers[std::size_t(ch.sampler)];
                AnimationTrack tr;
                tr.type = type;
                tr.path = path;
                tr.interpolation = smp.interpolation == "STEP" ? Interpolation::STEP
                                   : smp.interpolation == "CUBICSPLINE" ? Interpolation::CUBIC
                                                                        : Interpolation::LINEAR;
                std::vector<float> tin, vout;
                std::string err;
                if (!read_floats(m, smp.input, 1, tin, err) || !read_floats(m, smp.output, comps, vout, err, true)) {
                    warnings += "clip '" + name + "': skipped a channel: " + err + "\n";
                    continue;
                }
                // CUBICSPLINE stores an in-tangent, a value and an out-tangent per key. Five cubic
                // rotation keys thus need 5 * 3 * 4 = 60 floats, where linear ones need 20.
                const std::size_t per = tr.interpolation == Interpolation::CUBIC ? 3 : 1;
                if (vout.size() != tin.size() * per * std::size_t(comps)) {
                    warnings += "clip '" + name + "': skipped a channel with mismatched keys\n";
                    continue;
                }
                tr.times = tin;
                tr.values.resize(tin.size() * per);
                for (std::size_t k = 0; k < tr.values.size(); ++k) {
                    glm::vec4 v(0.0f);
                    for (int c = 0; c < comps; ++c) v[c] = vout[k * std::size_t(comps) + std::size_t(c)];
                    // Cubic data is left as it is because its tangents are not unit quaternions. A
                    // zero rotation cannot be normalized and becomes the identity, stored as x, y,
                    // z, w.
                    if (type == TrackType::ROTATION && per == 1) {
                        float l = glm::length(v);
                        v = l > 0 ? v / l : glm::vec4(0, 0, 0, 1);
                    }
                    tr.values[k] = v;
                }
                int ti = clip->add_track(type, path, tr.interpolation);
                // If the keys are refused, the track just added is removed again. It is the last
                // one, so the tracks before it keep their indices.
                if (!clip->set_track(ti, std::move(tr))) {
                    clip->remove_track(ti);
                    warnings += "clip '" + name + "': skipped a channel with unordered times\n";
                    continue;
                }
                // The clip lasts until the latest final key among its accepted channels. tin is
                // still intact here because tr.times got a copy.
                if (!tin.empty()) len = std::max(len, tin.back());
            }
            clip->set_length(len);
            lib->add_animation(name, clip);
        }
        out.animations = lib;
    }
};

// Integer component types for positions, normals and texture coordinates
// are read like any other accessor, so quantized meshes need nothing more.
const std::set<std::string> SUPPORTED_EXTENSIONS = {"KHR_mesh_quantization"};

// Gives an empty list when the key is missing or not an array, and passes over entries that are
// not strings.
std::vector<std::string> extension_list(const Json& j, const char* key) {
    std::vector<std::string> out;
    if (j.is_object() && j.contains(key) && j[key].is_array())
        for (const Json& e : j[key])
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

// A required extension we lack fails the load before anything else is read;
// one only used is drawn without, said once.
bool check_extensions(const Json& j, const std::string& file, std::string& error) {
    std::vector<std::string> required = extension_list(j, "extensionsRequired");
    for (const std::string& e : required)
        if (!SUPPORTED_EXTENSIONS.count(e)) {
            error = "model needs extension " + e + ", which is not supported";
            return false;
        }
    // Extensions that are used but neither supported nor required are gathered into one log line,
    // such as "A, B".
    std::string ignored;
    for (const std::string& e : extension_list(j, "extensionsUsed"))
        if (!SUPPORTED_EXTENSIONS.count(e) && std::find(required.begin(), required.end(), e) == required.end())
            ignored += (ignored.empty() ? "" : ", ") + e;
    if (!ignored.empty()) log("[model] ", file, ": ignoring extensions it uses: ", ignored);
    return true;
}

} // namespace

// Returns null with error set on failure. Warnings from tinygltf and from the builder do not fail
// the load; they are logged together at the end.
std::shared_ptr<ModelScene> GltfLoader::load(const std::string& file, std::string& error) {
    std::error_code ec;
    fs::path abs = fs::weakly_canonical(fs::path(file), ec);
    if (ec || !fs::is_regular_file(abs, ec)) {
        error = "no such file";
        return nullptr;
    }
    FsGuard guard{abs.parent_path()};
    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks cb{};
    cb.FileExists = fs_exists;
    cb.ExpandFilePath = fs_expand;
    cb.ReadWholeFile = fs_read;
    cb.WriteWholeFile = fs_write;
    // tinygltf keeps this plain pointer, so guard has to live as long as the loader is used.
    cb.user_data = &guard;
    loader.SetFsCallbacks(cb);
    loader.SetImageLoader(load_image, nullptr);
    tinygltf::Model model;
    std::string err, warn_text;
    std::vector<unsigned char> bytes;
    if (!fs_read(&bytes, &err, abs.string(), &guard) || bytes.empty()) {
        error = err.empty() ? "empty file" : err;
        return nullptr;
    }
    // URIs are checked before anything is fetched; tinygltf then reads through the guard.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    {
        std::string json_text;
        if (binary) {
            if (bytes.size() >= 20) {
                // In a binary file the 12-byte header is followed by the JSON chunk's length at 12
                // and its type at 16, so the text starts at 20. The length is compared with what
                // is left after byte 20 before it is used.
                std::uint32_t len;
                std::memcpy(&len, bytes.data() + 12, 4);
                if (len <= bytes.size() - 20) json_text.assign(reinterpret_cast<const char*>(bytes.data() + 20), len);
            }
        } else {
            json_text.assign(bytes.begin(), bytes.end());
        }
        Json j = json_parse(json_text);
        if (!check_extensions(j, file, error)) return nullptr;
        // These two lists are where glTF refers to other files. Entries without a "uri" take their
        // data from the file itself.
        for (const char* key : {"buffers", "images"}) {
            if (!j.is_object() || !j.contains(key) || !j[key].is_array()) continue;
            for (const Json& e : j[key])
                if (e.is_object() && e.contains("uri") && e["uri"].is_string() && !safe_uri(e["uri"].get<std::string>())) {
                    error = std::string("refused ") + key + " URI outside the model's folder: " + e["uri"].get<std::string>();
                    return nullptr;
                }
        }
    }
    bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn_text, bytes.data(), unsigned(bytes.size()), guard.base.string())
                     : loader.LoadASCIIFromString(&model, &err, &warn_text, reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                                  guard.base.string());
    if (!ok) {
        error = err.empty() ? "malformed glTF" : err;
        return nullptr;
    }
    auto scene = std::make_shared<ModelScene>();
    scene->name = abs.stem().string();
    // Filled by position, so the list must follow the order of Builder's members.
    Builder b{model, file, *scene, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    if (!b.build(error)) return nullptr;
    std::string all = warn_text + b.warnings;
    if (!all.empty()) warn("[model] ", file, ":\n", all);
    return scene;
}

} // namespace eng
