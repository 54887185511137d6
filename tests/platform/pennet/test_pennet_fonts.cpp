#include "pennet/CairoSupplier.hpp"
#include "pennet/CairoSurface.hpp"
#include "pennet/Font.hpp"
#include "pennet/Paint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace pn = qirui::pennet;

namespace {

const pn::FixedFontMetrics kMetrics{6, 9, 3, false};

boost::intrusive_ptr<pn::FontInterface> Fixed(float size = 12) {
    return pn::MakeFixedMetricsFont(kMetrics, u"Fixed", nullptr, size);
}

TEST(PennetFixedFont, WidthIsAdvanceTimesCharacters) {
    const struct {
        std::u16string text;
        float width;
    } cases[] = {
        {u"", 0},
        {u"Hello", 30},
        {u"a b", 18},
        {u"a\nb", 18},                            // every character counts, line feeds included
        {u"\U0001F600x", 12},                     // a surrogate pair is one character
        {std::u16string(1, char16_t(0xD800)), 6}, // a lone surrogate too
    };
    const auto font = Fixed();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(font->MeasureTextWidth(c.text), c.width);
    }
    EXPECT_EQ(font->GetAscent(), 9);
    EXPECT_EQ(font->GetDescent(), 3);
}

TEST(PennetFixedFont, WrappedHeightCountsGreedyLines) {
    const struct {
        std::u16string text;
        float width;
        float height; // lines x 12
    } cases[] = {
        {u"hello world", 30, 24}, // breaks at the space, which is dropped
        {u"hello world", 36, 24},
        {u"hello world", 66, 12}, // fits on one line
        {u"abcdefghij", 24, 36},  // a long word breaks after 4 characters: 4, 4, 2
        {u"a\nb", 100, 24},       // a line feed always breaks
        {u"a\n", 100, 24},        // an empty last line still counts
        {u"", 50, 12},            // an empty text is one line high
        {u"abc", 0, 36},          // no width: one character a line
        {u"ab", std::numeric_limits<float>::quiet_NaN(), 24},
        {u"ab cd", 29, 24}, // 4 characters fit: "ab", "cd"
    };
    const auto font = Fixed();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " at " + std::to_string(c.width));
        EXPECT_EQ(font->MeasureWrappedTextHeight(c.text, c.width), c.height);
    }
}

TEST(PennetFixedFont, ProportionalMetricsScaleWithSize) {
    const auto font = pn::MakeFixedMetricsFont({0.5f, 0.75f, 0.25f, true}, u"Fixed", nullptr, 12);
    EXPECT_EQ(font->MeasureTextWidth(u"abcd"), 24);
    EXPECT_EQ(font->GetAscent(), 9);
    EXPECT_EQ(font->GetDescent(), 3);
}

TEST(PennetFixedFont, KeepsWhatWasAskedFor) {
    const qircore::UString bold = u"Bold";
    const auto font = pn::MakeFixedMetricsFont(kMetrics, u"Tahoma", &bold, 11);
    EXPECT_EQ(font->GetFamily(), u"Tahoma");
    EXPECT_EQ(font->GetStyle(), u"Bold");
    EXPECT_EQ(font->GetSize(), 11);
    EXPECT_EQ(Fixed()->GetStyle(), u"");
}

TEST(PennetFixedFont, RejectsBadSizesAndMetrics) {
    for (float size : {0.0f, -1.0f, 4097.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(Fixed(size), std::invalid_argument);
    }
    EXPECT_NO_THROW(Fixed(4096));
    EXPECT_THROW(pn::MakeFixedMetricsFont({-1, 9, 3}, u"", nullptr, 12), std::invalid_argument);
    EXPECT_THROW(pn::MakeFixedMetricsFont({6, std::numeric_limits<float>::infinity(), 3}, u"", nullptr, 12),
                 std::invalid_argument);
    EXPECT_THROW(pn::CairoSupplier(pn::FixedFontMetrics{6, 9, -3}), std::invalid_argument);
}

TEST(PennetCairoSupplier, FixedMetricsSupplierMakesOnlyFixedFonts) {
    const pn::CairoSupplier supplier(kMetrics);
    ASSERT_TRUE(supplier.GetFixedMetrics().has_value());
    const qircore::UString italic = u"Italic";
    const auto font = supplier.MakeFont(u"DejaVu Sans", &italic, 13);
    EXPECT_EQ(font->MeasureTextWidth(u"abc"), 18);
    EXPECT_EQ(font->GetFamily(), u"DejaVu Sans");
    EXPECT_EQ(font->GetStyle(), u"Italic");
    EXPECT_EQ(font->GetSize(), 13);
}

TEST(PennetCairoSupplier, FontPHoldsWhatTheSupplierMakes) {
    const pn::CairoSupplier supplier(kMetrics);
    pn::FontP font;
    EXPECT_FALSE(font);
    font.Reset(supplier, u"Any", nullptr, 10);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->MeasureTextWidth(u"0000"), 24);
    EXPECT_THROW(font.Reset(supplier, u"Any", nullptr, -2), std::invalid_argument);
    EXPECT_TRUE(font); // a failed reset keeps the font
    font.Reset();
    EXPECT_FALSE(font);
}

