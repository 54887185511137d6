/*
 * Gives controls their shared text and picture work: choosing colours and fonts, measuring,
 * breaking and drawing text, and fetching, scaling and drawing images. For text, a supplier yields
 * a font, the font's widths decide the line breaks, and each line is drawn at a baseline with an
 * optional mnemonic underline. For pictures, UI_DrawPictureChoice derives a control state, asks
 * the supply function for the matching image and has DrawImage fit and centre it. The free
 * functions keep no state of their own; UI_PictureSupport holds the supply function and the last
 * scaled image.
 */
#include "qirui/UI_ControlParts.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Supplier.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qirui::ui {

pennet::ColorRGBA UI_GetControlTextColor(const UI_Node& node) {
    return node.GetColor(node.UI_IsEnabled() ? kControlTextColorID : kControlDisabledTextColorID);
}

// Rounds up so that a fractional width still fits: 12.1 becomes 13. The limits are tested before
// the cast because converting an out-of-range double to an integer is undefined; NaN counts as 0.
std::int32_t UI_CeilLength(double value) noexcept {
    if (std::isnan(value)) return 0;
    const double c = std::ceil(value);
    if (c >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (c <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(c);
}

// Lets a node that has no draw supplier of its own still be measured, with the manager's default
// one.
const pennet::SupplierInterface& UI_GetMeasuringSupplier(const UI_Node& node) {
    if (const pennet::SupplierInterface* own = node.UI_GetDrawSupplier()) return *own;
    return *UI_NodeManager::Get()->GetDefaultDrawSupplier();
}

pennet::FontP UI_MakeFont(const pennet::SupplierInterface& supplier, const UString& family,
                          const UString& style, float size) {
    pennet::FontP font;
    // An empty style name is passed as null, meaning that no style is named.
    font.Reset(supplier, family, style.empty() ? nullptr : &style, size);
    return font;
}

pennet::FontP UI_MakeControlFont(const pennet::SupplierInterface& supplier, const UI_TextControlBase& text) {
    return UI_MakeFont(supplier, text.GetFontName(), text.GetFontStyleName(), text.GetFontSize());
}

double UI_MeasureZeros(const pennet::FontInterface& font, std::int64_t count) {
    if (count <= 0) return 0;
    // Up to the limit the real string is measured; beyond it one zero's width is multiplied, so a
    // huge count builds no huge string.
    if (count <= kMaxMeasuredZeros)
        return font.MeasureTextWidth(UString(static_cast<std::size_t>(count), u'0'));
    return static_cast<double>(font.MeasureTextWidth(u"0")) * static_cast<double>(count);
}

// Adds in 64 bits and clamps the sum, so 2147483647 plus 10 stays 2147483647. The arguments
// themselves must be small enough for their 64-bit sum not to overflow.
std::int32_t UI_AddLengths(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t sum = a + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

float UI_GetLineHeight(const pennet::FontInterface& font) {
    return font.GetAscent() + font.GetDescent();
}

namespace {

// Start of every character (a surrogate pair is one), then the text's size.
std::vector<std::size_t> Boundaries(std::u16string_view text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
    }
    // The closing entry gives the last character an end: "a", a surrogate pair and "b" yield 0, 1,
    // 3, 4. A lone surrogate counts as a character.
    starts.push_back(text.size());
    return starts;
}

// Breaks greedily: each round finds the longest run that fits, then goes back to its last space if
// there is one. Positions here are character indexes into `starts`, not code units, so a surrogate
// pair is never split.
void BreakParagraph(const pennet::FontInterface& font, std::u16string_view paragraph, float width,
                    std::vector<UString>& lines) {
    const std::vector<std::size_t> starts = Boundaries(paragraph);
    const std::size_t count = starts.size() - 1;
    // An empty paragraph still gives a line, which keeps blank lines in the text.
    if (count == 0) {
        lines.emplace_back();
        return;
    }
    const auto slice = [&](std::size_t from, std::size_t to) {
        return paragraph.substr(starts[from], starts[to] - starts[from]);
    };
    std::size_t pos = 0;
    while (pos < count) {
        // The most characters from pos that fit, at least one.
        // Widths grow with the characters taken: search for the last count that fits.
        std::size_t fit = 1;
        // With a width of 0 or less the fit stays at one character, so the loop still moves on.
        if (width > 0) {
            std::size_t high = count - pos;
            while (fit < high) {
                // Rounds up: with fit 3 and high 4 the middle is 4. Rounding down would give 3
                // again and never end.
                const std::size_t middle = fit + (high - fit + 1) / 2;
                if (font.MeasureTextWidth(slice(pos, pos + middle)) <= width)
                    fit = middle;
                else
                    high = middle - 1;
            }
        }
        if (count - pos <= fit) {
            lines.emplace_back(slice(pos, count));
            break;
        }
        std::size_t breakAt = 0; // the space to break at; 0 for none
        // Starts one character past the fit, since a space there takes no room: "ab cd" with room
        // for two characters breaks into "ab" and "cd". Stopping above `pos` keeps the line from
        // being empty and lets 0 stand for no space found.
        for (std::size_t i = pos + fit; i > pos; --i)
            if (paragraph[starts[i]] == u' ') {
                breakAt = i;
                break;
            }
        if (breakAt) {
            lines.emplace_back(slice(pos, breakAt));
            // The space broken at belongs to neither line.
            pos = breakAt + 1;
        } else {
            lines.emplace_back(slice(pos, pos + fit));
            pos += fit;
        }
    }
}

} // namespace

std::vector<UString> UI_BreakTextIntoLines(const pennet::FontInterface& font, std::u16string_view text,
                                           float width) {
    std::vector<UString> lines;
    std::size_t start = 0;
    for (;;) {
        // Without a further newline `find` gives npos, which the minimum turns into the text's
        // end. A text ending in a newline therefore gets a final empty line.
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        BreakParagraph(font, text.substr(start, end - start), width, lines);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

void UI_DrawTextLine(pennet::Pennet& drawing, const pennet::FontInterface& font, std::u16string_view text,
                     const RectT<float>& rect, float baseline, std::int32_t alignment,
                     std::int32_t truncation, const pennet::ColorRGBA& color, std::int32_t mnemonicLocation) {
    if (text.empty()) return;
    const auto [align, at] = UI_GetPennetTextAlignment(alignment, rect, PointT<float>{rect.x, baseline});
    // A number outside the known modes means no truncation.
    const auto mode = static_cast<pennet::TextTruncation>(
        truncation >= pennet::kTextTruncationNone && truncation <= pennet::kTextTruncationPathEllipsis
            ? truncation
            : pennet::kTextTruncationNone);
    const pennet::SolidBrush brush(color);
    drawing.GetSurface().DrawText(text, brush, font, at, align, mode, rect.width);

    if (mnemonicLocation < 0 || static_cast<std::size_t>(mnemonicLocation) >= text.size() ||
        !UI_NodeManager::AreMnemonicsEnabled())
        return;
    // Once the text is shortened, the mnemonic's character may have moved or gone, so the
    // underline is left out.
    if (pennet::TruncateText(font, text, rect.width, mode) != text) return;
    const float whole = font.MeasureTextWidth(text);
    float left = at.x;
    // `at` is the anchor of the alignment, and the underline needs the left edge: text 40 wide
    // centred at 100 starts at 80.
    if (align == pennet::kTextAlignmentCenter) left -= whole / 2;
    if (align == pennet::kTextAlignmentRight) left -= whole;
    const auto location = static_cast<std::size_t>(mnemonicLocation);
    // A character written as a surrogate pair is underlined over both code units.
    const std::size_t length = (text[location] >= 0xD800 && text[location] <= 0xDBFF) ? 2 : 1;
    const float x = left + font.MeasureTextWidth(text.substr(0, location));
    const float w = font.MeasureTextWidth(text.substr(location, length));
    drawing.GetSurface().FillRect({x, baseline + 1, w, 1}, color);
}

void UI_ReportHover(UI_ControlView& control, const MouseEvent& event) {
    if (event.IsAction(kMouseActionExit)) {
        // Leaving the control for one of its own descendants is no exit, as the pointer is still
        // inside it. Without a manager or a node under the pointer the exit is reported.
        const UI_NodeManager* manager = UI_NodeManager::Get(true);
        const UI_Node* over = manager ? manager->GetMouseOverNode() : nullptr;
        if (over && over->UI_IsDescendantOf(&control)) return;
    }
    control.SendHover(event);
}

void UI_PictureSupport::SetImageSupplyFunction(const UI_PictureSupplyFunction& function) {
    // Each call makes a new function object rather than assigning to the old one, so a GetImage
    // call in progress keeps running the function it started with.
    mSupply = function.empty()
                  ? nullptr
                  : boost::shared_ptr<UI_PictureSupplyFunction>(new UI_PictureSupplyFunction(function));
}

const pennet::ImageInterface* UI_PictureSupport::GetImage(const UI_ControlView& control,
                                                          ControlStateFlags state,
                                                          ModifierFlags modifiers) const {
    if (!HasImageSupplyFunction()) return nullptr;
    // Keep the function alive while it runs: it may replace itself.
    const boost::shared_ptr<UI_PictureSupplyFunction> supply = mSupply;
    UI_PictureSupplyMessage message(state, const_cast<UI_ControlView*>(&control), modifiers);
    (*supply)(&message);
    return message.GetImage();
}

void UI_PictureSupport::DrawImage(pennet::Pennet& drawing, const pennet::ImageInterface* image,
                                  const RectT<float>& rect, float opacity) const {
    if (!image) return;
    int width = image->GetWidth();
    int height = image->GetHeight();
    const pennet::ImageInterface* shown = image;
    // Only shrinks; a smaller image keeps its size. A rectangle under one pixel on either axis
    // skips the scaling.
    if (mFit && (width > rect.width || height > rect.height) && rect.width >= 1 && rect.height >= 1) {
        // The tighter axis decides, which keeps the proportions: 64 by 32 in 20 by 20 scales by
        // 0.3125 to 20 by 10.
        const double scale =
            std::min(static_cast<double>(rect.width) / width, static_cast<double>(rect.height) / height);
        const int w = std::max(1, static_cast<int>(std::floor(width * scale)));
        // A thin image keeps at least one row: 100 by 1 scaled by 0.2 would otherwise have height
        // 0.
        const int h = std::max(1, static_cast<int>(std::floor(height * scale)));
        // The scaled copy is reused while the image object and the target size stay the same; the
        // pixels themselves are not compared.
        if (mScaledFrom.get() != image || !mScaled || mScaled->GetWidth() != w || mScaled->GetHeight() != h) {
            mScaled = UI_ScaleImage(*image, w, h);
            mScaledFrom = image;
        }
        shown = mScaled.get();
        width = w;
        height = h;
    }
    // Whole-pixel positions keep the image on the pixel grid. An unfitted image larger than the
    // rectangle overhangs on both sides: 30 wide in 20 starts at -5.
    const float x = std::floor(rect.x + (rect.width - static_cast<float>(width)) / 2);
    const float y = std::floor(rect.y + (rect.height - static_cast<float>(height)) / 2);
    drawing.GetSurface().DrawImage(*shown, {x, y}, opacity);
}

ControlStateFlags UI_GetPictureState(const UI_ControlView& control, bool on) {
    ControlStateFlags state = control.GetControlState(true);
    // Being on is shown as pressed, so the supply function and the button face see one and the
    // same state.
    if (on) state.Set(kControlStatePressed);
    return state;
}

boost::intrusive_ptr<pennet::RasterImage> UI_ScaleImage(const pennet::ImageInterface& image, int width,
                                                        int height) {
    boost::intrusive_ptr<pennet::RasterImage> scaled = new pennet::RasterImage(width, height);
    const int sw = image.GetWidth();
    const int sh = image.GetHeight();
    const std::uint8_t* source = image.GetPixelData();
    std::uint8_t* target = scaled->GetMutablePixelData();
    for (int y = 0; y < height; ++y) {
        // Picks one source row per target row without blending: four rows shrunk to two take rows
        // 0 and 2. The product is formed in a wider type so that large images do not overflow it.
        const int sy = std::min(sh - 1, static_cast<int>((static_cast<long long>(y) * sh) / height));
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(sw - 1, static_cast<int>((static_cast<long long>(x) * sw) / width));
            // Copies four bytes per pixel. Source rows lie a stride apart, while the target is
            // addressed as rows packed without padding.
            std::copy_n(source + static_cast<std::ptrdiff_t>(sy) * image.GetStride() + sx * 4, 4,
                        target + (static_cast<std::ptrdiff_t>(y) * width + x) * 4);
        }
    }
    scaled->SetLabel(image.GetLabel());
    return scaled;
}

void UI_DrawPictureChoice(pennet::Pennet& drawing, const UI_ControlView& control,
                          const UI_PictureSupport& picture, bool on, bool likeAButton) {
    const RectT<float> r = control.UI_GetLocalRectF(false);
    const ControlStateFlags state = UI_GetPictureState(control, on);
    if (likeAButton) {
        drawing.GetSurface().FillRect(r, control.GetColor(state.IsSet(kControlStatePressed)
                                                              ? kControlPressedFaceColorID
                                                              : kControlFaceColorID));
        // The half-pixel inset centres the one-pixel line on the outermost pixels: in a width of
        // 20 it runs from 0.5 to 19.5 and covers 0 to 20.
        drawing.GetSurface().StrokeRect(
            {r.x + 0.5f, r.y + 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
            control.GetColor(kControlFrameColorID), 1);
    }
    // Drawn last, over the face and frame; when no image is supplied, those remain on their own.
    picture.DrawImage(drawing, picture.GetImage(control, state), r, UI_GetPictureOpacity(control));
}

float UI_GetPictureOpacity(const UI_Node& node) {
    // Only the alpha of this colour entry is used, as the opacity of a disabled picture.
    return node.UI_IsEnabled() ? 1.0f : node.GetColor(kControlDisabledImageAlphaColorID).alpha;
}

} // namespace qirui::ui
