// DeviceId: one account per name and install, derived from a secret nobody
// else holds.
#include "fixture.hpp"

#include <sys/stat.h>

#include "engine/core/config_file.hpp"
#include "engine/core/text.hpp"
#include "engine/net/net.hpp"
#include "net/device_id.hpp"

using namespace onlinetest;
using tol::DeviceId;

namespace {

// Checks that DeviceId::for_name gives a stable id for a name within one user folder, and a
// different id for another name or another folder. Tests ask for ids through id_for, which also
// expects an empty error text. The secret sits in the file DeviceId::FILE in the current user
// folder, so the tests read that file, damage it, or point eng::UserDir elsewhere to see the
// effect on the id.
std::string id_for(const std::string& name) {
    std::string id;
    std::string err = DeviceId::for_name(name, id);
    EXPECT_EQ(err, "");
    return id;
}

std::string hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes)
        out += eng::format("%02x", c);
    return out;
}

// Takes two digits at a time and drops an odd last one. std::stoi throws when a pair does not
// start with a hex digit, so callers check the text first.
std::string unhex(const std::string& h) {
    std::string out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2)
        out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
    return out;
}

using AccountDeviceId = OnlineTest;

TEST_F(AccountDeviceId, StablePerNameAndNeverHoldsTheName) {
    std::string a = id_for("hero0042");
    EXPECT_EQ(id_for("hero0042"), a);
    // The prefix has 9 characters, and the 32 bytes of a SHA-256 HMAC make 64 hex digits.
    ASSERT_EQ(a.size(), 9u + 64u);
    EXPECT_EQ(a.substr(0, 9), "tolmeric-");
    EXPECT_EQ(a.find("hero0042"), std::string::npos);
    EXPECT_NE(id_for("hero0043"), a);
    EXPECT_NE(id_for(""), a);
}

TEST_F(AccountDeviceId, IsTheHmacOfTheNameUnderTheStoredSecret) {
    std::string a = id_for("Ace");
    eng::ConfigFile cf;
    ASSERT_EQ(cf.load(user.file(DeviceId::FILE)), "");
    std::string secret = cf.get_string("device", "secret");
    ASSERT_EQ(secret.size(), 64u);
    // The HMAC key is the 32 decoded bytes, not the 64 characters stored in the file.
    EXPECT_EQ(a, "tolmeric-" + hex(eng::net::hmac_sha256(unhex(secret), "Ace")));
}

TEST_F(AccountDeviceId, TwoInstallsGiveTwoIds) {
    std::string here = id_for("Ace");
    eng::test::TempDir other("tol-online-other-");
    eng::UserDir::set_path(other.str());
    std::string there = id_for("Ace");
    EXPECT_NE(there, here);
    // Going back to the first folder finds its secret still on disk, so the first id returns.
    eng::UserDir::set_path(user.str());
    EXPECT_EQ(id_for("Ace"), here);
}

TEST_F(AccountDeviceId, FileIsOwnerOnlyAndOutlivesLogOut) {
    std::string a = id_for("Ace");
    struct stat st {};
    ASSERT_EQ(::stat(user.file(DeviceId::FILE).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    write_user("session.cfg", "[session]\nemail=\"a@b.cd\"\n");
    tol::Launch::set_user_args({"--server=127.0.0.1:1"});
    tol::Account::log_out();
    EXPECT_FALSE(eng::file_exists(user.file("session.cfg")));
    EXPECT_TRUE(eng::file_exists(user.file(DeviceId::FILE)));
    EXPECT_EQ(id_for("Ace"), a);
}

TEST_F(AccountDeviceId, DamagedFileIsRefusedAndLeftAlone) {
    // Four kinds of damage: a secret too short, one with letters that are not hex, text that does
    // not parse, and a file without the device section.
    const char* damaged[] = {"[device]\nsecret=\"abc\"\n",
                             "[device]\nsecret=\""
                             "ZZ"
                             "00000000000000000000000000"
                             "000000000000000000000000000000000000\"\n",
                             "not a config file = = [", "[other]\nx=1\n"};
    for (const char* text : damaged) {
        write_user(DeviceId::FILE, text);
        // Starts non-empty to show that a failed call clears the id.
        std::string id = "unchanged";
        std::string err = DeviceId::for_name("Ace", id);
        EXPECT_NE(err, "") << text;
        EXPECT_EQ(id, "") << text;
        std::string back;
        ASSERT_TRUE(eng::read_file(user.file(DeviceId::FILE), back));
        EXPECT_EQ(back, text);
    }
}

} // namespace
