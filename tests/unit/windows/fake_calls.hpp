// Stands in for the game server behind the windows' socket calls: every call
// is recorded; it is answered at once from `answers` (an empty object when
// absent), or held for the test to answer while `hold` is set.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/future.hpp"
#include "engine/core/json.hpp"
#include "windows/window_calls.hpp"

namespace tol::testing {

class FakeCalls {
  public:
    struct Call {
        std::string id;
        eng::Json payload;
        eng::Promise<CallAnswer> reply;
    };

    FakeCalls() {
        WindowCalls::set_answerer([this](const std::string& id, const eng::Json& payload) {
            Call c{id, payload, {}};
            eng::Promise<CallAnswer> reply = c.reply;
            calls.push_back(c);
            if (!hold) {
                auto it = answers.find(id);
                reply.set(it != answers.end() ? it->second : CallAnswer{});
            }
            return reply.future();
        });
    }
    ~FakeCalls() { WindowCalls::set_answerer(nullptr); }
    FakeCalls(const FakeCalls&) = delete;
    FakeCalls& operator=(const FakeCalls&) = delete;

    void answer(const std::string& id, const eng::Json& data) {
        CallAnswer a;
        a.data = data;
        answers[id] = a;
    }
    // A refusal as the game server words it, cut by the windows.
    void refuse(const std::string& id, const std::string& message) {
        CallAnswer a;
        a.refused = true;
        a.error = WindowCalls::error_text(id, message);
        answers[id] = a;
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.id);
        return out;
    }
    int count(const std::string& id) const {
        int n = 0;
        for (const Call& c : calls)
            n += c.id == id;
        return n;
    }

    std::map<std::string, CallAnswer> answers;
    std::vector<Call> calls;
    bool hold = false;
};

} // namespace tol::testing
