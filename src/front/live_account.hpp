// LiveAccount: the front end's account calls answered by Account.
#pragma once
#include "front/front_account.hpp"

namespace tol {

// Lets code that holds a FrontAccount work against Account, with each method forwarding to its
// namesake there. It declares no fields, so two instances would act on the same account.
class LiveAccount : public FrontAccount {
  public:
    eng::Future<std::string> resume() override;
    eng::Future<std::string> log_in(const std::string& mail, const std::string& password) override;
    eng::Future<std::string> sign_up(const std::string& mail, const std::string& password,
                                     const std::string& repeat) override;
    eng::Future<bool> log_out() override;
    eng::Future<HeroCard> get_hero() override;
    eng::Future<HeroCard> create_hero(const std::string& name, const std::string& race,
                                      const std::string& cls) override;
    // These getters answer at once, while the requests above answer through a future.
    std::string email() const override;
    std::string address() const override;
    ServerConfig server() const override;
    void reset_server() override;
    std::string invite_link() const override;
};

} // namespace tol
