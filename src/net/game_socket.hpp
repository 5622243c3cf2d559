// GameSocket: the realtime socket of a client, a WebSocket with
// the JSON envelope of docs/protocol.md. Events and results arrive on the
// main loop. Frames that are not valid envelopes are dropped and counted
// (dropped_frames()); the socket never fails on them.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/future.hpp"
#include "engine/core/signal.hpp"
#include "net/game_client.hpp"
#include "net/game_error.hpp"
#include "net/game_session.hpp"

namespace tol {

struct SocketOptions {
    double ping_interval = 10.0;  // seconds of silence before a ping
    int missed_pongs = 2;         // unanswered pings before the peer counts as dead
    double rpc_timeout = 5.0;     // socket RPC and match join; then status 4
    std::size_t max_frame = 1u << 20;
    // Bytes waiting to be written; a send over it is refused and the socket
    // closes, as it does when a write stands still for the keep-alive's time.
    std::size_t max_queue = 4u << 20;
};

class GameSocket {
public:
    explicit GameSocket(const GameClient& client, SocketOptions options = {});
    ~GameSocket();
    GameSocket(const GameSocket&) = delete;
    GameSocket& operator=(const GameSocket&) = delete;

    eng::Future<GameResult> connect(const GameSession& session);
    eng::Future<MatchResult> join_match(const std::string& match_id,
                                        const std::map<std::string, std::string>& metadata = {});
    // Not awaited; dropped silently when the socket is not connected.
    void send_match_data(const std::string& match_id, std::int64_t op, const std::string& data);
    eng::Future<RpcResult> rpc(const std::string& id, const std::string& payload);
    // Ends the connection; no `closed` event follows. Waiting calls fail with status -1.
    void close();
    bool is_connected() const;

    eng::Signal<std::int64_t, const std::string&> match_data;  // op code, data text
    eng::Signal<const std::string&> stream_data;               // the stream message's JSON text
    eng::Signal<> closed;                                      // once per connection, never after close()

    // Reads one frame as the socket's reader does when the server sends it
    // (for feeding frames without a server: tests and the fuzz harness).
    void receive(const std::string& text);

    int dropped_frames() const;
    // Bytes of frames waiting to be written (never above max_queue).
    std::size_t queued_bytes() const;
    const GameError& close_reason() const;  // why the last `closed` fired

    struct State;

private:
    std::shared_ptr<State> _st;
};

} // namespace tol
