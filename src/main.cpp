// The tolmeric program: builds the tree and runs its loop.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    long frames = -1;
    for (auto& a : args) {
        if (a == "--headless") headless = true;
        else if (a.rfind("--frames=", 0) == 0) frames = std::strtol(a.c_str() + 9, nullptr, 10);
    }
    eng::SceneTree tree;
    eng::log("[main] tolmeric starting", headless ? " (headless)" : "");
    const double dt = 1.0 / 60.0;
    for (long i = 0; !tree.quit_requested() && (frames < 0 || i < frames); ++i) {
        tree.frame(dt);
        if (!headless) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return tree.exit_code();
}
