// JSON: parsing never throws, bad and truncated input, deep nesting, big
// integers, readers with defaults that cut toward zero, deterministic output.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/json.hpp"

using namespace eng;

TEST(CoreJson, ParsesObjectsAndReadsWithDefaults) {
    Json j = json_parse(R"({"a":2,"b":-3.9,"c":true,"s":"x","n":null,"arr":[1,2]})");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(jint(j, "a"), 2);
    EXPECT_EQ(jint(j, "b"), -3); // cut toward zero
    EXPECT_EQ(jint(j, "missing", 7), 7);
    EXPECT_DOUBLE_EQ(jnum(j, "b"), -3.9);
    EXPECT_DOUBLE_EQ(jnum(j, "a"), 2.0);
    EXPECT_TRUE(jbool(j, "c"));
    EXPECT_EQ(jstr(j, "s"), "x");
    EXPECT_EQ(jstr(j, "a", "def"), "def"); // wrong kind gives the default
    EXPECT_EQ(jint(j, "s", 9), 9);
    EXPECT_TRUE(jhas(j, "n"));
    EXPECT_FALSE(jhas(j, "zz"));
    EXPECT_TRUE(jget(j, "zz").is_null());
    EXPECT_TRUE(jget(j, "arr").is_array());
    EXPECT_EQ(as_int(jget(j, "arr")[1]), 2);
    // Readers on non-objects.
    Json arr = json_parse("[1]");
    // Looking up a name in an array must give the default and not throw.
    EXPECT_EQ(jint(arr, "a", 5), 5);
    EXPECT_TRUE(jget(arr, "a").is_null());
    EXPECT_EQ(as_int(Json(2.999)), 2);
    EXPECT_EQ(as_int(Json(-0.5)), 0);
    EXPECT_EQ(as_int(Json(true)), 1);
    EXPECT_TRUE(as_bool(Json(2)));
    // The text is not interpreted: a string is the wrong kind for a bool, so the default is
    // returned.
    EXPECT_FALSE(as_bool(Json("true"), false));
    EXPECT_EQ(as_str(Json(1), "d"), "d");
}

TEST(CoreJson, BadInputIsDiscardedWithAnError) {
    // Next to plain syntax errors this holds input that lenient parsers accept: trailing commas,
    // leading zeros, single quotes, comments, NaN, a second document after the first, and bytes
    // that are not UTF-8.
    const char* bad[] = {
        "",      " ",       "{",        "}",        "[1,",  "{\"a\":}",           "{\"a\" 1}",
        "nul",   "tru",     "01",       "1.",       ".5",   "\"unterminated",     "{\"a\":1,}",
        "[1 2]", "{'a':1}", "NaN",      "Infinity", "\x01", "\"bad \\q escape\"", "\"\xff\xfe\"",
        "[1]]",  "{}{}",    "/* c */ 1"};
    for (const char* b : bad) {
        std::string err;
        Json j = json_parse(b, err);
        EXPECT_TRUE(j.is_discarded()) << "input: " << b;
        EXPECT_FALSE(err.empty()) << "input: " << b;
    }
    // The old text shows that a successful parse clears the error, so callers may reuse one
    // string.
    std::string err = "old";
    Json ok = json_parse(" [1] ", err);
    EXPECT_FALSE(ok.is_discarded());
    EXPECT_TRUE(err.empty());
}

// Cuts the document at every length from 0 to one byte short of the end. The outer brace closes
// only with the last byte, so no prefix is complete, whether the cut falls in an escape, a number
// or a keyword.
TEST(CoreJson, EveryTruncationOfAValidDocumentIsHandled) {
    const std::string doc =
        R"({"name":"h\u00e9ro \"q\"","lvl":12,"pos":[1.5,-2e3,0],"flags":{"a":true,"b":null},"t":"\\"})";
    ASSERT_FALSE(json_parse(doc).is_discarded());
    for (std::size_t n = 0; n < doc.size(); ++n) {
        Json j = json_parse(std::string_view(doc).substr(0, n));
        // A prefix may only parse when it is a complete value itself (never here: it is an object).
        EXPECT_TRUE(j.is_discarded()) << n;
    }
}

