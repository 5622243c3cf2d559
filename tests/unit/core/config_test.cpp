// The typed config file: every type round trips exactly, the text is for
// people, broken and missing files are reported, saving is atomic.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/config_file.hpp"
#include "engine/core/file_util.hpp"
#include "support/temp_dir.hpp"

using namespace eng;
namespace fs = std::filesystem;

using eng::test::TempDir;

// Fills one object with every value type, saves it, loads it into a second one and compares the
// two by text, by order of sections and keys, and by type and value of each entry.
TEST(CoreConfigFile, EveryTypeRoundTripsThroughAFile) {
    TempDir t("tol-cfg-");
    ConfigFile c;
    c.set_double("ui", "volume", 0.8);
    // A whole real has to be written as 2.0; as plain 2 it would come back as an integer and fail
    // the type check below.
    c.set_double("ui", "whole_real", 2.0);
    c.set_double("ui", "third", 1.0 / 3.0);
    c.set_double("ui", "big", 1e300);
    c.set_double("ui", "neg", -0.0);
    c.set_double("ui", "inf", std::numeric_limits<double>::infinity());
    c.set_int("ui", "fps", 0);
    c.set_int("ui", "imax", std::numeric_limits<std::int64_t>::max());
    c.set_int("ui", "imin", std::numeric_limits<std::int64_t>::min());
    c.set_bool("ui", "vsync", true);
    c.set_bool("ui", "shake", false);
    c.set_string("ui", "gfx", "quality");
    c.set_string("ui", "empty", "");
    // Quotes, backslash, line break, comment signs and a control byte would each end or split the
    // line if written raw, so the text has to be escaped to stay one value.
    c.set_string("ui", "tricky", "a \"quoted\" \\ back\nnew line\ttab=; #x [y] \x01 héro");
    // Text that reads like a number or a bool must keep its quotes in the file, or loading would
    // change its type.
    c.set_string("ui", "looks_like_int", "42");
    c.set_string("ui", "looks_like_bool", "true");
    c.set_vec2("pos", "inventory", glm::vec2(0.5f, 0.25f));
    c.set_vec2("pos", "odd", glm::vec2(1.0f / 3.0f, -1e-7f));
    c.set_json("ui", "auto_cast", Json::parse(R"({"fire":true,"heal":false})"));
    c.set_json("ui", "gfx_over", Json::object());
    c.set_json("ui", "list", Json::parse(R"([1,2.5,"x",{"k":[null]}])"));
    // The section name contains the sign that closes a header and the key contains the one that
    // separates it from its value, so names need protection as well as values.
    c.set_string("weird section = ]", "key = with [stuff]", "v");
    // The reader trims blanks around plain keys, and a line that starts with a semicolon is a
    // comment; both names survive only if the writer marks them.
    c.set_string("s", "  padded  ", "p");
    c.set_string("s", ";starts", "c");

    std::string path = t.file("settings.cfg");
    ASSERT_EQ(c.save(path), "");
    ConfigFile r;
    ASSERT_EQ(r.load(path), "");
    EXPECT_EQ(r.to_text(), c.to_text());
    EXPECT_EQ(r.sections(), c.sections());
    // Looping over the saved object is enough: the section and key lists are compared for
    // equality, so an extra entry in the loaded one would show there.
    for (auto& s : c.sections()) {
        EXPECT_EQ(r.keys(s), c.keys(s)) << s;
        for (auto& k : c.keys(s)) {
            auto a = c.get(s, k), b = r.get(s, k);
            ASSERT_TRUE(b.has_value()) << s << "/" << k;
            EXPECT_EQ(a->index(), b->index()) << s << "/" << k; // the type is kept
            EXPECT_TRUE(*a == *b) << s << "/" << k;
        }
    }
    EXPECT_EQ(r.get_double("ui", "third"), 1.0 / 3.0);
    // -0.0 == 0.0 holds, so the comparison in the loop cannot notice a lost sign; the sign bit
    // can.
    EXPECT_TRUE(std::signbit(r.get_double("ui", "neg")));
    EXPECT_EQ(r.get_int("ui", "imin"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.get_vec2("pos", "odd"), glm::vec2(1.0f / 3.0f, -1e-7f));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(*r.get("ui", "fps")));
    EXPECT_TRUE(std::holds_alternative<double>(*r.get("ui", "whole_real")));
    EXPECT_TRUE(std::holds_alternative<std::string>(*r.get("ui", "looks_like_int")));
    EXPECT_EQ(r.get_json("ui", "auto_cast")["fire"], true);
    EXPECT_EQ(r.get_string("weird section = ]", "key = with [stuff]"), "v");
    EXPECT_EQ(r.get_string("s", "  padded  "), "p");
}

