// WindowCalls: the game server's named calls that the windows make on the
// socket of the online world's connection. Each call is awaited on the main
// loop; an answer that is not a JSON object reads as {}.
#pragma once
#include <functional>
#include <string>

#include "engine/core/future.hpp"
#include "engine/core/json.hpp"

namespace tol {

class NetWorld;

struct CallAnswer {
    eng::Json data = eng::Json::object();
    // The call was refused (or could not be made); `error` is its text as
    // the player sees it, which may be empty.
    bool refused = false;
    std::string error;
    bool ok() const { return !refused; }
};

class WindowCalls {
  public:
    static constexpr const char* NOT_CONNECTED = "Not connected";

    // The call `id` with the JSON text of `payload`; fails at once with
    // NOT_CONNECTED while the online world has not joined or has no socket.
    static eng::Future<CallAnswer> call(NetWorld* net, const std::string& id,
                                        const eng::Json& payload = eng::Json::object());

    // Stands in for the socket while set (tests): the online world must still
    // have joined; the answer comes from here instead of the server.
    using Answerer = std::function<eng::Future<CallAnswer>(const std::string& id, const eng::Json& payload)>;
    static void set_answerer(Answerer fn);

    // A refusal's message as shown: what follows the first "<id>: ", up to
    // its first line break.
    static std::string error_text(const std::string& id, const std::string& message);
};

} // namespace tol
