// Display queries and the browser launch (no shell: the address is one argument).
#include "engine/os/os.hpp"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

// POSIX leaves it to the program to declare this; open_url() hands it on so the browser inherits
// the environment.
extern char** environ;

namespace eng {

bool OS::has_display() {
    const char* drv = std::getenv("SDL_VIDEODRIVER");
    if (drv && (std::strcmp(drv, "offscreen") == 0 || std::strcmp(drv, "dummy") == 0)) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

bool OS::is_touchscreen() {
    bool init = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // The touch device count is asked for only once the video subsystem is up; before that the
    // answer is false.
    return init && SDL_GetNumTouchDevices() > 0;
}

bool OS::is_mobile() {
#if defined(__ANDROID__) || defined(__APPLE__) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

bool OS::is_debug_build() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

double OS::physical_memory_bytes() {
    const int mb = SDL_GetSystemRAM();
    // SDL counts in MiB, so 8192 becomes 8589934592; the product is made in double because it
    // would overflow an int.
    return mb > 0 ? double(mb) * 1048576.0 : 0.0;
}

bool OS::is_discrete_adapter(const std::string& adapter_name) {
    std::string n;
    for (char c : adapter_name) n += char(std::tolower(static_cast<unsigned char>(c)));
    // These names are tested first and win over the card list below. A name in neither list, such
    // as a plain Radeon without RX, PRO or HD, counts as not discrete.
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software", "intel", "apple"})
        if (n.find(soft) != std::string::npos) return false;
    for (const char* card : {"nvidia", "geforce", "quadro", "radeon rx", "radeon pro", "radeon hd", "firepro"})
        if (n.find(card) != std::string::npos) return true;
    return false;
}

bool OS::is_web_url(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += char(std::tolower(static_cast<unsigned char>(c)));
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false; // no spaces or controls
    // Something must follow the scheme, which is 8 characters long for https and 7 for http.
    return url.size() > (lower[4] == 's' ? 8u : 7u);
}

std::string OS::open_url(const std::string& url) {
    if (!is_web_url(url)) return "only http and https addresses are opened";
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno. Success only
    // means the launcher was started; its exit status is read below but not reported.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) return std::string("cannot start the browser: ") + std::strerror(rc);
    // Reaped off the loop's thread so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return "";
}

} // namespace eng
