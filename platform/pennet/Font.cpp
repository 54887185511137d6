/*
 * Provides a font in which every character has the same advance and is drawn as a plain box, and a
 * text truncation that works with any font by measuring candidate strings. Both count characters
 * as code points, using CharacterBoundaries to translate between character numbers and UTF-16
 * offsets. Truncation searches for the longest piece that fits, so it relies on widths that do not
 * shrink as text is added.
 */
#include "pennet/Font.hpp"

#include "pennet/Font_impl.hpp"
#include "pennet/Supplier.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qirui::pennet {

namespace detail {

void CheckFontSize(float size) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(size > 0.0f && size <= 4096.0f))
        throw std::invalid_argument("pennet: font size must lie in (0, 4096]");
}

// Returns the offset of each character followed by the text's length, so the count is size() - 1
// and empty text gives just {0}. For 'a', a surrogate pair and 'b' the result is 0, 1, 3, 4. An
// unpaired surrogate counts as one character.
std::vector<std::size_t> CharacterBoundaries(std::u16string_view text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
    }
    starts.push_back(text.size());
    return starts;
}

} // namespace detail

namespace {

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0;
}

class FixedMetricsFont final : public FontInterface, public detail::CairoDrawableFont {
public:
    FixedMetricsFont(const FixedFontMetrics& metrics, std::u16string_view family,
                     const qircore::UString* style, float size)
        : mFamily(family.begin(), family.end()), mStyle(detail::StyleOrEmpty(style)), mSize(size) {
        detail::CheckFontSize(size);
        for (float figure : {metrics.advance, metrics.ascent, metrics.descent})
            if (!std::isfinite(figure) || figure < 0.0f)
                throw std::invalid_argument("pennet: fixed font metrics must be finite and not negative");
        // With proportional metrics an advance of 0.5 at size 12 becomes 6; otherwise the figures
        // are taken as they are, whatever the size.
        const float scale = metrics.proportionalToSize ? size : 1.0f;
        mAdvance = metrics.advance * scale;
        mAscent = metrics.ascent * scale;
        mDescent = metrics.descent * scale;
    }

    const qircore::UString& GetFamily() const override { return mFamily; }
    const qircore::UString& GetStyle() const override { return mStyle; }
    float GetSize() const override { return mSize; }
    float GetAscent() const override { return mAscent; }
    float GetDescent() const override { return mDescent; }

    float MeasureTextWidth(std::u16string_view text) const override {
        return static_cast<float>(detail::CharacterBoundaries(text).size() - 1) * mAdvance;
    }

    // Splits at newlines and wraps each paragraph separately. Empty paragraphs still take a line,
    // so empty text is one line high and "a\n" two.
    float MeasureWrappedTextHeight(std::u16string_view text, float width) const override {
        std::size_t lines = 0;
        std::size_t paragraphStart = 0;
        for (;;) {
            // find returns npos when no newline is left; min turns that into the end of the text,
            // which also ends the loop.
            const std::size_t end = std::min(text.find(u'\n', paragraphStart), text.size());
            lines += LinesOfParagraph(text.substr(paragraphStart, end - paragraphStart), width);
            if (end == text.size()) break;
            paragraphStart = end + 1;
        }
        return static_cast<float>(lines) * (mAscent + mDescent);
    }

    // Adds one box per visible character, reaching from the baseline up to the ascent, and fills
    // them together with the source the caller has set. Blanks draw nothing but keep their
    // advance.
    void DrawLine(cairo_t* cr, std::u16string_view text, PointF origin, cairo_antialias_t) const override {
        if (mAscent <= 0.0f) return;
        // Leaves a gap between neighbouring boxes: an advance of 8 gives a box 6 wide. Below 3 the
        // inset is dropped, since it would leave less than one pixel or nothing.
        const double inset = mAdvance >= 3.0f ? 1.0 : 0.0;
        const std::vector<std::size_t> starts = detail::CharacterBoundaries(text);
        cairo_new_path(cr);
        for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
            if (IsBlank(text[starts[i]])) continue;
            const double x = origin.x + static_cast<double>(i) * mAdvance + inset;
            const double w = mAdvance - 2.0 * inset;
            if (w > 0.0) cairo_rectangle(cr, x, origin.y - mAscent, w, mAscent);
        }
        cairo_fill(cr);
    }

private:
    // Greedy filling: break after the last space that lets the line fit, else after as many
    // characters as fit; at least one character a line.
    std::size_t LinesOfParagraph(std::u16string_view paragraph, float width) const {
        const std::vector<std::size_t> starts = detail::CharacterBoundaries(paragraph);
        const std::size_t count = starts.size() - 1;
        if (count == 0) return 1;
        std::size_t fit = count;
        // With no advance any number of characters fits, and the division below must be avoided.
        if (mAdvance > 0.0f) {
            // A NaN width fails the comparison and counts as 0, as negative widths do.
            const float w = width > 0.0f ? width : 0.0f;
            const double perLine = std::floor(static_cast<double>(w) / mAdvance);
            // The limits are applied while the value is still a double, because converting an
            // infinite or huge one to size_t is undefined. The minimum of 1 guarantees that the
            // loop below advances.
            fit = perLine < 1.0
                      ? 1
                      : (perLine >= static_cast<double>(count) ? count : static_cast<std::size_t>(perLine));
        }
        std::size_t lines = 0;
        std::size_t pos = 0;
        while (pos < count) {
            ++lines;
            if (count - pos <= fit) break;
            std::size_t breakAt = 0; // index of the space to break at, 0 for none
            // Starts at the first character past the line, because a space there lets the full
            // line stand. The index is valid since more than `fit` characters remain. For "ab cd"
            // with fit 2, the space at 2 is found, the next line starts at 3, and the result is 2
            // lines.
            for (std::size_t i = pos + fit; i > pos; --i)
                if (paragraph[starts[i]] == u' ') {
                    breakAt = i;
                    break;
                }
            // 0 can stand for no space because the search stays above pos. The space itself is
            // swallowed by the break.
            pos = breakAt ? breakAt + 1 : pos + fit;
        }
        return lines;
    }

    qircore::UString mFamily;
    qircore::UString mStyle;
    float mSize;
    float mAdvance = 0;
    float mAscent = 0;
    float mDescent = 0;
};