// Controls share the fonts of one face: a supplier hands out the font it made before for the same
// family, style (none and the empty style being one) and size, and a new one for any other.
TEST(PennetCairoSupplier, AFaceAskedForAgainIsTheSameFont) {
    const qircore::UString bold = u"Bold";
    const qircore::UString empty;
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed metrics" : "Pango");
        const pn::CairoSupplier fixedSupplier(kMetrics);
        const pn::CairoSupplier pangoSupplier;
        const pn::CairoSupplier& supplier = fixed ? fixedSupplier : pangoSupplier;
        const auto font = supplier.MakeFont(u"DejaVu Sans", nullptr, 12);
        EXPECT_EQ(supplier.MakeFont(u"DejaVu Sans", nullptr, 12), font);
        EXPECT_EQ(supplier.MakeFont(u"DejaVu Sans", &empty, 12), font);
        EXPECT_NE(supplier.MakeFont(u"DejaVu Sans", &bold, 12), font);
        EXPECT_NE(supplier.MakeFont(u"DejaVu Sans", nullptr, 12.5f), font);
        EXPECT_NE(supplier.MakeFont(u"DejaVu Sans Mono", nullptr, 12), font);
        EXPECT_EQ(supplier.MakeFont(u"DejaVu Sans", &bold, 12)->GetStyle(), u"Bold");
        EXPECT_THROW(supplier.MakeFont(u"DejaVu Sans", nullptr, 0), std::invalid_argument);
        EXPECT_THROW(supplier.MakeFont(u"DejaVu Sans", nullptr, std::nanf("")), std::invalid_argument);
    }
}

// Pango figures depend on the installed fonts, so these check relations that hold for any
// version of DejaVu rather than numbers.
TEST(PennetPangoFont, MonospacedAdvancesAreUniform) {
    const pn::CairoSupplier supplier;
    const auto font = supplier.MakeFont(u"DejaVu Sans Mono", nullptr, 12);
    const float w = font->MeasureTextWidth(u"W");
    EXPECT_GT(w, 0);
    EXPECT_NEAR(font->MeasureTextWidth(u"iiii"), 4 * w, 1e-3);
    EXPECT_NEAR(font->MeasureTextWidth(u"WWWW"), 4 * w, 1e-3);
    EXPECT_EQ(font->MeasureTextWidth(u""), 0);
    EXPECT_GT(font->GetAscent(), 0);
    EXPECT_GT(font->GetDescent(), 0);
}

TEST(PennetPangoFont, UnhintedWidthsScaleWithSize) {
    const pn::CairoSupplier supplier;
    const float small = supplier.MakeFont(u"DejaVu Sans", nullptr, 10)->MeasureTextWidth(u"Hello, world");
    const float large = supplier.MakeFont(u"DejaVu Sans", nullptr, 20)->MeasureTextWidth(u"Hello, world");
    EXPECT_NEAR(large, 2 * small, 0.05);
}

TEST(PennetPangoFont, StyleNameSelectsTheFace) {
    const pn::CairoSupplier supplier;
    const qircore::UString bold = u"Bold";
    const qircore::UString empty;
    const float regular = supplier.MakeFont(u"DejaVu Sans", nullptr, 12)->MeasureTextWidth(u"Hello");
    EXPECT_GT(supplier.MakeFont(u"DejaVu Sans", &bold, 12)->MeasureTextWidth(u"Hello"), regular);
    EXPECT_EQ(supplier.MakeFont(u"DejaVu Sans", &empty, 12)->MeasureTextWidth(u"Hello"), regular);
}

