// FrontAccount: the account calls of the front end, behind one interface so
// tests can answer them; LiveAccount passes them to Account.
#pragma once
#include <string>

#include "engine/core/future.hpp"
#include "net/account.hpp"

namespace tol {

class FrontAccount {
  public:
    virtual ~FrontAccount() = default;
    virtual eng::Future<std::string> resume() = 0;
    virtual eng::Future<std::string> log_in(const std::string& mail, const std::string& password) = 0;
    virtual eng::Future<std::string> sign_up(const std::string& mail, const std::string& password,
                                             const std::string& repeat) = 0;
    virtual eng::Future<bool> log_out() = 0;
    virtual eng::Future<HeroCard> get_hero() = 0;
    virtual eng::Future<HeroCard> create_hero(const std::string& name, const std::string& race,
                                              const std::string& cls) = 0;
    // The logged-in e-mail.
    virtual std::string email() const = 0;
    virtual std::string address() const = 0;
    virtual ServerConfig server() const = 0;
    virtual void reset_server() = 0;
    virtual std::string invite_link() const = 0;
};

} // namespace tol
