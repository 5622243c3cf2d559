// VoiceTaunt: the run-wide service behind the voice taunts. It records 3 s
// from the engine's microphone, stores lines as 8-bit G.711 mu-law mono at
// 11025 Hz (Base64 on the wire), saves and fetches them through the game
// server's RPCs and plays them on one output player. It keeps no connection
// of its own: every call is handed the client and session of the caller.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/future.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"

namespace eng {
class AudioPlayer;
class AudioStream;
} // namespace eng

namespace tol {

class GameClient;
class GameSession;

using VoiceLine = std::vector<std::uint8_t>;

// The player's own saved taunt.
struct OwnTaunt {
    std::string t;
    VoiceLine bytes;
    std::int64_t r = 11025;
    std::int64_t vv = 0;
};

class VoiceTaunt : public eng::Node {
  public:
    static constexpr int RATE = 11025;
    static constexpr double SECONDS = 3.0;
    static constexpr std::size_t MAX_BYTES = 33075; // SECONDS at RATE
    static inline const std::string MIC_BUS = "MicRec";
    static constexpr float MIC_DB = -80.0f;
    static constexpr double PEAK_TO = 29000.0;
    static constexpr double MAX_GAIN = 8.0;

    VoiceTaunt();
    ~VoiceTaunt() override;
    // The run-wide service, made under the tree's root on first use; null without a tree.
    static VoiceTaunt* get();

    bool recording = false;
    // A recording ended by itself after SECONDS, with its line (maybe empty).
    eng::Signal<const VoiceLine&> recording_done;

    // "" when recording is possible, else the reason to show the player.
    std::string can_record() const;
    bool record_start();
    VoiceLine record_stop();

    // 16-bit little-endian PCM at `rate` with `channels` to a mu-law line at RATE.
    static VoiceLine encode(const std::vector<std::uint8_t>& pcm, int rate, int channels);
    static std::uint8_t lin2mu(int sample);
    static int mu2lin(std::uint8_t code);
    static std::shared_ptr<eng::AudioStream> to_stream(const VoiceLine& bytes, int rate = RATE);
    // Whether a decoded line fits in SECONDS at its rate.
    static bool fits(std::size_t bytes, std::int64_t rate);

    void preview(const VoiceLine& bytes, int rate = RATE);
    // Plays player uid's line of version vv, from the cache or fetched.
    void play_for(GameClient* client, const GameSession* session, const std::string& uid, std::int64_t vv);
    // The own line; nothing (an empty optional) offline or on a failure.
    eng::Future<std::optional<OwnTaunt>> fetch_own(GameClient* client, const GameSession* session);
    // "" on success, else the error text.
    eng::Future<std::string> save_own(GameClient* client, const GameSession* session, const std::string& text,
                                      const VoiceLine& bytes);

    eng::AudioPlayer* output();

    struct Cached {
        std::int64_t vv = 0;
        std::shared_ptr<eng::AudioStream> stream;
    };
    // Internal state, read by tests.
    std::map<std::string, Cached> _cache;
    std::set<std::string> _busy;
    int _rpc_calls = 0;

  private:
    void open_mic();
    void play(const std::shared_ptr<eng::AudioStream>& stream);
    eng::Task fetch_for(GameClient* client, GameSession session, std::string uid, std::int64_t vv);
    eng::Task run_fetch_own(eng::Promise<std::optional<OwnTaunt>> p, GameClient* client, GameSession session);
    eng::Task run_save(eng::Promise<std::string> p, GameClient* client, GameSession session,
                       std::string payload);

    eng::Handle<eng::AudioPlayer> _out;
    bool _mic_ready = false;
    std::uint64_t _take = 0; // the running recording's number; its timer checks it
};

} // namespace tol
