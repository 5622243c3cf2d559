// The per-user data folder (settings.cfg, session.cfg, logs/...).
#pragma once
#include <string>

namespace eng {

class UserDir {
  public:
    // TOLMERIC_USER_DIR, else $XDG_DATA_HOME/tolmeric, else ~/.local/share/tolmeric
    // (a set_path() wins over all); created on demand. No trailing '/'.
    static std::string path();
    // Tests point it at a temporary folder; "" goes back to the default.
    static void set_path(const std::string& dir);
    // path() + "/" + name.
    static std::string file(const std::string& name);
    // The folder for the per-run log files (path() + "/logs"), created on demand.
    static std::string logs_dir();
};

} // namespace eng
