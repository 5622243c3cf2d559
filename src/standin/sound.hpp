// Stand-in for the sound service: remembers the music and ambience asked for
// and plays nothing.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/node.hpp"

namespace tol {

class Sound : public eng::Node {
public:
    Sound() : eng::Node("Sound") {}
    static Sound* get();

    void music(const std::string& map_id) { music_key = map_id; }
    void ambience(const std::string& map_id) { ambience_key = map_id; }
    void ui(const std::string& /*name*/) {}
    void skill(const std::string& /*skill_id*/, glm::vec2 /*pos*/ = {}, float /*volume_db*/ = 0.0f,
               const std::string& /*cls*/ = "") {}
    // A positional sound; the stand-in remembers the last one.
    void at(const std::string& name, glm::vec2 /*pos*/ = glm::vec2(0.0f), float /*volume_db*/ = 0.0f) {
        last_at = name;
        ++at_count;
    }

    std::string music_key, ambience_key;
    std::string last_at;
    int at_count = 0;
};

} // namespace tol