TEST(CoreJson, DeepNestingIsRefusedWithoutCrashing) {
    // 65 is one level past the limit, which pins it exactly; 100000 would exhaust the stack of a
    // parser that recursed without a limit.
    for (int depth : {65, 1000, 100000}) {
        std::string s(static_cast<std::size_t>(depth), '[');
        s += std::string(static_cast<std::size_t>(depth), ']');
        std::string err;
        Json j = json_parse(s, err);
        EXPECT_TRUE(j.is_discarded()) << depth;
        // The brackets balance, so the message has to blame the depth and not the syntax.
        EXPECT_NE(err.find("deep"), std::string::npos);
        std::string obj;
        for (int i = 0; i < depth; ++i)
            obj += "{\"a\":";
        obj += "1";
        obj += std::string(static_cast<std::size_t>(depth), '}');
        EXPECT_TRUE(json_parse(obj).is_discarded()) << depth;
        // Unbalanced and truncated deep input too.
        EXPECT_TRUE(json_parse(std::string(static_cast<std::size_t>(depth), '[')).is_discarded());
    }
    // 64 levels are fine, and copy/destroy without trouble.
    std::string ok(64, '[');
    ok += std::string(64, ']');
    Json j = json_parse(ok);
    ASSERT_FALSE(j.is_discarded());
    // Copying and destroying walk the nested value as well, so the depth limit has to suit them
    // and not just the parser.
    Json copy = j;
    EXPECT_EQ(copy, j);
    // Brackets inside strings do not count.
    std::string in_str = "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
    Json s = json_parse(in_str);
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s[0].get<std::string>().size(), 2001u);
}

TEST(CoreJson, BigIntegersAndExtremeNumbers) {
    Json j = json_parse(R"({"max":9223372036854775807,"min":-9223372036854775808,"u":18446744073709551615,
        "huge":123456789012345678901234567890,"neg_huge":-1e300,"tiny":1e-320,"f":1e19,"exp":1E2})");
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(jint(j, "max"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(jint(j, "min"), std::numeric_limits<std::int64_t>::min());
    // This is 2^64 - 1, which a plain cast to int64 would turn into -1.
    EXPECT_EQ(jint(j, "u"), std::numeric_limits<std::int64_t>::max()); // clamped, not wrapped
    // Too long for any 64-bit integer, so it is held as a real. Casting a real outside the int64
    // range is undefined in C++, so the reader has to clamp before it converts.
    EXPECT_EQ(jint(j, "huge"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(jint(j, "neg_huge"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(jint(j, "tiny"), 0);
    EXPECT_EQ(jint(j, "f"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(jint(j, "exp"), 100);
    EXPECT_GT(jnum(j, "huge"), 1.2e29);
    // Out-of-range reals parse as errors rather than infinities.
    EXPECT_TRUE(json_parse("1e400").is_discarded());
}

TEST(CoreJson, OutputIsCompactAndSorted) {
    Json j = Json::object();
    j["b"] = 1;
    j["a"] = Json::array({1, "x", nullptr, true, 2.5});
    j["c"] = Json::object({{"z", 1}, {"y", 2}});
    // Keys come out sorted at each level whatever the order of insertion, so equal values give
    // equal text; array elements keep their order.
    EXPECT_EQ(json_dump(j), R"({"a":[1,"x",null,true,2.5],"b":1,"c":{"y":2,"z":1}})");
    EXPECT_EQ(json_dump(json_parse(json_dump(j))), json_dump(j));
    // Invalid UTF-8 in a string does not throw on output.
    Json bad = std::string("a\xff");
    EXPECT_NO_THROW({
        std::string out = json_dump(bad);
        EXPECT_FALSE(out.empty());
    });
    EXPECT_NE(json_dump_pretty(j).find('\n'), std::string::npos);
    // The .0 keeps a whole real from being read back as an integer.
    EXPECT_EQ(json_dump(Json(1.0)), "1.0");
}

TEST(CoreJson, GarbageBytesNeverCrash) {
    // A fixed start value makes all rounds repeatable, so a failing input comes up again on the
    // next run.
    std::uint32_t x = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        int len = static_cast<int>(x % 40);
        for (int i = 0; i < len; ++i) {
            x = x * 1664525u + 1013904223u;
            // The pool is mostly JSON's own signs, which take the input deeper into the parser
            // than random bytes would; sizeof - 1 leaves out the closing NUL.
            const char pool[] = "{}[]\":,0123456789.eE+-truefalsnl \\u\x80\xff";
            s += pool[(x >> 16) % (sizeof(pool) - 1)];
        }
        // This step is needed for a length of 0: the inner loop would not move x then, and every
        // later round would be empty too.
        x = x * 1664525u + 1013904223u;
        EXPECT_NO_THROW(json_parse(s));
    }
}
