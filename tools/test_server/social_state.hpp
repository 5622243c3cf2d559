// Internal: the test server's parties, pending invitations and block lists
// (touched only on the server thread).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tsrv {

struct Party {
    std::string id, leader;
    std::vector<std::string> members; // uids in joining order, the leader first at the start
};

struct SocialState {
    std::map<std::string, Party> parties;                   // by party id
    std::map<std::string, std::string> party_of;            // uid -> party id
    std::map<std::string, std::string> invites;             // invitee uid -> inviter uid
    std::map<std::string, std::vector<std::string>> blocks; // uid -> blocked uids, oldest first
    std::uint64_t next_party = 1;
};

} // namespace tsrv
