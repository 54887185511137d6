/*
 * Shows two overlapping colour swatches with a swap and a defaults button, and turns a press and
 * release on one part into a click message. A fixed table per size mode gives the part rectangles,
 * and both drawing and hit testing read it through GetPartRect, so what is seen and what is hit
 * agree. The part number also indexes the tooltips and the click handlers, so the enum, the tables
 * and these arrays must keep one order.
 */
#include "qirui/UI_ColorSwatchPair.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Swatch.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>

namespace qirui::ui {

namespace {

// The parts of one mode, in the order of ColorSwatchPairPart, and the size they take together.
struct PairLayout {
    // Indexed directly by ColorSwatchPairPart, so a new or moved part must change here and in the
    // enum together.
    RectT<float> parts[4];
    float size;
};

// The size is where the outer parts end: 16 + 28 = 44 for the second swatch and 30 + 14 = 44 for
// the buttons. Between button and swatch 2 pixels stay free, in the small layout 1.
constexpr PairLayout kNormalLayout{{{0, 0, 28, 28}, {16, 16, 28, 28}, {30, 0, 14, 14}, {0, 30, 14, 14}}, 44};
constexpr PairLayout kSmallLayout{{{0, 0, 18, 18}, {10, 10, 18, 18}, {19, 0, 9, 9}, {0, 19, 9, 9}}, 28};

RectT<float> Inset(const RectT<float>& r, float by) {
    // Moves each edge in by the given amount; a rectangle too small for it ends with size 0, not a
    // negative one.
    return {r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by)};
}

/// A swatch: its well inside a 1-pixel frame.
void DrawFramedWell(pennet::SurfaceInterface& surface, const UI_Node& node, const RectT<float>& r,
                    const pennet::AbstractColor* color) {
    UI_DrawColorWell(surface, node, Inset(r, 1), color);
    surface.StrokeRect(Inset(r, 0.5f), node.GetColor(kControlFrameColorID), 1);
}

} // namespace

UI_ColorSwatchPair::UI_ColorSwatchPair()
    : mDefaultFirst(new pennet::UnManagedRGBA({0, 0, 0, 1})),
      mDefaultSecond(new pennet::UnManagedRGBA({1, 1, 1, 1})) {
    // The shown colours share the default objects only at the start. A later default setter
    // replaces its own pointer, so the colours on show stay.
    mFirst = mDefaultFirst;
    mSecond = mDefaultSecond;
}

UI_ColorSwatchPair::~UI_ColorSwatchPair() = default;

void UI_ColorSwatchPair::SetFirstValue(const ColorP& color) {
    UI_ChangeProperty(*this, mFirst, color);
}

void UI_ColorSwatchPair::SetSecondValue(const ColorP& color) {
    UI_ChangeProperty(*this, mSecond, color);
}

// Sets the stored first default whatever the inversion. While the defaults are inverted, the new
// colour therefore comes back from GetDefaultSecondValue and shows as the lower mini swatch.
void UI_ColorSwatchPair::SetDefaultFirstValue(const ColorP& color) {
    UI_ChangeProperty(*this, mDefaultFirst, color);
}

void UI_ColorSwatchPair::SetDefaultSecondValue(const ColorP& color) {
    UI_ChangeProperty(*this, mDefaultSecond, color);
}

void UI_ColorSwatchPair::SetInvertDefaults(bool invert) {
    UI_ChangeProperty(*this, mInvert, invert);
}

void UI_ColorSwatchPair::SetSmallMode(bool small) {
    UI_ChangeProperty(*this, mSmall, small);
}

PointT<float> UI_ColorSwatchPair::UI_GetRecommendedSize(const pennet::Pennet*) const {
    const float size = (mSmall ? kSmallLayout : kNormalLayout).size;
    return {size, size};
}

RectT<float> UI_ColorSwatchPair::GetPartRect(ColorSwatchPairPart part) const {
    // The range check must precede the table access, as kSwatchPairNoPart is -1.
    if (part < kSwatchPairFirst || part > kSwatchPairDefaults) return {};
    return (mSmall ? kSmallLayout : kNormalLayout).parts[part];
}

ColorSwatchPairPart UI_ColorSwatchPair::GetPartAt(const PointT<float>& point) const {
    // Parts have fixed places, so in a control smaller than the layout some reach past its edge;
    // points out there hit nothing.
    if (!UI_GetLocalRectF(false).Contains(point)) return kSwatchPairNoPart;
    // The first swatch is tried before the second because it is painted on top: in normal mode
    // (20, 20) lies in both and counts as the first. A point such as (29, 2), in the gap, hits no
    // part.
    for (ColorSwatchPairPart part :
         {kSwatchPairFirst, kSwatchPairSecond, kSwatchPairSwap, kSwatchPairDefaults})
        if (GetPartRect(part).Contains(point)) return part;
    return kSwatchPairNoPart;
}

