// Launch: the hand-over that survives scene loads, and the one argument list
// every option reader goes through.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace tol {

class Launch {
public:
    Launch() = delete;

    // Home map of each race.
    static const std::map<std::string, std::string> HOME;

    // Arguments that act as if given on the command line, appended last.
    static std::vector<std::string> extra;
    // The map the hero just left; empty when not arriving from a map.
    static std::string from_map;
    // The arena match to join on the next load of the arena map.
    static std::string arena_match;
    // Map id and channel to go back to after an arena match.
    static eng::Json arena_return;

    // A new list each call: the command line, then (debug builds) the lines of
    // the per-user test_args.txt, then extra.
    static std::vector<std::string> args();
    // The race's home map, only when its map file is packaged.
    static std::string home_map(const std::string& race);

    // The program's own user arguments; main hands them over once.
    static void set_user_args(std::vector<std::string> user_args);
    static const std::vector<std::string>& user_args();

    // Whether test_args.txt is read; a debug build by default. Tests flip it.
    static bool debug_build;
    // Forgets the cached test file and resets every field (tests only).
    static void reset();

private:
    static const std::vector<std::string>& file_args();
};

} // namespace tol
