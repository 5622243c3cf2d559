// RichTextLabel markup parsing, wrapping and link clicks.
#include "ui_fixture.hpp"

using namespace eng;

// Exercises RichTextLabel from markup string to spans, links, wrapped lines and scroll offset. The
// parsing tests read the result straight after set_text(), while the tests that click or measure
// run layout() first, because their answers depend on the rectangle the label was given. The link
// test also replaces the handler that UrlOpener shares between all callers, and has to take it out
// again before it ends.
TEST_F(UiTest, RichTextMarkupParsesIntoRuns) {
    struct Case {
        const char* markup;
        const char* plain;
        // Number of differently styled runs. "[color=#ff0000]red[/color] rest" gives 2, the
        // coloured "red" and the plain " rest"; a tag that is unknown, unfinished or has a bad
        // colour stays in the text and starts no run.
        int spans;
    };
    const Case cases[] = {
        {"plain text", "plain text", 1},
        {"[color=#ff0000]red[/color] rest", "red rest", 2},
        {"a [lb]b] c", "a [b] c", 1},
        {"[lb]color=#fff[rb]x", "[color=#fff]x", 1},
        {"[unknown]x[/unknown]", "[unknown]x[/unknown]", 1},
        {"[b]bold[/b][u]under[/u]", "boldunder", 2},
        {"[color=#00ff00]open to the end", "open to the end", 1},
        {"[url=p:7]Hero[/url] waves", "Hero waves", 2},
        {"unfinished [tag", "unfinished [tag", 1},
        {"[color=notacolour]x", "[color=notacolour]x", 1},
    };
    auto* rt = root->add<RichTextLabel>();
    for (const Case& c : cases) {
        rt->set_text(c.markup);
        EXPECT_EQ(rt->get_parsed_text(), c.plain) << c.markup;
        EXPECT_EQ(int(rt->spans().size()), c.spans) << c.markup;
    }
    rt->set_text("[color=#ff0000]r[/color]");
    ASSERT_TRUE(rt->spans()[0].has_color);
    EXPECT_TRUE(rt->spans()[0].color.is_equal_approx(Color(1, 0, 0, 1)));
    EXPECT_EQ(RichTextLabel::escape("[b]"), "[lb]b]");
    // Round trip: once escaped, the brackets come back as plain characters and switch no style on,
    // so the first span is not bold.
    rt->set_text(RichTextLabel::escape("[b]not bold[/b]"));
    EXPECT_EQ(rt->get_parsed_text(), "[b]not bold[/b]");
    EXPECT_FALSE(rt->spans()[0].bold);
}

TEST_F(UiTest, RichTextLinksCarryPayloadsAndEmitWhenClicked) {
    auto* rt = root->add<RichTextLabel>();
    rt->set_rect(Rect2(0, 0, 400, 60));
    rt->set_text("[url=party:42]Join[/url] or [url]https://example.invalid/x[/url]");
    ASSERT_EQ(rt->links().size(), 2u);
    EXPECT_EQ(rt->links()[0], "party:42");
    EXPECT_EQ(rt->links()[1], "https://example.invalid/x");
    std::string clicked;
    rt->meta_clicked.connect([&](const std::string& p) { clicked = p; });
    std::vector<std::string> opened;
    UrlOpener::set_handler([&](const std::string& u) {
        opened.push_back(u);
        return std::string();
    });
    layout();
    click({3, 5});
    EXPECT_EQ(clicked, "party:42");
    EXPECT_TRUE(opened.empty()); // links open nothing unless asked to
    rt->set_open_web_links(true);
    click({3, 5});
    EXPECT_TRUE(opened.empty()); // not a web address: refused
    // The second link ends the text, so a point 5 units inside the right end of the content lands
    // on it whatever the font's widths, as long as everything fits on one line of the 400-unit
    // label.
    float far = rt->get_content_width() - 5;
    click({far, 5});
    EXPECT_EQ(clicked, "https://example.invalid/x");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/x"}));
    // The handler holds a reference to the local vector, so it must not outlive this test.
    UrlOpener::set_handler(nullptr);
    // open() answers with a string, and a non-empty one here means that the address was refused.
    EXPECT_FALSE(UrlOpener::open("file:///etc/passwd").empty());
    EXPECT_FALSE(UrlOpener::open("javascript:alert(1)").empty());
}

TEST_F(UiTest, RichTextWrapsAtWordsAndFitsItsHeight) {
    auto* box = root->add<VBoxContainer>();
    auto* rt = box->add<RichTextLabel>();
    rt->set_fit_content(true);
    // Only the width is given. The height of 0 leaves the label's height to set_fit_content(),
    // which is checked below against the wrapped text.
    box->set_size({120, 0});
    rt->set_text("[color=#ffcc00]System:[/color] the arena opens in five minutes, bring potions");
    layout();
    EXPECT_GT(rt->get_line_count(), 2);
    EXPECT_FLOAT_EQ(rt->size().y, std::ceil(rt->get_content_height()));
    EXPECT_LE(rt->get_content_width(), 120.0f);
    int lines = rt->get_line_count();
    // The leading newline starts the new line, and "second line" is short enough not to wrap at
    // 120 units, so the count grows by exactly one.
    rt->append_text("\nsecond line");
    layout();
    EXPECT_EQ(rt->get_line_count(), lines + 1);
}

TEST_F(UiTest, RichTextLogFollowsTheNewestLine) {
    auto* rt = root->add<RichTextLabel>();
    rt->set_rect(Rect2(0, 0, 200, 60));
    rt->set_scroll_active(true);
    rt->set_scroll_following(true);
    for (int i = 0; i < 30; ++i) rt->append_text("line\n");
    layout();
    ASSERT_TRUE(rt->v_scroll_bar()->is_visible());
    // Following the end means that the last 60 units of the content are in view, so the offset is
    // the content height less the height of the label.
    EXPECT_NEAR(rt->scroll_offset(), rt->get_content_height() - 60.0f, 1.0f);
}
