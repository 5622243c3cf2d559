// Stand-in voice-taunt service.
#include "standin/voice_taunt.hpp"

#include "standin/service.hpp"

namespace tol {

// Hands out the run-wide taunt service, which appends each request to plays in call order and
// makes no sound.
VoiceTaunt* VoiceTaunt::get() {
    return run_service<VoiceTaunt>("VoiceTaunt");
}

void VoiceTaunt::play_for(GameClient* /*client*/, GameSession* /*session*/, const std::string& uid,
                          std::int64_t vv) {
    plays.push_back({uid, vv});
}

} // namespace tol
