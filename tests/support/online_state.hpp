// OnlineState: the run-wide state of the account and the launch hand-over
// reset for one test, with the per-user folder pointed at a temporary one;
// everything is reset again when the object goes.
#pragma once
#include <string>

#include "engine/io/io.hpp"
#include "net/account.hpp"
#include "scene/launch.hpp"

namespace eng::test {

class OnlineState {
  public:
    explicit OnlineState(const std::string& user_dir) {
        eng::UserDir::set_path(user_dir);
        reset();
    }
    ~OnlineState() {
        reset();
        eng::Content::reset_to_defaults();
        eng::UserDir::set_path("");
    }
    OnlineState(const OnlineState&) = delete;
    OnlineState& operator=(const OnlineState&) = delete;

  private:
    static void reset() {
        tol::Launch::reset();
        tol::Launch::set_user_args({});
        tol::Account::reset();
        tol::Account::on_android = false;
        tol::GameSession::set_clock(nullptr);
    }
};

} // namespace eng::test
