// SystemInfo: what the program can learn about the machine and the process it
// runs in (process ids, the operating system, the locale, the environment).
#pragma once
#include <string>

namespace eng {

class SystemInfo {
  public:
    // The runtime's own name and version (the platform layer).
    static constexpr const char* RUNTIME_NAME = "Tolmeric Engine";
    static constexpr const char* RUNTIME_VERSION = "1.0";

    static int process_id();
    // Whether a process with this id exists (also one of another user).
    static bool process_running(int pid);
    // "Linux", "Windows", "Android", ...
    static std::string os_name();
    // The kernel or system release ("6.1.0-18-amd64").
    static std::string os_version();
    // The user's locale without its encoding ("en_US"); "C" when none is set.
    static std::string locale();
    // An environment variable, "" when unset.
    static std::string env(const std::string& name);
    static bool is_windows();
    static bool is_android();
};

} // namespace eng
