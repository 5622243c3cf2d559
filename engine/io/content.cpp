/*
 * Maps relative content paths to files in a stack of folders, with the root at the bottom and the
 * overlays above it. The stack is one shared state that ready fills on first use, and lookups and
 * setters alike go through ready. resolve tests the layers one by one and stops at the first
 * match; exists and the read methods build on it. list_dir walks the layers itself, since it
 * merges them all.
 */
#include "engine/io/content.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/core/file_util.hpp"
#include "engine/core/text.hpp"

#ifndef TOL_DEFAULT_CONTENT_ROOT
#define TOL_DEFAULT_CONTENT_ROOT "content"
#endif
#ifndef TOL_DEFAULT_CONTENT_OVERLAY
#define TOL_DEFAULT_CONTENT_OVERLAY ""
#endif

namespace eng {

namespace {
namespace fs = std::filesystem;

struct State {
    bool init = false;
    std::string root;
    std::vector<std::string> overlays;
};

State& st() {
    static State s;
    return s;
}

// The folder need not exist and symlinks stay unresolved: "a/../b" with /srv as the working
// directory becomes "/srv/b".
std::string absolute_dir(const std::string& d) {
    if (d.empty()) return {};
    std::error_code ec;
    fs::path p = fs::absolute(d, ec);
    if (ec) return d;
    return p.lexically_normal().string();
}

void load_defaults(State& s) {
    s.init = true;
    s.overlays.clear();
    const char* r = std::getenv("TOL_CONTENT_ROOT");
    s.root = absolute_dir(r && *r ? r : TOL_DEFAULT_CONTENT_ROOT);
    const char* o = std::getenv("TOL_CONTENT_OVERLAY");
    // A variable that is set but empty still replaces the built-in overlay, whereas an empty root
    // variable falls back to its default.
    std::string ov = o ? o : TOL_DEFAULT_CONTENT_OVERLAY;
    for (auto& part : split(ov, ":", false))
        s.overlays.push_back(absolute_dir(part));
}

State& ready() {
    State& s = st();
    // Loading before a setter runs matters: otherwise the first lookup after set_root would load
    // the defaults over it.
    if (!s.init) load_defaults(s);
    return s;
}

std::string join_path(const std::string& dir, const std::string& rel) {
    // Without this an empty folder would turn "data/x.json" into "/data/x.json", at the top of the
    // file system.
    if (dir.empty()) return {};
    if (dir.back() == '/') return dir + rel;
    return dir + "/" + rel;
}
} // namespace

void Content::set_root(const std::string& dir) {
    ready().root = absolute_dir(dir);
}
void Content::add_overlay(const std::string& dir) {
    if (!dir.empty()) ready().overlays.push_back(absolute_dir(dir));
}
void Content::clear_overlays() {
    ready().overlays.clear();
}
std::string Content::root() {
    return ready().root;
}
std::vector<std::string> Content::overlays() {
    return ready().overlays;
}
void Content::reset_to_defaults() {
    load_defaults(st());
}

std::string Content::normalize(const std::string& rel_in) {
    std::string rel = rel_in;
    if (starts_with(rel, "res://")) rel = rel.substr(6);
    if (rel.empty() || rel[0] == '/' || rel[0] == '\\' || rel.find('\0') != std::string::npos) return {};
    std::vector<std::string> parts;
    for (auto& p : split(rel, "/", false)) {
        if (p == ".") continue;
        if (p == "..") return {}; // no climbing, not even back in
        if (p.find('\\') != std::string::npos) return {};
        parts.push_back(p);
    }
    if (parts.empty()) return {};
    return join(parts, "/");
}

std::string Content::resolve(const std::string& rel) {
    std::string n = normalize(rel);
    if (n.empty()) return {};
    State& s = ready();
    for (auto it = s.overlays.rbegin(); it != s.overlays.rend(); ++it) {
        std::string p = join_path(*it, n);
        if (file_exists(p)) return p;
    }
    std::string p = join_path(s.root, n);
    if (file_exists(p)) return p;
    return {};
}

bool Content::exists(const std::string& rel) {
    return !resolve(rel).empty();
}

bool Content::read_text(const std::string& rel, std::string& out) {
    out.clear();
    std::string p = resolve(rel);
    return !p.empty() && read_file(p, out);
}

bool Content::read_bytes(const std::string& rel, std::vector<std::uint8_t>& out) {
    out.clear();
    std::string p = resolve(rel);
    return !p.empty() && read_file_bytes(p, out);
}

std::vector<std::string> Content::list_dir(const std::string& rel) {
    std::string n = rel.empty() || rel == "res://" ? std::string() : normalize(rel);
    // normalize gives "" for a refused path as well, so only the two spellings of the top folder
    // may go on with an empty name; "." lists nothing.
    if (n.empty() && !(rel.empty() || rel == "res://")) return {};
    State& s = ready();
    std::vector<std::string> dirs = s.overlays;
    dirs.push_back(s.root);
    std::set<std::string> names;
    for (auto& d : dirs) {
        std::error_code ec;
        fs::path p = n.empty() ? fs::path(d) : fs::path(d) / n;
        if (!fs::is_directory(p, ec)) continue;
        for (auto& e : fs::directory_iterator(p, ec))
            names.insert(e.path().filename().string());
    }
    return {names.begin(), names.end()};
}

} // namespace eng
