// Texture loading, the run-wide cache and the dirty-area bookkeeping.
#include "engine/canvas/texture.hpp"

#include <algorithm>
#include <map>

namespace eng {

namespace {
struct Cache {
    std::map<std::string, std::shared_ptr<Texture>> entries; // null = known missing
};
Cache& cache() {
    static Cache c;
    return c;
}
// Never destroyed: cached textures die in exit handlers and still report here.
std::vector<std::pair<std::uint64_t, unsigned>>& released() {
    static auto* ids = new std::vector<std::pair<std::uint64_t, unsigned>>();
    return *ids;
}
} // namespace

Texture::Texture(Image image, bool filter, bool repeat) : _image(std::move(image)), _filter(filter), _repeat(repeat) {
    mark_all_dirty();
}

// The destructor makes no GL call. It queues the id with its owner until that backend asks for it
// through take_released_gpu_ids(); an id of 0 means there is nothing to release.
Texture::~Texture() {
    if (gpu_id) released().emplace_back(gpu_owner, gpu_id);
}

std::vector<unsigned> Texture::take_released_gpu_ids(std::uint64_t owner) {
    std::vector<unsigned> out;
    auto& all = released();
    for (std::size_t i = 0; i < all.size();) {
        if (all[i].first == owner) {
            out.push_back(all[i].second);
            // The last entry fills the gap, so i stays put to examine it next. The order of the
            // queue is not kept.
            all[i] = all.back();
            all.pop_back();
        } else {
            ++i;
        }
    }
    return out;
}

std::shared_ptr<Texture> Texture::from_image(Image image, bool filter, bool repeat) {
    return std::make_shared<Texture>(std::move(image), filter, repeat);
}

static std::shared_ptr<Texture> load_keyed(const std::string& rel, bool repeat) {
    // The wrap mode is part of the key, so one file loaded both ways gives two separate textures.
    std::string key = (repeat ? "R|" : "C|") + rel;
    auto& c = cache().entries;
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    std::shared_ptr<Texture> tex;
    Image img = load_image_content(rel);
    if (!img.empty()) {
        tex = std::make_shared<Texture>(std::move(img), true, repeat);
        tex->set_path(rel);
    }
    // A failed load is stored as null, so later calls return at the lookup without reading the
    // file again until clear_cache().
    c[key] = tex;
    return tex;
}

std::shared_ptr<Texture> Texture::load(const std::string& rel) { return load_keyed(rel, false); }
std::shared_ptr<Texture> Texture::load_repeating(const std::string& rel) { return load_keyed(rel, true); }
// Drops only the cache's references. Textures still held elsewhere live on, and the next load of
// the same path makes a new object.
void Texture::clear_cache() { cache().entries.clear(); }

void Texture::set_image(Image image) {
    _image = std::move(image);
    mark_all_dirty();
}

// Keeps one bounding box of all edits since the last take, so two small distant edits also upload
// the space between them.
void Texture::mark_dirty(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (_dx1 <= _dx0 || _dy1 <= _dy0) {
        _dx0 = x, _dy0 = y, _dx1 = x + w, _dy1 = y + h;
    } else {
        _dx0 = std::min(_dx0, x), _dy0 = std::min(_dy0, y);
        _dx1 = std::max(_dx1, x + w), _dy1 = std::max(_dy1, y + h);
    }
    // Clamped to the current image, which also trims an older area after set_image() brings in a
    // smaller picture. Marking x 60, width 10 on a 64 pixel wide image ends at 64.
    _dx0 = std::max(_dx0, 0), _dy0 = std::max(_dy0, 0);
    _dx1 = std::min(_dx1, _image.width), _dy1 = std::min(_dy1, _image.height);
    ++_version;
}

bool Texture::take_dirty(int& x, int& y, int& w, int& h) {
    // Cleared even when there is no area to upload, so the caller must read gpu_params_changed()
    // before this call.
    _params_changed = false;
    if (_dx1 <= _dx0 || _dy1 <= _dy0) return false;
    x = _dx0, y = _dy0, w = _dx1 - _dx0, h = _dy1 - _dy0;
    _dx0 = _dy0 = _dx1 = _dy1 = 0;
    return true;
}

} // namespace eng
