#pragma once

// A pair of colour swatches, a first and a second, with a button that asks to swap them and one
// that asks for the default colours.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_Messages.hpp"

#include "pennet/ColorManagement.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace qirui::ui {

/// The parts of a UI_ColorSwatchPair.
enum ColorSwatchPairPart : std::int32_t {
    kSwatchPairNoPart = -1,
    kSwatchPairFirst = 0,    ///< the first swatch, on top at the top left
    kSwatchPairSecond = 1,   ///< the second swatch, behind it towards the bottom right
    kSwatchPairSwap = 2,     ///< the swap button, at the top right
    kSwatchPairDefaults = 3, ///< the defaults button, at the bottom left
};

/// The user clicked a part of a swatch pair; carries the part and the modifier keys.
class UI_ColorSwatchPairClickMessage : public UI_ControlMessage {
public:
    UI_ColorSwatchPairClickMessage(UI_Node* control, ColorSwatchPairPart part,
                                   ModifierFlags modifiers) noexcept
        : UI_ControlMessage(control), mPart(part), mModifiers(modifiers) {}
    ColorSwatchPairPart GetPart() const noexcept { return mPart; }
    ModifierFlags GetModKeys() const noexcept { return mModifiers; }

private:
    ColorSwatchPairPart mPart;
    ModifierFlags mModifiers;
};

/// Two colours (AbstractColor, converted for the display when drawn; none shows the empty well)
/// and two default colours, black and white (unmanaged) until set; the pair starts out showing
/// the defaults. The defaults button shows the defaults as GetDefaultFirstValue and
/// GetDefaultSecondValue give them: exchanged while the defaults are inverted.
///
/// The parts stand at the top left of the control's rectangle, as large as the mode gives:
///   normal: swatches 28 x 28 at (0, 0) and (16, 16), buttons 14 x 14 at (30, 0) and (0, 30);
///   small:  swatches 18 x 18 at (0, 0) and (10, 10), buttons 9 x 9 at (19, 0) and (0, 19).
/// Where the swatches overlap, the first is on top.
///
/// The user: a press of the primary button on a part of the enabled control and its release
/// over the same part click that part: its click handlers get a UI_ColorSwatchPairClickMessage
/// with the modifier keys of the release. A click changes nothing by itself: whoever listens
/// swaps the colours or sets the defaults (so a listener reads the colours as they were). Every
/// pointer event is first reported to the hover handlers. Setters send nothing.
class UI_ColorSwatchPair : public UI_ControlView {
public:
    using ColorP = boost::intrusive_ptr<pennet::AbstractColor>;

    UI_ColorSwatchPair();
    ~UI_ColorSwatchPair() override;

    // Colours (each setter invalidates on a change) ------------------------------------------------

    void SetFirstValue(const ColorP& color);
    const ColorP& GetFirstValue() const noexcept { return mFirst; }
    void SetSecondValue(const ColorP& color);
    const ColorP& GetSecondValue() const noexcept { return mSecond; }
    void SetDefaultFirstValue(const ColorP& color);
    void SetDefaultSecondValue(const ColorP& color);
    /// The default first colour: the one set as the second while the defaults are inverted.
    const ColorP& GetDefaultFirstValue() const noexcept { return mInvert ? mDefaultSecond : mDefaultFirst; }
    const ColorP& GetDefaultSecondValue() const noexcept { return mInvert ? mDefaultFirst : mDefaultSecond; }
    /// False by default.
    void SetInvertDefaults(bool invert);
    bool GetInvertDefaults() const noexcept { return mInvert; }

    // Size and parts -------------------------------------------------------------------------------

    /// False by default.
    void SetSmallMode(bool small);
    bool GetSmallMode() const noexcept { return mSmall; }
    /// 44 x 44, or 28 x 28 in small mode; `drawing` is not needed (null is fine).
    PointT<float> UI_GetRecommendedSize(const pennet::Pennet* drawing = nullptr) const;
    /// Where a part lies now (own coordinates); empty for kSwatchPairNoPart.
    RectT<float> GetPartRect(ColorSwatchPairPart part) const;
    /// The part under `point` (own coordinates).
    ColorSwatchPairPart GetPartAt(const PointT<float>& point) const;

    // Tooltips -------------------------------------------------------------------------------------

    void SetFirstTooltip(const UString& text) { mToolTips[kSwatchPairFirst] = text; }
    void SetSecondTooltip(const UString& text) { mToolTips[kSwatchPairSecond] = text; }
    void SetSwapButtonTooltip(const UString& text) { mToolTips[kSwatchPairSwap] = text; }
    void SetDefaultsButtonTooltip(const UString& text) { mToolTips[kSwatchPairDefaults] = text; }
    /// The tooltip of a part (empty until set); for kSwatchPairNoPart the node's own.
    UString GetPartToolTip(ColorSwatchPairPart part) const;
    /// The tooltip of the part under `point`, or the node's own where there is none or the part
    /// has none.
    UString GetToolTipAt(const PointT<float>& point) const;

    // Click handlers (kept with earlier ones; null ignored) -----------------------------------------

    void NotifyFirstSwatchClick(const UI_MessageHandler& handler) {
        mClickHandlers[kSwatchPairFirst].Add(handler);
    }
    void NotifySecondSwatchClick(const UI_MessageHandler& handler) {
        mClickHandlers[kSwatchPairSecond].Add(handler);
    }
    void NotifySwapButtonClick(const UI_MessageHandler& handler) {
        mClickHandlers[kSwatchPairSwap].Add(handler);
    }
    void NotifyDefaultsButtonClick(const UI_MessageHandler& handler) {
        mClickHandlers[kSwatchPairDefaults].Add(handler);
    }

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;

private:
    ColorP mFirst;
    ColorP mSecond;
    ColorP mDefaultFirst;
    ColorP mDefaultSecond;
    bool mInvert = false;
    bool mSmall = false;
    ColorSwatchPairPart mPressed = kSwatchPairNoPart;
    UString mToolTips[4];
    UI_MessageHandlers mClickHandlers[4];
};

} // namespace qirui::ui
