// A wait condition for frames played against the test server in manual
// snapshot mode, wrapped so that a snapshot round goes out every 0.1 s of
// real time while it is polled, as a live zone sends them.
#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include "tools/test_server/test_server.hpp"

namespace eng::test {

inline std::function<bool()> with_live_rounds(tsrv::TestServer& server, std::function<bool()> done) {
    using clk = std::chrono::steady_clock;
    auto last = std::make_shared<clk::time_point>(clk::now());
    return [&server, done = std::move(done), last] {
        const auto now = clk::now();
        if (now - *last >= std::chrono::milliseconds(100)) {
            server.tick();
            *last = now;
        }
        return done();
    };
}

} // namespace eng::test