const std::u16string_view kEllipsis = u"\u2026";

} // namespace

FontInterface::~FontInterface() = default;

boost::intrusive_ptr<FontInterface> MakeFixedMetricsFont(const FixedFontMetrics& metrics,
                                                         std::u16string_view family,
                                                         const qircore::UString* style, float size) {
    return new FixedMetricsFont(metrics, family, style, size);
}

qircore::UString TruncateText(const FontInterface& font, std::u16string_view text, float maxWidth,
                              TextTruncation mode) {
    if (mode < kTextTruncationNone || mode > kTextTruncationPathEllipsis)
        throw std::invalid_argument("pennet: unknown text truncation");
    if (mode == kTextTruncationNone) return qircore::UString(text);
    // NaN would make every comparison with the width false; as 0 it behaves like no room at all.
    if (std::isnan(maxWidth)) maxWidth = 0.0f;
    if (font.MeasureTextWidth(text) <= maxWidth) return qircore::UString(text);

    const std::vector<std::size_t> starts = detail::CharacterBoundaries(text);
    const std::size_t count = starts.size() - 1;
    // Largest k in 0..limit for which fits(k) holds, widths taken as growing with k.
    auto largest = [](std::size_t limit, auto fits) -> std::ptrdiff_t {
        // -1 tells the caller that not even the shortest form fits, and the result is then an
        // empty string.
        if (!fits(0)) return -1;
        std::size_t lo = 0, hi = limit;
        while (lo < hi) {
            // Rounds up so that the range shrinks each time: with lo 3 and hi 4, rounding down
            // would test 3 for ever.
            const std::size_t mid = lo + (hi - lo + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        return static_cast<std::ptrdiff_t>(lo);
    };
    // Cuts the head at a character boundary, so a surrogate pair is never split.
    auto compose = [&](std::size_t headChars, std::u16string_view middle, std::u16string_view tail) {
        qircore::UString s(text.substr(0, starts[headChars]));
        s.append(middle);
        s.append(tail);
        return s;
    };

    switch (mode) {
    case kTextTruncationEnd: {
        const auto k = largest(
            count, [&](std::size_t n) { return font.MeasureTextWidth(compose(n, {}, {})) <= maxWidth; });
        return k < 0 ? qircore::UString() : compose(static_cast<std::size_t>(k), {}, {});
    }
    case kTextTruncationPathEllipsis: {
        const std::size_t sep = text.find_last_of(u"/\\");
        if (sep != std::u16string_view::npos) {
            // The tail keeps its separator and the head is shortened in front of it, so
            // "dir/file.txt" may become "d…/file.txt".
            const std::u16string_view tail = text.substr(sep);
            std::size_t headLimit = 0;
            while (starts[headLimit] < sep) ++headLimit;
            // headLimit is the number of characters before the separator, so head and tail cannot
            // overlap.
            const auto k = largest(headLimit, [&](std::size_t n) {
                return font.MeasureTextWidth(compose(n, kEllipsis, tail)) <= maxWidth;
            });
            if (k >= 0) return compose(static_cast<std::size_t>(k), kEllipsis, tail);
            // Not even the whole tail fits: keep as much of its end as fits.
            const std::vector<std::size_t> tailStarts = detail::CharacterBoundaries(tail);
            const std::size_t tailCount = tailStarts.size() - 1;
            auto withTailEnd = [&](std::size_t n) {
                qircore::UString s(kEllipsis);
                // For n = 0 the offset is the tail's length, which leaves the ellipsis alone.
                s.append(tail.substr(tailStarts[tailCount - n]));
                return s;
            };
            const auto t = largest(
                tailCount, [&](std::size_t n) { return font.MeasureTextWidth(withTailEnd(n)) <= maxWidth; });
            return t < 0 ? qircore::UString() : withTailEnd(static_cast<std::size_t>(t));
        }
        // Without a separator there is no last path part to keep, so the text is cut at its end.
        [[fallthrough]];
    }
    default: { // kTextTruncationEndEllipsis
        const auto k = largest(count, [&](std::size_t n) {
            return font.MeasureTextWidth(compose(n, kEllipsis, {})) <= maxWidth;
        });
        return k < 0 ? qircore::UString() : compose(static_cast<std::size_t>(k), kEllipsis, {});
    }
    }
}

void FontP::Reset(const SupplierInterface& supplier, std::u16string_view family,
                  const qircore::UString* style, float size) {
    // The held font is replaced only once MakeFont has returned, so the old one stays if it
    // throws.
    mFont = supplier.MakeFont(family, style, size);
}

} // namespace qirui::pennet
