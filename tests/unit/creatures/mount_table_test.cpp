/*
 * Checks how MountView reads its table and the short mount tokens, using small files written by
 * each test. A token is an index into the mount list, with a trailing "c" while casting, and is
 * resolved to an id; definition, colour and icon are then looked up by that id. A table that was
 * read successfully stays in the cache, whereas a missing or broken one is tried again on the next
 * call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "creatures/mount_view.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/io/image.hpp"
#include "table_fixture.hpp"

namespace tol {
namespace {

using State = MountView::State;

class MountTable : public testing::TableFixture {
  protected:
    // Three entries at the indexes 0 to 2, where 0 and 2 share the id "bike". Only the first has a
    // puff and an icon, and only the last has a name, so a test can tell which entry it was given.
    void three_mounts() {
        json(MountView::FILE_PATH, {{"rules", {{"cast", 1.5}}},
                                    {"mounts",
                                     {{{"id", "bike"}, {"puff", "#ff0000"}, {"icon", "art/bike.png"}},
                                      {{"id", "ship"}, {"kind", "ship"}},
                                      {{"id", "bike"}, {"name", "second bike"}}}}});
    }
};

TEST_F(MountTable, TokensGiveMountAndState) {
    three_mounts();
    struct Case {
        const char* token;
        const char* id;
        State state;
    };
    // The index must be plain digits within the list, followed by at most one "c". "2c" is index
    // 2, the second "bike", while casting; "3" is one past the end. Signs, spaces, decimals and a
    // number too large for an integer give no mount instead of a nearby one.
    const Case cases[] = {
        {"", "", State::NONE},
        {"0", "bike", State::RIDING},
        {"0c", "bike", State::CASTING},
        {"1", "ship", State::RIDING},
        {"2c", "bike", State::CASTING},
        {"c", "", State::NONE},
        {"x", "", State::NONE},
        {"-1", "", State::NONE},
        {"2cc", "", State::NONE},
        {"3", "", State::NONE},
        {"3c", "", State::NONE},
        {"+1", "", State::NONE},
        {" 1", "", State::NONE},
        {"1.0", "", State::NONE},
        {"99999999999999999999", "", State::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        auto [id, state] = MountView::parse_mt(std::string_view(c.token));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(state, c.state);
    }
    // The look record's text, as the online world holds it.
    EXPECT_EQ(MountView::parse_mt(std::string("1c")), std::make_pair(std::string("ship"), State::CASTING));
}

TEST_F(MountTable, LookupsTakeTheFirstEntryAndFallBack) {
    three_mounts();
    // Only the second "bike" has a name, so its absence shows which entry was returned.
    EXPECT_FALSE(eng::jhas(MountView::def("bike"), "name")); // the first of the two "bike" entries
    EXPECT_TRUE(MountView::def("none").empty());
    EXPECT_EQ(eng::jnum(MountView::rules(), "cast"), 1.5);
    EXPECT_EQ(MountView::list().size(), 3u);
    EXPECT_EQ(MountView::color("bike"), eng::Color(1, 0, 0, 1));
    EXPECT_EQ(MountView::color("ship"), eng::Color::from_hex("#7ef9ff"));
    EXPECT_EQ(MountView::color("none"), eng::Color::from_hex("#7ef9ff"));

    // Asked before the file exists on purpose: the same call succeeds further down, which shows
    // that a failed lookup is not remembered.
    EXPECT_EQ(MountView::icon("bike"), nullptr); // named but not packaged
    EXPECT_EQ(MountView::icon("ship"), nullptr); // names none
    std::filesystem::create_directories(dir.path / "art");
    // save_png() returns an error text, which is empty on success.
    ASSERT_EQ(eng::save_png(dir.file("art/bike.png"), eng::Image(4, 4)), "");
    auto tex = MountView::icon("bike");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 4);
}

TEST_F(MountTable, MissingOrBrokenFileIsEmptyAndReadAgain) {
    EXPECT_TRUE(MountView::data().empty());
    EXPECT_TRUE(MountView::list().empty());
    EXPECT_TRUE(MountView::rules().empty());
    EXPECT_EQ(MountView::parse_mt(std::string_view("0")).second, State::NONE);

    // Valid JSON, but with an array at the top where an object is needed; the next file is cut off
    // in the middle. Both count as an empty table and neither may block the good file that
    // follows.
    file(MountView::FILE_PATH, "[1, 2]");
    EXPECT_TRUE(MountView::data().empty());
    file(MountView::FILE_PATH, "{\"mounts\": [");
    EXPECT_TRUE(MountView::data().empty());

    three_mounts();
    EXPECT_EQ(MountView::list().size(), 3u);
    // Once read it is kept: later changes to the file wait for the next run.
    file(MountView::FILE_PATH, "{}");
    EXPECT_EQ(MountView::list().size(), 3u);
}

} // namespace
} // namespace tol