// NaN is unequal to itself and would fail the value comparison of the round trip test, so it gets
// a test of its own.
TEST(CoreConfigFile, NanRoundTrips) {
    ConfigFile c;
    c.set_double("a", "n", std::nan(""));
    ConfigFile r;
    ASSERT_EQ(r.parse(c.to_text()), "");
    EXPECT_TRUE(std::isnan(r.get_double("a", "n")));
}

TEST(CoreConfigFile, TheTextIsReadableByAPerson) {
    ConfigFile c;
    c.set_double("ui", "volume", 0.8);
    c.set_int("ui", "fps", 60);
    c.set_bool("ui", "vsync", true);
    c.set_string("ui", "gfx", "quality");
    c.set_json("ui", "auto_cast", Json::parse(R"({"b":1,"a":true})"));
    c.set_vec2("pos", "bag", glm::vec2(0.5f, 1.0f));
    // Sections and keys keep the order in which they were first set, while keys inside a JSON
    // value are sorted, so b and a swap. A whole component may be written as 1 because Vector2
    // already fixes its type.
    EXPECT_EQ(c.to_text(), "[ui]\n"
                           "volume=0.8\n"
                           "fps=60\n"
                           "vsync=true\n"
                           "gfx=\"quality\"\n"
                           "auto_cast={\"a\":true,\"b\":1}\n"
                           "\n"
                           "[pos]\n"
                           "bag=Vector2(0.5, 1)\n");
}

TEST(CoreConfigFile, ReadsHandWrittenFiles) {
    ConfigFile c;
    // Mixes what editors and people leave behind: a byte order mark before the first comment, one
    // CRLF line ending, blanks around names and values, and a plus sign.
    const std::string text = "\xEF\xBB\xBF; a comment\n"
                             "# another\n"
                             "[ui]\r\n"
                             "  volume = 0.5  \r\n"
                             "fps=+12\n"
                             "real_exp=1e3\n"
                             "pos = Vector2( 1.5 ,-2 )\n"
                             "name=\"a=b\"\n"
                             "\n"
                             "[ ui ]\n"
                             "fps=13\n";
    ASSERT_EQ(c.parse(text), "");
    EXPECT_EQ(c.get_double("ui", "volume"), 0.5);
    EXPECT_EQ(c.get_int("ui", "fps"), 13); // a section may come back; later values win
    EXPECT_EQ(c.get_double("ui", "real_exp"), 1000.0);
    EXPECT_EQ(c.get_vec2("ui", "pos"), glm::vec2(1.5f, -2.0f));
    // Only the first equals sign splits the line; the one within the quotes belongs to the value.
    EXPECT_EQ(c.get_string("ui", "name"), "a=b");
    // The header with blanks inside its brackets is trimmed to the same name, so it reopens the
    // section instead of adding a second one.
    EXPECT_EQ(c.sections().size(), 1u);
}

