/*
 * Answers questions about the running process and its host from POSIX calls, environment variables
 * and compile-time platform macros.
 */
#include "engine/os/system_info.hpp"

#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace eng {

int SystemInfo::process_id() {
    return static_cast<int>(::getpid());
}

bool SystemInfo::process_running(int pid) {
    // kill() reads 0 and negative ids as process groups, so without this test they could count as
    // a running process.
    if (pid <= 0) return false;
    // EPERM: it exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string SystemInfo::os_name() {
    if (is_android()) return "Android";
    utsname u{};
    if (::uname(&u) != 0) return "Unknown";
    return u.sysname;
}

std::string SystemInfo::os_version() {
    utsname u{};
    if (::uname(&u) != 0) return "";
    return u.release;
}

std::string SystemInfo::locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = env(name);
        if (v.empty()) continue;
        // "de_DE.UTF-8@euro" is cut at the first dot to "de_DE". A value such as ".UTF-8" is cut
        // to nothing, and the loop goes on to the next variable.
        auto cut = v.find_first_of(".@");
        if (cut != std::string::npos) v.resize(cut);
        if (!v.empty()) return v;
    }
    return "C";
}

std::string SystemInfo::env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

bool SystemInfo::is_windows() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

bool SystemInfo::is_android() {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

} // namespace eng