TEST(PennetPangoFont, WrappingAddsWholeLines) {
    const pn::CairoSupplier supplier;
    const auto font = supplier.MakeFont(u"DejaVu Sans Mono", nullptr, 12);
    const float line = font->MeasureWrappedTextHeight(u"WWWW", 1000);
    const float narrow = font->MeasureTextWidth(u"WWWW") + 1;
    EXPECT_GT(line, 0);
    EXPECT_NEAR(font->MeasureWrappedTextHeight(u"WWWW WWWW", narrow), 2 * line, 1e-3);
    EXPECT_NEAR(font->MeasureWrappedTextHeight(u"WWWW\nWW", 1000), 2 * line, 1e-3);
}

TEST(PennetPangoFont, TextGoesOnAfterANul) {
    const pn::CairoSupplier supplier;
    const auto font = supplier.MakeFont(u"DejaVu Sans", nullptr, 12);
    EXPECT_GT(font->MeasureTextWidth(std::u16string_view(u"a\0b", 3)), font->MeasureTextWidth(u"ab"));
}

// A font keeps what it has measured and measures with one layout: figures asked for again, and
// one-line widths asked for after wrapped heights of the same text, are those of a font that
// measures each text for the first time.
TEST(PennetPangoFont, KeptMeasuresAreThoseOfAFreshFont) {
    struct Measure {
        std::u16string text;
        float width; // 0: the one-line width; else the wrapped height at this width
    };
    const std::vector<Measure> measures = {
        {u"Hello world, again", 0},
        {u"Hello world, again", 40},
        {u"Hello world, again", 0},
        {u"Hello world, again", 40},
        {u"Hello world, again", 80},
        {std::u16string(u"a\0b", 3), 0},
        {u"ab", 0},
        {u"WWWW WWWW", 30},
        {u"WWWW WWWW", 0},
        {u"", 0},
        {u"", 10},
        {u"WWWW WWWW", 30},
    };
    const pn::CairoSupplier supplier;
    const auto font = supplier.MakeFont(u"DejaVu Sans", nullptr, 12);
    for (std::size_t i = 0; i != measures.size(); ++i) {
        SCOPED_TRACE("measure " + std::to_string(i));
        const Measure& m = measures[i];
        const pn::CairoSupplier freshSupplier;
        const auto fresh = freshSupplier.MakeFont(u"DejaVu Sans", nullptr, 12);
        if (m.width == 0)
            EXPECT_EQ(font->MeasureTextWidth(m.text), fresh->MeasureTextWidth(m.text));
        else
            EXPECT_EQ(font->MeasureWrappedTextHeight(m.text, m.width),
                      fresh->MeasureWrappedTextHeight(m.text, m.width));
    }
}

// Lines are shaped once and drawn again: the pixels are those of a font that draws them first.
TEST(PennetPangoFont, LinesDrawnAgainLookTheSame) {
    const auto draw = [](const pn::FontInterface& font, std::u16string_view text) {
        pn::CairoSurface surface(120, 30);
        surface.FillRect({0, 0, 120, 30}, {1, 1, 1, 1});
        surface.DrawText(text, pn::SolidBrush({0, 0, 0, 1}), font, {4, 20}, pn::kTextAlignmentLeft,
                         pn::kTextTruncationNone, 0);
        std::vector<pn::PixelRGBA8> pixels;
        const auto image = surface.GetImage();
        for (int y = 0; y != 30; ++y)
            for (int x = 0; x != 120; ++x) pixels.push_back(pn::ReadPixel(*image, x, y));
        return pixels;
    };
    const pn::CairoSupplier supplier;
    const auto font = supplier.MakeFont(u"DejaVu Sans", nullptr, 14);
    const auto first = draw(*font, u"Cancel");
    for (const std::u16string_view text : {u"OK", u"Cancel", u"OK"}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        const pn::CairoSupplier freshSupplier;
        EXPECT_EQ(draw(*font, text), draw(*freshSupplier.MakeFont(u"DejaVu Sans", nullptr, 14), text));
    }
    EXPECT_EQ(draw(*font, u"Cancel"), first);
}

TEST(PennetPangoFont, OutlivesItsSupplierAndRejectsBadSizes) {
    boost::intrusive_ptr<pn::FontInterface> font;
    {
        const pn::CairoSupplier supplier;
        font = supplier.MakeFont(u"", nullptr, 12);
        EXPECT_THROW(supplier.MakeFont(u"", nullptr, 0), std::invalid_argument);
    }
    EXPECT_GT(font->MeasureTextWidth(u"still here"), 0);
}

} // namespace
