#include "engine/io/user_dir.hpp"

#include <cstdlib>

#include "engine/core/file_util.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
std::string g_override;

std::string default_dir() {
    if (const char* d = std::getenv("TOLMERIC_USER_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && x[0] == '/')
        return std::string(x) + "/tolmeric";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tolmeric";
    return "/tmp/tolmeric-user";
}

std::string strip(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}
} // namespace

std::string UserDir::path() {
    std::string p = strip(g_override.empty() ? default_dir() : g_override);
    if (!dir_exists(p) && !make_dirs(p)) warn("[io] cannot create the user folder ", p);
    return p;
}

void UserDir::set_path(const std::string& dir) {
    g_override = dir;
}

std::string UserDir::file(const std::string& name) {
    return path() + "/" + name;
}

std::string UserDir::logs_dir() {
    std::string d = path() + "/logs";
    make_dirs(d);
    return d;
}

} // namespace eng
