/*
 * Checks how TruncateText shortens a string to a maximum width in each truncation mode. The font
 * has fixed metrics, 6 units for each character and for the ellipsis, so every expected result can
 * be worked out by division.
 */
#include "pennet/Font.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace pn = qirui::pennet;

namespace {

TEST(PennetTruncation, ShortensToTheMaximumWidth) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // End keeps whole characters: 30 / 6 gives five, and 29 gives four. With an ellipsis, its 6
    // units come out of the same width, so 30 leaves four letters, and below 6 nothing is shown.
    // The path mode keeps the last separator and file name: 72 holds 12 characters, "di", the
    // ellipsis and the 9 of "/file.txt". At 42 even the name is cut from its left. A surrogate
    // pair counts as one character of 6 units.
    const struct {
        std::u16string text;
        pn::TextTruncation mode;
        float maxWidth;
        std::u16string expected;
    } cases[] = {
        {u"abcdefgh", pn::kTextTruncationNone, 10, u"abcdefgh"},
        {u"abcdefgh", pn::kTextTruncationEnd, 48, u"abcdefgh"}, // fits exactly
        {u"abcdefgh", pn::kTextTruncationEnd, 30, u"abcde"},
        {u"abcdefgh", pn::kTextTruncationEnd, 29, u"abcd"},
        {u"abcdefgh", pn::kTextTruncationEnd, 0, u""},
        {u"abcdefgh", pn::kTextTruncationEnd, nan, u""},
        {u"abcdefgh", pn::kTextTruncationEndEllipsis, 30, u"abcd\u2026"},
        {u"abcdefgh", pn::kTextTruncationEndEllipsis, 6, u"\u2026"},
        {u"abcdefgh", pn::kTextTruncationEndEllipsis, 5, u""},
        {u"abcdefgh", pn::kTextTruncationEndEllipsis, -18, u""},
        {u"dir/sub/file.txt", pn::kTextTruncationPathEllipsis, 72, u"di\u2026/file.txt"},
        {u"dir/sub/file.txt", pn::kTextTruncationPathEllipsis, 60, u"\u2026/file.txt"},
        {u"dir/sub/file.txt", pn::kTextTruncationPathEllipsis, 42, u"\u2026le.txt"},
        {u"dir\\file.txt", pn::kTextTruncationPathEllipsis, 60, u"\u2026\\file.txt"},
        {u"abcdefgh", pn::kTextTruncationPathEllipsis, 30, u"abcd\u2026"}, // no separator: end ellipsis
        {u"ab\U0001F600cd", pn::kTextTruncationEnd, 18, u"ab\U0001F600"},  // never inside a pair
        {u"ab\U0001F600cd", pn::kTextTruncationEnd, 17, u"ab"},
    };
    const auto font = pn::MakeFixedMetricsFont({6, 9, 3}, u"Fixed", nullptr, 12);
    for (const auto& c : cases) {
        // Each UTF-16 unit is narrowed to a char, which is enough for a label in failure messages.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " mode " + std::to_string(c.mode) + " max " +
                     std::to_string(c.maxWidth));
        const qircore::UString shown = pn::TruncateText(*font, c.text, c.maxWidth, c.mode);
        EXPECT_EQ(std::u16string(shown.begin(), shown.end()), c.expected);
    }
}

TEST(PennetTruncation, RejectsUnknownModes) {
    const auto font = pn::MakeFixedMetricsFont({6, 9, 3}, u"Fixed", nullptr, 12);
    // An unknown mode is an error and does not fall back to showing the full text.
    EXPECT_THROW(pn::TruncateText(*font, u"abc", 1, static_cast<pn::TextTruncation>(7)),
                 std::invalid_argument);
}

} // namespace