UString UI_ColorSwatchPair::GetPartToolTip(ColorSwatchPairPart part) const {
    if (part < kSwatchPairFirst || part > kSwatchPairDefaults) return UI_GetToolTip();
    return mToolTips[part];
}

UString UI_ColorSwatchPair::GetToolTipAt(const PointT<float>& point) const {
    const UString own = GetPartToolTip(GetPartAt(point));
    return own.empty() ? UI_GetToolTip() : own;
}

bool UI_ColorSwatchPair::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    // Hover and click handlers may release the control, and members are still used after the hover
    // report.
    const boost::intrusive_ptr<UI_Node> keep(this);
    UI_ReportHover(*this, event);
    // A press that the pointer takes away from the control clicks nothing.
    if (event.IsAction(kMouseActionExit)) mPressed = kSwatchPairNoPart;
    if (!event.IsButton(kMouseButtonPrimary) || IsDisabled()) return false;
    const ColorSwatchPairPart part = GetPartAt(event.GetLocalPoint());
    if (event.IsAction(kMouseActionDown)) {
        // Stored even when no part was hit, so a press in a gap also wipes out what an earlier
        // press left behind.
        mPressed = part;
        if (part == kSwatchPairNoPart) return false;
        if (GetWantsKeyboardFocus()) UI_GainKeyboardFocus(kFocusReasonMouse);
        return true;
    }
    if (!event.IsAction(kMouseActionUp)) return false;
    const ColorSwatchPairPart pressed = mPressed;
    // Cleared before the handlers run, so the press is already over if one of them sends this
    // control another event.
    mPressed = kSwatchPairNoPart;
    if (pressed == kSwatchPairNoPart || pressed != part) return false;
    UI_ColorSwatchPairClickMessage message(this, part, event.GetModKeys());
    // The index is valid here: part equals pressed, which is not kSwatchPairNoPart, and GetPartAt
    // otherwise returns 0 to 3.
    SendControlMessages(mClickHandlers[part], &message);
    return true;
}

void UI_ColorSwatchPair::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    // Painted before the first swatch, which must cover it where they overlap; this matches the
    // order in GetPartAt.
    DrawFramedWell(surface, *this, GetPartRect(kSwatchPairSecond), mSecond.get());
    DrawFramedWell(surface, *this, GetPartRect(kSwatchPairFirst), mFirst.get());

    // The swap button: a bent line from the first swatch's side to the second's, with a head at
    // each end.
    const RectT<float> s = GetPartRect(kSwatchPairSwap);
    // In normal mode, with the button at (30, 0) and 14 wide, head is 3.5 and the line runs from
    // (31.5, 4) to (40, 4) and down to (40, 12.5). The right head then reaches 43.5, which leaves
    // half a pixel for the 1-pixel pen.
    const float head = s.width / 4;
    const float left = s.x + 1.5f;
    const float top = s.y + head + 0.5f;
    const float right = s.x + s.width - head - 0.5f;
    const float bottom = s.y + s.height - 1.5f;
    pennet::Path arrow;
    arrow.MoveTo({left, top});
    arrow.LineTo({right, top});
    arrow.LineTo({right, bottom});
    arrow.MoveTo({left + head, top - head});
    arrow.LineTo({left, top});
    arrow.LineTo({left + head, top + head});
    arrow.MoveTo({right - head, bottom - head});
    arrow.LineTo({right, bottom});
    arrow.LineTo({right + head, bottom - head});
    surface.StrokePath(arrow, pennet::Pen(UI_GetControlTextColor(*this), 1));

    // The defaults button: the two defaults as small swatches, the first on top.
    const RectT<float> d = GetPartRect(kSwatchPairDefaults);
    // At 0.6 of the side the two mini swatches overlap: with 14 each is 8.4 wide and the lower one
    // starts 5.6 in.
    const float mini = d.width * 0.6f;
    DrawFramedWell(surface, *this, {d.x + d.width - mini, d.y + d.height - mini, mini, mini},
                   GetDefaultSecondValue().get());
    DrawFramedWell(surface, *this, {d.x, d.y, mini, mini}, GetDefaultFirstValue().get());

    UI_ControlView::UI_Draw(drawing);
}

} // namespace qirui::ui
