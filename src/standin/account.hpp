// Stand-in for the account service: no stored login session yet.
#pragma once
#include <string>

namespace tol {

class Account {
public:
    // The user name of the stored login session, empty when there is none.
    static std::string session_user() { return ""; }
};

} // namespace tol
