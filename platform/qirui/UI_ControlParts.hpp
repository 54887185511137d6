#pragma once

// What the standard controls are made of: the theme colours of their look, fonts and lines of
// text, the hover report of pointer events, and the picture of controls that show one (the
// image supply function, the state a picture is asked for, drawing it centred and fitted).

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_Messages.hpp"
#include "qirui/UI_Types.hpp"

#include "pennet/Color.hpp"
#include "pennet/Font.hpp"
#include "pennet/Image.hpp"
#include "pennet/Surface.hpp"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace qirui::ui {

// Theme colours of the standard controls ------------------------------------------------------------

/// The face of a button or a box at rest.
inline constexpr ThemeColorID kControlFaceColorID = 277;
/// The face while pressed or on.
inline constexpr ThemeColorID kControlPressedFaceColorID = 19;
/// Frames and outlines.
inline constexpr ThemeColorID kControlFrameColorID = 232;
/// Marks, the default button's ring and link texts.
inline constexpr ThemeColorID kControlAccentColorID = 365;
/// Texts of enabled and of disabled controls.
inline constexpr ThemeColorID kControlTextColorID = 8;
inline constexpr ThemeColorID kControlDisabledTextColorID = 14;
/// Its alpha is the opacity of pictures of disabled controls.
inline constexpr ThemeColorID kControlDisabledImageAlphaColorID = 28;

/// Sets a property of `node` to `value` and invalidates the node when the two differ; answers
/// whether they did.
template <typename T> bool UI_ChangeProperty(UI_Node& node, T& property, const T& value) {
    if (property == value) return false;
    property = value;
    node.UI_Invalidate();
    return true;
}

/// The text colour of `node`: the disabled one while it is not enabled.
pennet::ColorRGBA UI_GetControlTextColor(const UI_Node& node);

// Fonts and text -------------------------------------------------------------------------------

/// `std::ceil` as a 32-bit length; NaN and values beyond the range of int32 are clamped.
std::int32_t UI_CeilLength(double value) noexcept;

/// The supplier `node` measures with: its draw supplier, else the node manager's default one.
const pennet::SupplierInterface& UI_GetMeasuringSupplier(const UI_Node& node);

/// A font of `family` in `style` (empty: regular) at `size`; throws what the supplier throws.
pennet::FontP UI_MakeFont(const pennet::SupplierInterface& supplier, const UString& family,
                          const UString& style, float size);
/// The font of a control's text (its font name, style and size).
pennet::FontP UI_MakeControlFont(const pennet::SupplierInterface& supplier, const UI_TextControlBase& text);

/// The width of `count` zero digits ("0") in `font`: measured as a text up to
/// kMaxMeasuredZeros digits, beyond that the width of one digit times the count (so a huge
/// count from a script costs nothing). 0 for a count of 0 or less.
inline constexpr std::int64_t kMaxMeasuredZeros = 4096;
double UI_MeasureZeros(const pennet::FontInterface& font, std::int64_t count);

/// `a + b` clamped to the range of int32.
std::int32_t UI_AddLengths(std::int64_t a, std::int64_t b) noexcept;

/// The font's line height: ascent plus descent.
float UI_GetLineHeight(const pennet::FontInterface& font);

/// `text` broken into the lines it is drawn in at `width`: at every line feed, and within a
/// paragraph after the last space that lets a line fit (the space dropped), else after as many
/// characters as fit, at least one a line. A width that is not positive puts every character on
/// a line. For the fixed-metrics font the line count is what MeasureWrappedTextHeight counts.
std::vector<UString> UI_BreakTextIntoLines(const pennet::FontInterface& font, std::u16string_view text,
                                           float width);

