// LiveAccount: forwards to Account.
#include "front/live_account.hpp"

namespace tol {

// Answers the front end's account calls by passing each one on to Account and returning its future
// or value as it comes. The class adds no state and no checks. The Account:: prefix is needed
// throughout, since a bare call would reach the method itself again and never end.
eng::Future<std::string> LiveAccount::resume() {
    return Account::resume();
}
eng::Future<std::string> LiveAccount::log_in(const std::string& mail, const std::string& password) {
    return Account::log_in(mail, password);
}
eng::Future<std::string> LiveAccount::sign_up(const std::string& mail, const std::string& password,
                                              const std::string& repeat) {
    return Account::sign_up(mail, password, repeat);
}
eng::Future<bool> LiveAccount::log_out() {
    return Account::log_out();
}
eng::Future<HeroCard> LiveAccount::get_hero() {
    return Account::get_hero();
}
// All three arguments are strings, so a swapped order would still compile; keep name, race, cls.
eng::Future<HeroCard> LiveAccount::create_hero(const std::string& name, const std::string& race,
                                               const std::string& cls) {
    return Account::create_hero(name, race, cls);
}
std::string LiveAccount::email() const {
    // Account::email is a variable, not a function, and the caller gets a copy of its present
    // value.
    return Account::email;
}
std::string LiveAccount::address() const {
    return Account::address();
}
ServerConfig LiveAccount::server() const {
    return Account::server();
}
void LiveAccount::reset_server() {
    Account::reset_server();
}
std::string LiveAccount::invite_link() const {
    return Account::invite_link();
}

} // namespace tol
