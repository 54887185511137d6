#pragma once

// Fonts: metrics and text measuring, the fixed-metrics font for tests, and text truncation.

#include "pennet/Types.hpp"

#include "qircore/RefCounted.hpp"
#include "qircore/UString.hpp"

#include <boost/intrusive_ptr.hpp>

#include <string_view>
#include <utility>

namespace qirui::pennet {

class SupplierInterface;

/// A font made by a draw supplier. Sizes, metrics and widths are in pixels. Texts are UTF-16; a
/// lone surrogate counts as one character. Counted by intrusive_ptr; a font outlives the
/// supplier that made it.
class FontInterface : public qircore::RefCountedObject {
public:
    ~FontInterface() override;

    /// The family, style and size the font was asked for (the style is empty for none).
    virtual const qircore::UString& GetFamily() const = 0;
    virtual const qircore::UString& GetStyle() const = 0;
    virtual float GetSize() const = 0;
    /// Extent above the baseline.
    virtual float GetAscent() const = 0;
    /// Extent below the baseline (a positive number).
    virtual float GetDescent() const = 0;
    /// Width of `text` drawn as one line.
    virtual float MeasureTextWidth(std::u16string_view text) const = 0;
    /// Height of `text` broken into lines no wider than `width` (at word boundaries where it
    /// can, inside words where it must, at least one character a line; at every '\n'). An empty
    /// text is one line high. A width that is not positive puts every character on a line.
    virtual float MeasureWrappedTextHeight(std::u16string_view text, float width) const = 0;

protected:
    FontInterface() = default;
};

/// Metrics of the fixed-metrics font.
struct FixedFontMetrics {
    float advance = 6; ///< width of every character
    float ascent = 9;  ///< extent above the baseline
    float descent = 3; ///< extent below the baseline
    /// When set, the three figures above are per pixel of font size (a 10-pixel font with
    /// advance 0.5 is 5 pixels a character); otherwise every size has them as they stand.
    bool proportionalToSize = false;
};

/// A font whose figures depend on nothing but `metrics`: a text is (number of characters) x
/// advance wide, every character included; a line is ascent + descent high; wrapping breaks
/// after the last space (U+0020) that lets a line fit, dropping that space, and inside a word
/// after as many characters as fit. Surfaces draw each character that is not a space, tab, line
/// feed, carriage return or no-break space as a box: its cell without a 1-pixel margin left
/// and right (no margin when the advance is below 3), from the baseline up by the ascent.
/// Throws std::invalid_argument for a figure that is negative or not finite, and for a size
/// outside (0, 4096].
boost::intrusive_ptr<FontInterface> MakeFixedMetricsFont(const FixedFontMetrics& metrics,
                                                         std::u16string_view family,
                                                         const qircore::UString* style, float size);

/// `text` shortened as `mode` says so that `font` measures it no wider than `maxWidth`; the
/// text itself when it fits or the mode is `kTextTruncationNone`. Cuts fall between
/// characters, never inside a surrogate pair. When not even "…" fits, the result is empty (for
/// `kTextTruncationEnd`, as many characters as fit). A `maxWidth` that is NaN counts as 0. Throws
/// std::invalid_argument for a mode that is not a `TextTruncation`.
qircore::UString TruncateText(const FontInterface& font, std::u16string_view text, float maxWidth,
                              TextTruncation mode);

/// A counted reference to a font, possibly empty.
class FontP {
public:
    FontP() = default;
    explicit FontP(boost::intrusive_ptr<FontInterface> font) noexcept : mFont(std::move(font)) {}

    void Reset() noexcept { mFont.reset(); }
    void Reset(boost::intrusive_ptr<FontInterface> font) noexcept { mFont = std::move(font); }
    /// Holds the font that `supplier` makes (`SupplierInterface::MakeFont`); throws what that
    /// throws, and then keeps the font it held.
    void Reset(const SupplierInterface& supplier, std::u16string_view family, const qircore::UString* style,
               float size);

    FontInterface* get() const noexcept { return mFont.get(); }
    FontInterface* operator->() const noexcept { return mFont.get(); }
    FontInterface& operator*() const noexcept { return *mFont; }
    explicit operator bool() const noexcept { return static_cast<bool>(mFont); }

private:
    boost::intrusive_ptr<FontInterface> mFont;
};

} // namespace qirui::pennet
