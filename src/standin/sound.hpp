// Stand-in for the sound service: remembers the music and ambience asked for
// and plays nothing.
#pragma once
#include <string>

#include "engine/core/node.hpp"

namespace tol {

class Sound : public eng::Node {
public:
    Sound() : eng::Node("Sound") {}
    static Sound* get();

    void music(const std::string& map_id) { music_key = map_id; }
    void ambience(const std::string& map_id) { ambience_key = map_id; }
    void ui(const std::string& /*name*/) {}

    std::string music_key, ambience_key;
};

} // namespace tol