TEST(CoreConfigFile, TypedReadersConvertOrGiveTheDefault) {
    ConfigFile c;
    c.set_int("a", "i", 3);
    c.set_double("a", "d", -2.7);
    c.set_bool("a", "b", true);
    c.set_string("a", "s", "text");
    c.set_vec2("a", "v", glm::vec2(1, 2));
    EXPECT_EQ(c.get_double("a", "i"), 3.0);
    // Reals are cut toward zero: -2.7 gives -2, where rounding down would give -3.
    EXPECT_EQ(c.get_int("a", "d"), -2);
    EXPECT_EQ(c.get_int("a", "b"), 1);
    EXPECT_TRUE(c.get_bool("a", "i"));
    // Text is not searched for a number; a value of a kind that cannot convert gives the caller's
    // default, just as a missing key does.
    EXPECT_EQ(c.get_int("a", "s", 9), 9);
    EXPECT_EQ(c.get_string("a", "i", "def"), "def");
    EXPECT_EQ(c.get_vec2("a", "s", glm::vec2(7)), glm::vec2(7));
    EXPECT_EQ(c.get_double("nope", "x", 4.5), 4.5);
    EXPECT_EQ(c.get_json("a", "s", Json(1)), Json(1));
    // The default has to keep its own type: a bool must come back as a bool and not as an integer
    // 1.
    EXPECT_TRUE(std::holds_alternative<bool>(c.get_value("a", "missing", true)));
    c.set_string("a", "i", "now text"); // a set replaces any type
    EXPECT_EQ(c.get_string("a", "i"), "now text");
    EXPECT_EQ(c.keys("a").front(), "i"); // and keeps its place
    c.erase_section_key("a", "i");
    EXPECT_FALSE(c.has_section_key("a", "i"));
    c.erase_section("a");
    EXPECT_FALSE(c.has_section("a"));
    EXPECT_TRUE(c.empty());
}

TEST(CoreConfigFile, BrokenFilesAreReportedAndChangeNothing) {
    const char* broken[] = {
        "[ui\nx=1\n",         // no ']'
        "x=1\n",              // key before a section
        "[ui]\njust words\n", // no '='
        "[ui]\n=1\n",         // empty key
        "[ui]\nx=\n",         // empty value
        "[ui]\nx=\"open\n",   // unterminated text
        "[ui]\nx=\"a\" trailing\n",
        "[ui]\nx=Vector2(1)\n",
        "[ui]\nx=Vector2(1,b)\n",
        "[ui]\nx=Vector2(1,2\n",
        "[ui]\nx={\"a\":\n",
        "[ui]\nx=yes\n",
        "[ui]\nx=1.2.3\n",
        "[ui]\nx=\"bad \\q\"\n",
        "[]\nx=1\n",
    };
    std::vector<std::string> cases(std::begin(broken), std::end(broken));
    cases.push_back("[ui]\nx=" + std::string(100, '[') + "1" + std::string(100, ']') + "\n"); // too deep
    for (const std::string& b : cases) {
        // Each case starts with one known entry. Several inputs open a valid section before they
        // fail, so the count of 1 below shows that a failed parse adds nothing, not even the part
        // it had read.
        ConfigFile c;
        c.set_int("keep", "me", 1);
        std::string e = c.parse(b);
        EXPECT_FALSE(e.empty()) << b;
        EXPECT_NE(e.find("line"), std::string::npos) << e;
        EXPECT_EQ(c.get_int("keep", "me"), 1) << b;
        EXPECT_EQ(c.sections().size(), 1u) << b;
    }
    // The NUL case (std::string with an embedded NUL).
    ConfigFile c;
    // The length is passed because a plain C string would end at the NUL and leave x=1, which is
    // valid. The 11 bytes are 5 for the header line, 3 for x=1, then the NUL, y and the line
    // break.
    EXPECT_FALSE(c.parse(std::string("[ui]\nx=1\0y\n", 11)).empty());
}

