/*
 * Finds the per-user folder, creates it when absent and tries to close it to other users. file,
 * logs_dir and load_config all start from path, so creation and the permission check come before
 * their own work. set_path only stores the folder; the next call of path acts on it.
 */
#include "engine/io/user_dir.hpp"

#include <sys/stat.h>

#include <cstdlib>

#include "engine/core/config_file.hpp"
#include "engine/core/file_util.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
std::string g_override;

std::string default_dir() {
    if (const char* d = std::getenv("TOLMERIC_USER_DIR"); d && *d) return d;
    // A relative value is skipped, as the XDG base directory rules ask, and HOME is tried next.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && x[0] == '/')
        return std::string(x) + "/tolmeric";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tolmeric";
    return "/tmp/tolmeric-user";
}

std::string g_secured;  // the folder last made owner-only

void make_owner_only(const std::string& p, bool created) {
    if (p == g_secured) return;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // 0755 is narrowed to 0700 and, for a folder that was already there, logged; 0500 is changed
    // without that log line, as no group or other bit was set.
    if ((st.st_mode & 0777) != 0700) {
        if (::chmod(p.c_str(), 0700) != 0) {
            warn("[io] cannot make the user folder ", p, " owner-only");
            return;
        }
        if (!created && (st.st_mode & 077))
            log("[io] the user folder ", p, " was open to others; group and other permissions removed");
    }
    // Reached only when the mode is right, so after a failure the next call tries again.
    g_secured = p;
}

std::string strip(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}
} // namespace

std::string UserDir::path() {
    std::string p = strip(g_override.empty() ? default_dir() : g_override);
    bool created = false;
    if (!dir_exists(p)) {
        created = make_dirs(p);
        if (!created) warn("[io] cannot create the user folder ", p);
    }
    make_owner_only(p, created);
    return p;
}

void UserDir::set_path(const std::string& dir) {
    g_override = dir;
    g_secured.clear();
}

std::string UserDir::file(const std::string& name) {
    return path() + "/" + name;
}

std::string UserDir::logs_dir() {
    std::string d = path() + "/logs";
    make_dirs(d);
    return d;
}

std::string UserDir::load_config(const std::string& name, ConfigFile& cfg) {
    const std::string p = file(name);
    std::string err = cfg.load(p);
    if (err.empty() || cfg.last_load_missing()) return "";
    std::string text;
    // A later save under the same name would overwrite the damaged text, so it is copied aside
    // first.
    std::string kept = read_file(p, text) ? write_file_atomic(p + ".bad", text, true) : "cannot read it again";
    if (kept.empty()) warn(name, " unreadable, kept as ", name, ".bad, defaults used");
    else warn(name, " unreadable (", err, "), defaults used; no copy kept: ", kept);
    return err;
}

} // namespace eng