/// Draws one line of a control's text. `rect` is where the text belongs: the line is aligned
/// in it horizontally (ControlAlignment) with its baseline at `baseline`, shortened to the
/// rectangle's width by `truncation`. When the node manager shows mnemonics and the text is
/// shown whole, the character at `mnemonicLocation` (-1: none) is underlined one pixel below
/// the baseline.
void UI_DrawTextLine(pennet::Pennet& drawing, const pennet::FontInterface& font, std::u16string_view text,
                     const RectT<float>& rect, float baseline, std::int32_t alignment,
                     std::int32_t truncation, const pennet::ColorRGBA& color,
                     std::int32_t mnemonicLocation = -1);

// Hover ----------------------------------------------------------------------------------------

/// Reports `event` to the hover handlers of `control` (UI_ControlView::SendHover), except the
/// end of a hover (kMouseActionExit) while the pointer is still over the control or a node
/// below it: the pointer moved between the control's own parts.
void UI_ReportHover(UI_ControlView& control, const MouseEvent& event);

// Pictures -------------------------------------------------------------------------------------

/// The picture of a control that shows one: the control asks its image supply function for the
/// picture of a state (UI_PictureSupplyMessage), and draws it centred, optionally scaled down to
/// fit. Not a node; controls hold one.
class UI_PictureSupport {
public:
    /// Null or empty: the control shows no picture.
    void SetImageSupplyFunction(const boost::shared_ptr<UI_PictureSupplyFunction>& function) {
        mSupply = function;
    }
    void SetImageSupplyFunction(const UI_PictureSupplyFunction& function);
    bool HasImageSupplyFunction() const noexcept { return mSupply && !mSupply->empty(); }

    /// Scales a picture larger than the rectangle it is drawn in down to fit (keeping its
    /// proportions). Off by default.
    void SetFitImageSize(bool fit) noexcept { mFit = fit; }
    bool GetFitImageSize() const noexcept { return mFit; }

    /// Asks the supply function for the picture of `control` in `state` with `modifiers`; null
    /// without a function or when it supplies none. The picture is owned by whoever supplied it.
    const pennet::ImageInterface* GetImage(const UI_ControlView& control, ControlStateFlags state,
                                           ModifierFlags modifiers = {}) const;

    /// Draws `image` centred in `rect` (whole-pixel position), scaled to fit when the fit flag
    /// is set and it is larger, with `opacity`. Nothing for a null image.
    void DrawImage(pennet::Pennet& drawing, const pennet::ImageInterface* image, const RectT<float>& rect,
                   float opacity) const;

private:
    boost::shared_ptr<UI_PictureSupplyFunction> mSupply;
    bool mFit = false;
    // The last scaled copy and what it was made from.
    mutable boost::intrusive_ptr<const pennet::ImageInterface> mScaledFrom;
    mutable boost::intrusive_ptr<pennet::RasterImage> mScaled;
};

/// The picture state of a control that is pressed or on: its control state (rollover included)
/// with kControlStatePressed added when `on`.
ControlStateFlags UI_GetPictureState(const UI_ControlView& control, bool on);

/// A copy of `image` scaled to `width` x `height` pixels (nearest pixel); throws what
/// pennet::RasterImage throws for a bad size.
boost::intrusive_ptr<pennet::RasterImage> UI_ScaleImage(const pennet::ImageInterface& image, int width,
                                                        int height);

/// The look of a picture checkbox or radio button in its rectangle: with `likeAButton` a
/// button's face (kControlPressedFaceColorID while `on` or pressed, else kControlFaceColorID)
/// and frame (kControlFrameColorID), then the picture that `picture` supplies for the state
/// (UI_GetPictureState with `on`), centred, faint while disabled.
void UI_DrawPictureChoice(pennet::Pennet& drawing, const UI_ControlView& control,
                          const UI_PictureSupport& picture, bool on, bool likeAButton);

/// The opacity pictures of `node` are drawn with: 1 while enabled, the alpha of theme colour
/// kControlDisabledImageAlphaColorID while not.
float UI_GetPictureOpacity(const UI_Node& node);

} // namespace qirui::ui
