/*
 * Turns a named call into a future of CallAnswer. WindowCalls::call picks the route: a set
 * answerer, an immediate refusal, or run_call, which awaits the socket and fulfils the promise
 * whose future the caller already holds.
 */
#include "windows/window_calls.hpp"

#include <memory>

#include "engine/core/task.hpp"
#include "net/game_socket.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"

namespace tol {

namespace {

// A function-local static is built on first use, so call and set_answerer share one slot whatever
// the start-up order.
WindowCalls::Answerer& answerer() {
    static WindowCalls::Answerer fn;
    return fn;
}

// Everything is held by value: the shared pointer keeps the socket alive until the answer arrives.
eng::Task run_call(std::shared_ptr<GameSocket> sock, eng::Promise<CallAnswer> p, std::string id,
                   std::string payload) {
    const RpcResult r = co_await sock->rpc(id, payload);
    CallAnswer a;
    if (r.is_error()) {
        a.refused = true;
        a.error = WindowCalls::error_text(id, r.error.message);
    } else {
        eng::Json j = eng::json_parse(r.payload);
        if (j.is_object()) a.data = std::move(j);
    }
    p.set(std::move(a));
}

} // namespace

eng::Future<CallAnswer> WindowCalls::call(NetWorld* net, const std::string& id, const eng::Json& payload) {
    NetClient* c = net ? net->net.get() : nullptr;
    const eng::Json body = payload.is_object() ? payload : eng::Json::object();
    // Tested before the socket, so an answerer works without one.
    if (net && net->is_online() && answerer()) return answerer()(id, body);
    if (!net || !net->is_online() || !c || !c->socket) {
        CallAnswer a;
        a.refused = true;
        a.error = NOT_CONNECTED;
        return eng::Future<CallAnswer>::ready(std::move(a));
    }
    eng::Promise<CallAnswer> p;
    run_call(c->socket, p, id, eng::json_dump(body));
    return p.future();
}

void WindowCalls::set_answerer(Answerer fn) {
    answerer() = std::move(fn);
}

// For id "shop_buy", "Error: shop_buy: Too poor\nat x" becomes "Too poor"; without the mark the
// text is cut only at the line break.
std::string WindowCalls::error_text(const std::string& id, const std::string& message) {
    std::string text = message;
    const std::string mark = id + ": ";
    if (const std::size_t at = text.find(mark); at != std::string::npos) text = text.substr(at + mark.size());
    if (const std::size_t nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    return text;
}

} // namespace tol
