// Runs the built tolmeric program for end-to-end tests and collects its output:
// under Xvfb when it is installed and no display is set, else on SDL's
// offscreen driver.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace eng::test {

struct RunResult {
    int exit_code = -1;
    std::string output;
};

inline RunResult run_game(const std::string& args, const std::filesystem::path& user_dir) {
    const char* build = std::getenv("TOL_BUILD_DIR");
    const std::string bin = std::string(build ? build : ".") + "/tolmeric";
    const std::string env = "TOLMERIC_USER_DIR='" + user_dir.string() + "' ";
    std::string cmd;
    const bool have_xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    if (have_xvfb && !std::getenv("DISPLAY"))
        cmd = env + "SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x720x24' '" + bin + "' " + args;
    else
        cmd = env + "'" + bin + "' " + args;
    cmd += " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace eng::test
