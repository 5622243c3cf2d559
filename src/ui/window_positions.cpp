// WindowPositions: the in-memory record of ui_windows.cfg.
#include "ui/window_positions.hpp"

#include <algorithm>

#include "engine/core/config_file.hpp"
#include "engine/io/user_dir.hpp"

namespace tol {

namespace {

struct Record {
    eng::ConfigFile cfg;
    bool loaded = false;
};

Record& record() {
    static Record r;
    if (!r.loaded) {
        // Set before the load, so a missing or unreadable file is tried once and not again on each
        // call.
        r.loaded = true;
        r.cfg.clear();
        eng::ConfigFile file;
        // The file is parsed into a separate object and taken over only on success, so a failed
        // read leaves the record empty.
        if (file.load(eng::UserDir::file(WindowPositions::FILE_NAME)).empty()) r.cfg = file;
    }
    return r;
}

void write(const Record& r) {
    r.cfg.save(eng::UserDir::file(WindowPositions::FILE_NAME)); // a failed write is not reported
}

} // namespace

// The order of the tests ranks the flags: --keep-windows together with --shot=a.png still gives
// true, while --reset-windows beats both.
bool WindowPositions::use_saved(const std::vector<std::string>& args) {
    auto has = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (has("--reset-windows")) return false;
    if (has("--keep-windows")) return true;
    for (const std::string& a : args)
        if (a.rfind("--shot=", 0) == 0) return false;
    return true;
}

std::optional<glm::vec2> WindowPositions::get(const std::string& id) {
    auto v = record().cfg.get(SECTION, id);
    if (!v) return std::nullopt;
    const glm::vec2* p = std::get_if<glm::vec2>(&*v);
    if (!p) return std::nullopt;
    // A stored (1.4, -0.2) comes back as (1, 0). set stores its value unclamped, so the range is
    // enforced here.
    return glm::clamp(*p, glm::vec2(0.0f), glm::vec2(1.0f));
}

void WindowPositions::set(const std::string& id, glm::vec2 fraction) {
    Record& r = record();
    r.cfg.set_vec2(SECTION, id, fraction);
    write(r);
}

void WindowPositions::clear() {
    Record& r = record();
    r.cfg.clear();
    write(r);
}

void WindowPositions::reset() {
    Record& r = record();
    r.cfg.clear();
    // The file itself is left alone; the next use reads it again.
    r.loaded = false;
}

} // namespace tol
