// Launch hand-over: static state kept in memory for the whole process.
#include "scene/launch.hpp"

#include <optional>

#include "engine/core/text.hpp"
#include "engine/io/io.hpp"

namespace tol {

const std::map<std::string, std::string> Launch::HOME = {
    {"terran", "asterra"}, {"zyra", "virelia"}, {"solari", "aurelia"}};

std::vector<std::string> Launch::extra;
std::string Launch::from_map;
std::string Launch::arena_match;
eng::Json Launch::arena_return = eng::Json::object();
#ifdef NDEBUG
bool Launch::debug_build = false;
#else
bool Launch::debug_build = true;
#endif

namespace {
std::vector<std::string> g_user_args;
// Empty means the file has not been tried yet, which differs from a list that was read and has no
// entries.
std::optional<std::vector<std::string>> g_file_cache;
} // namespace

void Launch::set_user_args(std::vector<std::string> user_args) { g_user_args = std::move(user_args); }

const std::vector<std::string>& Launch::user_args() { return g_user_args; }

const std::vector<std::string>& Launch::file_args() {
    if (g_file_cache) return *g_file_cache;
    // Filled before the early returns, so a missing file or a debug_build of false is also
    // remembered as an empty list, and later changes to either show only after reset().
    g_file_cache.emplace();
    if (!debug_build) return *g_file_cache;
    std::string text;
    if (!eng::read_file(eng::UserDir::path() + "/test_args.txt", text)) return *g_file_cache;
    for (const std::string& line : eng::split(text, "\n")) {
        // Each line is one argument, inner spaces included; blank lines are dropped.
        std::string arg = eng::trim(line);
        if (!arg.empty()) g_file_cache->push_back(std::move(arg));
    }
    return *g_file_cache;
}

std::vector<std::string> Launch::args() {
    std::vector<std::string> out = g_user_args;
    const std::vector<std::string>& file = file_args();
    out.insert(out.end(), file.begin(), file.end());
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

std::string Launch::home_map(const std::string& race) {
    auto it = HOME.find(race);
    if (it == HOME.end()) return "";
    // "solari" needs data/map_aurelia.json, for example; without it the result is empty, as for an
    // unknown race.
    if (!eng::Content::exists("data/map_" + it->second + ".json")) return "";
    return it->second;
}

void Launch::reset() {
    // Makes the next args() call look at the file again under the current debug_build. That switch
    // and the arguments from set_user_args() keep their values.
    g_file_cache.reset();
    extra.clear();
    from_map.clear();
    arena_match.clear();
    arena_return = eng::Json::object();
}

} // namespace tol