TEST(CoreConfigFile, MissingAndUnreadableFiles) {
    TempDir t("tol-cfg-");
    ConfigFile c;
    std::string e = c.load(t.file("nope.cfg"));
    EXPECT_FALSE(e.empty());
    EXPECT_TRUE(c.last_load_missing());
    EXPECT_TRUE(c.empty());
    // A folder in its place is not "missing" but unreadable.
    fs::create_directory(t.path / "dir.cfg");
    // The same object is used again, so this also shows that the missing flag left by the load
    // before is reset.
    e = c.load(t.file("dir.cfg"));
    EXPECT_FALSE(e.empty());
    EXPECT_FALSE(c.last_load_missing());
    // A broken file names the line.
    ASSERT_EQ(write_file_atomic(t.file("bad.cfg"), "[ui]\nok=1\nbad line\n"), "");
    e = c.load(t.file("bad.cfg"));
    EXPECT_NE(e.find("line 3"), std::string::npos) << e;
    EXPECT_FALSE(c.last_load_missing());
    // Binary garbage does not crash.
    std::string junk;
    // 7919 is odd, so its multiples run through all 256 byte values before they repeat; the 4096
    // bytes hold each value 16 times, NUL included.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919) & 0xFF);
    ASSERT_EQ(write_file_atomic(t.file("junk.cfg"), junk), "");
    EXPECT_FALSE(c.load(t.file("junk.cfg")).empty());
}

TEST(CoreConfigFile, SaveIsAtomicAndCanBeOwnerOnly) {
    TempDir t("tol-cfg-");
    std::string path = t.file("session.cfg");
    ConfigFile c;
    c.set_string("session", "email", "a@b.c");
    // The second argument asks for a file that only its owner may read or write, checked as mode
    // 0600 below.
    ASSERT_EQ(c.save(path, true), "");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string before;
    ASSERT_TRUE(read_file(path, before));
    c.set_string("session", "token", "t");
    // Makes the next write fail. The token was set just before, so if any of the new content had
    // reached the file, the comparison of bytes would show it.
    fail_next_atomic_write_for_test();
    EXPECT_FALSE(c.save(path, true).empty());
    std::string after;
    ASSERT_TRUE(read_file(path, after));
    EXPECT_EQ(after, before);
    // Saving into a missing folder fails cleanly.
    EXPECT_FALSE(c.save(t.file("no/such/dir.cfg")).empty());
    // No temporaries left behind.
    int files = 0;
    for (auto& e : fs::directory_iterator(t.path))
        files += e.is_regular_file();
    // Only session.cfg may remain: a temporary from the forced failure would raise the count.
    EXPECT_EQ(files, 1);
}

TEST(CoreConfigFile, ValueCodec) {
    ConfigFile::Value v;
    EXPECT_TRUE(ConfigFile::decode_value("-5", v));
    EXPECT_EQ(std::get<std::int64_t>(v), -5);
    // The value is about 1e20, while int64 ends near 9.2e18.
    EXPECT_TRUE(ConfigFile::decode_value("99999999999999999999", v)); // too big for int64: a real
    EXPECT_TRUE(std::holds_alternative<double>(v));
    EXPECT_TRUE(ConfigFile::decode_value("-inf", v));
    EXPECT_TRUE(std::isinf(std::get<double>(v)));
    EXPECT_FALSE(ConfigFile::decode_value("", v));
    EXPECT_FALSE(ConfigFile::decode_value("0x10", v));
    EXPECT_EQ(ConfigFile::encode_value(ConfigFile::Value(1.5)), "1.5");
    EXPECT_EQ(ConfigFile::encode_value(ConfigFile::Value(std::int64_t(3))), "3");
    EXPECT_EQ(ConfigFile::encode_value(ConfigFile::Value(3.0)), "3.0");
    // An exponent already marks the text as a real, so no .0 is added as it is for 3.0.
    EXPECT_EQ(ConfigFile::encode_value(ConfigFile::Value(1e21)), "1e+21");
}
