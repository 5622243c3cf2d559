// The per-user data folder (settings.cfg, session.cfg, logs/...).
#pragma once
#include <string>

namespace eng {

class ConfigFile;

class UserDir {
  public:
    // TOLMERIC_USER_DIR, else $XDG_DATA_HOME/tolmeric, else ~/.local/share/tolmeric
    // (a set_path() wins over all); created on demand. No trailing '/'. It
    // holds the login and the device secret, so it is kept owner-only (0700):
    // group and other bits of an existing folder are removed, with a log line.
    static std::string path();
    // Tests point it at a temporary folder; "" goes back to the default.
    static void set_path(const std::string& dir);
    // path() + "/" + name.
    static std::string file(const std::string& name);
    // The folder for the per-run log files (path() + "/logs"), created on demand.
    static std::string logs_dir();
    // Loads file(name) into cfg. A file that fails to parse is copied to
    // name + ".bad" at once (before any later save can replace it), logged,
    // and cfg keeps its defaults. Gives the parse error, empty otherwise
    // (also for a missing file).
    static std::string load_config(const std::string& name, ConfigFile& cfg);
};

} // namespace eng
