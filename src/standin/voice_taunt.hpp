// Stand-in for the voice-taunt service: records the lines it was asked to
// play; fetches and plays nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node.hpp"

namespace tol {

class GameClient;
class GameSession;

class VoiceTaunt : public eng::Node {
  public:
    VoiceTaunt() : eng::Node("VoiceTaunt") {}
    // The run-wide service, made on first use; null without a tree.
    static VoiceTaunt* get();

    struct Play {
        std::string uid;
        std::int64_t vv = 0;
    };
    std::vector<Play> plays;

    void play_for(GameClient* client, GameSession* session, const std::string& uid, std::int64_t vv);
};

} // namespace tol
