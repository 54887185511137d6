/*
 * Joins a slider with a number edit and up to three small labels, as a template over the slider
 * and edit types. The combo is itself the slider and owns the edit as a child. A value set from
 * code goes to the edit first, and the slider then stores what the edit holds, so both show the
 * same number; a change made in the edit is stored and sent on as the combo's own interactive
 * change. Sizes of the labels and the edit decide the slider's rectangle, and the other rectangles
 * follow from it.
 */
#include "qirui/UI_ComboSlider.hpp"

#include "qirui/UI_ControlParts.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

/// The text size of the mini labels.
constexpr TextSizeID kMiniLabelSizeId = 1;

} // namespace

// Creates the edit hidden but complete, so the setters can pass values to it without asking
// whether it is shown. It must run before any other method here, since they use mEdit unchecked.
// The handler captures a bare this, which is why it is kept as a member that the destructor can
// empty.
template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::Build() {
    mEdit = new E();
    mEdit->SetWantsKeyboardFocus(true);
    mEdit->SetNumericInput(true);
    mEdit->UI_Show(false);
    mEdit->SetValue(this->GetValue());
    mEditHandler = boost::make_shared<UI_MessageFunction>([this](MessageT<UI_Node>* m) { EditChanged(m); });
    mEdit->NotifyWhenChangedInteractively(mEditHandler);
    this->ChildPushBack(mEdit);
}

template <typename S, typename E> UI_ComboBaseSliderT<S, E>::~UI_ComboBaseSliderT() {
    mEditHandler->clear(); // the edit may outlive the combo in someone else's hands
}

template <typename S, typename E>
boost::intrusive_ptr<UI_Slider> UI_ComboBaseSliderT<S, E>::GetSliderControl() {
    // The combo is the slider by inheritance, so the caller gets a counted reference to this same
    // object.
    return boost::intrusive_ptr<UI_Slider>(this);
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::ShowNumberEdit() {
    // Shown before the layout, because LayoutParts and EditWidth leave out a hidden edit.
    mEdit->UI_Show(true);
    LayoutParts();
}

template <typename S, typename E> bool UI_ComboBaseSliderT<S, E>::IsNumberEditShown() const {
    return mEdit->UI_IsShown();
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetEditDecimalPlaces(std::int32_t places) {
    // No new layout is needed: EditWidth counts mDigits characters and does not look at the
    // decimal places.
    mEdit->SetDecimalPlaces(places);
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetEditDigits(const std::int32_t& digits) {
    // Zero or less selects kDefaultEditDigits in EditWidth.
    mDigits = digits;
    LayoutParts();
}

template <typename S, typename E>
void UI_ComboBaseSliderT<S, E>::SetMiniLabel(Label which, const UString& text) {
    mLabels[which] = text;
    // Setting the first label or emptying the last one changes the room left for the slider, and a
    // longer text can do so on a vertical one.
    LayoutParts();
    this->UI_Invalidate();
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetLeftMiniLabel(const UString& text) {
    SetMiniLabel(kLeft, text);
}
template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetRightMiniLabel(const UString& text) {
    SetMiniLabel(kRight, text);
}
template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetCenterMiniLabel(const UString& text) {
    SetMiniLabel(kCenter, text);
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetEditFlags(const std::uint16_t& flags) {
    mEdit->SetFormatFlags(flags);
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetEditIncrement(double increment) {
    mEdit->SetIncrement(increment);
}

template <typename S, typename E>
void UI_ComboBaseSliderT<S, E>::NotifyWhenEnabledChanged(const boost::function<void()>& function) {
    this->UI_InstallDisabledStateChangedNotifyFunction(boost::make_shared<boost::function<void()>>(function));
}

template <typename S, typename E> float UI_ComboBaseSliderT<S, E>::GetEditFontSize() const {
    return IsNumberEditShown() ? mEdit->GetFontSize() : 0;
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::ApplyUnit() {
    mEdit->SetUnits(mUnit);
    // The inline text is emptied after SetUnits, so hiding has the last word, and EditWidth then
    // reserves no room for a unit. mUnit is kept, so showing units again applies the same one.
    if (!mShowUnits) mEdit->SetInlineUnit({}, false);
    LayoutParts();
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetEditUnit(NumberEditUnit unit) {
    mUnit = unit;
    ApplyUnit();
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetShowUnits(bool show) {
    mShowUnits = show;
    ApplyUnit();
}

template <typename S, typename E>
void UI_ComboBaseSliderT<S, E>::SetEditRange(double minimum, double maximum) {
    mEdit->SetMinValue(minimum);
    mEdit->SetMaxValue(maximum);
    // Reads the value back after both limits are set, so the slider follows whatever the edit
    // holds under the new range.
    this->StoreValue(mEdit->GetValue());
}

template <typename S, typename E>
void UI_ComboBaseSliderT<S, E>::GetEditRange(double& minimum, double& maximum) const {
    minimum = mEdit->GetMinValue();
    maximum = mEdit->GetMaxValue();
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::SetValue(double value) {
    if (value == this->GetValue()) return; // a text being typed into the edit stays
    mEdit->SetValue(value);
    // Stores the edit's value and not the argument: if the edit limits or rounds what it is given,
    // the slider takes the same result.
    this->StoreValue(mEdit->GetValue());
}

// Carries a change in the edit over to the combo. Messages that are not interactive steps are
// dropped. For the others the value is stored first, so handlers called from the steps below
// already read the new one from the combo.
template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::EditChanged(MessageT<UI_Node>* message) {
    const auto* step = dynamic_cast<UI_InteractiveControlChangedMessage*>(message);
    if (!step) return;
    this->StoreValue(mEdit->GetValue());
    const auto* number = dynamic_cast<const UI_InteractiveNumberEditControlChangedMessage*>(step);
    // Passed on as the combo's own step, of the edit's change type (SendInteractive).
    struct Forwarding {
        std::int32_t& type;
        // The destructor restores -1 on each way out, an exception included; otherwise a later
        // drag of the slider would go out as a change made in the edit.
        ~Forwarding() { type = -1; }
    } forwarding{mForwardedChangeType};
    // A step that carries no change type of its own counts as kNumberEditChangeStep.
    mForwardedChangeType = number ? number->GetChangeType() : kNumberEditChangeStep;
    switch (step->GetChangeMessage()) {
    case kInteractiveChangeBegin:
        this->BeginInteractiveChange();
        break;
    case kInteractiveChangeContinue:
        this->ContinueInteractiveChange(step->GetModKeys());
        break;
    case kInteractiveChangeFinish:
        this->FinishInteractiveChange();
        break;
    case kInteractiveChangeCancel:
        this->CancelInteractiveChange();
        break;
    default:
        break;
    }
}

template <typename S, typename E>
void UI_ComboBaseSliderT<S, E>::SendInteractive(std::int32_t kind, ModifierFlags modifiers) {
    // A negative type means the step did not come from the edit, as when the user drags the thumb,
    // and the slider's usual message is sent. While EditChanged forwards a step, the type is set
    // and the message below carries it.
    if (mForwardedChangeType < 0) return S::SendInteractive(kind, modifiers);
    UI_InteractiveNumberEditControlChangedMessage message(this, kind, mForwardedChangeType, modifiers);
    this->SendInteractiveMessage(message);
}

// Geometry ------------------------------------------------------------------------------------------

template <typename S, typename E> bool UI_ComboBaseSliderT<S, E>::HasMiniLabels() const {
    return std::any_of(mLabels.begin(), mLabels.end(), [](const UString& t) { return !t.empty(); });
}

template <typename S, typename E>
pennet::FontP UI_ComboBaseSliderT<S, E>::MiniLabelFont(const pennet::SupplierInterface& supplier) const {
    pennet::FontP font;
    font.Reset(supplier, this->GetThemeFontName(0), nullptr, this->GetThemeFontSize(kMiniLabelSizeId));
    return font;
}

// Gives the room the labels take across the slider: a line's height under a horizontal one, the
// widest text beside a vertical one. It is 0 when all three labels are empty, which
// GetMiniLabelRect takes as no labels.
template <typename S, typename E> float UI_ComboBaseSliderT<S, E>::MiniLabelSize() const {
    if (!HasMiniLabels()) return 0;
    const pennet::SupplierInterface* supplier = this->UI_GetDrawSupplier();
    const float size = this->GetThemeFontSize(kMiniLabelSizeId);
    // Nothing can be measured before there is a draw supplier, so the font size stands in for
    // either measure until UI_NodeChanged lays the parts out again.
    if (!supplier) return std::ceil(size);
    const pennet::FontP font = MiniLabelFont(*supplier);
    if (!this->IsVertical()) return std::ceil(font->GetAscent() + font->GetDescent());
    float widest = 0;
    for (const UString& text : mLabels) widest = std::max(widest, font->MeasureTextWidth(text));
    // The extra 2 leave a pixel on either side, as UI_Draw starts vertical labels 1 pixel in. A
    // widest text of 17.3 gives 18 + 2 = 20.
    return std::ceil(widest) + 2;
}

// Measures a sample of zeros plus a space and the inline unit, so the width depends on the digit
// count and not on the current value. A hidden edit gives 0, which callers also use to leave out
// the gap.
template <typename S, typename E> float UI_ComboBaseSliderT<S, E>::EditWidth() const {
    if (!IsNumberEditShown()) return 0;
    UString sample(static_cast<std::size_t>(mDigits > 0 ? mDigits : kDefaultEditDigits), u'0');
    if (!mEdit->GetInlineUnit().empty()) {
        sample += u' ';
        sample += mEdit->GetInlineUnit();
    }
    const pennet::SupplierInterface* supplier = mEdit->UI_GetDrawSupplier();
    // The estimate without a supplier takes half the font size per character: 5 digits and a
    // one-character unit make 7 characters, so size 11 gives 38.5, rounded up to 39 before the
    // insets.
    float width = static_cast<float>(sample.size()) * mEdit->GetFontSize() / 2;
    if (supplier) {
        pennet::FontP font;
        const UString style = mEdit->GetFontStyleName();
        font.Reset(*supplier, mEdit->GetFontName(), &style, mEdit->GetFontSize());
        width = font->MeasureTextWidth(sample);
    }
    return std::ceil(width) + 2 * kEditTextInset;
}

// The slider gets what the other parts leave. On a vertical combo the edit takes height at the
// bottom and the labels width at the right; on a horizontal one the edit takes width at the right
// and the labels height below. Sizes stop at 0 when the parts need more than there is.
template <typename S, typename E> RectT<float> UI_ComboBaseSliderT<S, E>::GetSliderRect() const {
    const RectT<float> r = this->UI_GetLocalRectF(false);
    if (this->IsVertical()) {
        const float edit = IsNumberEditShown() ? std::min(kEditHeight, r.height) + kGap : 0;
        return {0, 0, std::max(0.0f, r.width - MiniLabelSize()), std::max(0.0f, r.height - edit)};
    }
    const float edit = EditWidth();
    return {0, 0, std::max(0.0f, r.width - edit - (edit > 0 ? kGap : 0)),
            std::max(0.0f, r.height - MiniLabelSize())};
}

// Limits the edit to the control's own size. It may call GetSliderRect because that method works
// from EditWidth and never from this rectangle, so the two don't call each other in a circle.
template <typename S, typename E> RectT<float> UI_ComboBaseSliderT<S, E>::GetEditRect() const {
    if (!IsNumberEditShown()) return {};
    const RectT<float> r = this->UI_GetLocalRectF(false);
    const float height = std::min(kEditHeight, r.height);
    const float width = std::min(EditWidth(), r.width);
    if (this->IsVertical()) return {0, r.height - height, width, height};
    const RectT<float> slider = GetSliderRect();
    // Centred on the slider's height and not the control's, so labels below don't pull the edit
    // down from the track.
    return {r.width - width, std::max(0.0f, (slider.height - height) / 2), width, height};
}

template <typename S, typename E> RectT<float> UI_ComboBaseSliderT<S, E>::GetMiniLabelRect() const {
    const float size = MiniLabelSize();
    if (size <= 0) return {};
    const RectT<float> slider = GetSliderRect();
    if (this->IsVertical()) return {slider.width, 0, size, slider.height};
    return {0, slider.height, slider.width, size};
}

// Must run after anything that changes the edit's width, the labels or the control's size, since
// the edit keeps the rectangle given here. The slider and label rectangles are worked out anew on
// each request and need only the redraw.
template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::LayoutParts() {
    if (IsNumberEditShown()) mEdit->UI_SetLocalRectF(GetEditRect());
    this->UI_Invalidate();
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::UI_SizeChanged(const RectT<float>& rect) {
    S::UI_SizeChanged(rect);
    LayoutParts();
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::UI_NodeChanged(UI_Node::NodeChange change) {
    S::UI_NodeChanged(change);
    // A new draw supplier replaces estimated text sizes with measured ones, so the edit's place
    // may change.
    if (change == UI_Node::kNodeChangeDrawSupplier) LayoutParts();
}

// Reports the size the combo asks for. Across the slider it is the thickness with the labels, or
// the edit where that is larger. Along it, the present length is kept, but never less than the
// edit, its gap and two thumb lengths, so the thumb has room to move.
template <typename S, typename E>
void UI_ComboBaseSliderT<S, E>::MeasureSize(tolvu::extents_t& extents, const UString& suffixWidthText) {
    // Kept for measure(), which has no such argument and repeats the call with the text given
    // last.
    mSuffixWidthText = suffixWidthText;
    const RectT<float> r = this->UI_GetLocalRectF(false);
    const float thickness = S::GetDefaultSize(this->GetDirection(), false);
    const float twoThumbs = 2 * S::kThumbLength;
    float width = 0;
    float height = 0;
    if (this->IsVertical()) {
        const float edit = IsNumberEditShown() ? kEditHeight + kGap : 0;
        width = std::max(thickness + MiniLabelSize(), EditWidth());
        height = std::max(r.height, edit + twoThumbs);
    } else {
        const float edit = EditWidth();
        width = std::max(r.width, edit + (edit > 0 ? kGap : 0) + twoThumbs);
        height = std::max(thickness, IsNumberEditShown() ? kEditHeight : 0) + MiniLabelSize();
    }
    // Rounded up so that a part pixel is not cut off: 41.2 asks for 42.
    extents.horizontal.length = static_cast<std::int32_t>(std::ceil(width));
    extents.vertical.length = static_cast<std::int32_t>(std::ceil(height));
    // Guides left in the caller's extents from an earlier measurement would belong to other
    // lengths, so both sets are emptied.
    extents.horizontal.guide_set.clear();
    extents.vertical.guide_set.clear();
}

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::measure(tolvu::extents_t& extents) {
    MeasureSize(extents, mSuffixWidthText);
}

// Drawing ---------------------------------------------------------------------------------------------

template <typename S, typename E> void UI_ComboBaseSliderT<S, E>::UI_Draw(pennet::Pennet* drawing) const {
    S::UI_Draw(drawing);
    if (!drawing || !HasMiniLabels()) return;
    const RectT<float> area = GetMiniLabelRect();
    const pennet::FontP font = MiniLabelFont(drawing->GetSupplier());
    const pennet::SolidBrush brush(this->GetColor(this->IsDisabled() ? this->GetDefaultTextDisabledColorID()
                                                                     : this->GetDefaultTextColorID()));
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const float line = font->GetAscent() + font->GetDescent();
    const auto draw = [&](Label which, PointT<float> at, pennet::TextAlignment alignment) {
        // Each label is optional, and an empty one leaves the places of the others as they are.
        if (!mLabels[which].empty())
            surface.DrawText(mLabels[which], brush, *font, {at.x, at.y}, alignment,
                             pennet::kTextTruncationNone, 0);
    };
    if (this->IsVertical()) {
        // The low end at the bottom: left at the bottom, centre in the middle, right at the top.
        const auto baseline = [&](float top) {
            // Finds the baseline for a band one line high that starts at the given top, so each
            // vertical label is placed as a line of its own.
            return GetFontBaseline(font, {area.x, top, area.width, line});
        };
        // With an area 100 high from 0 and a line of 12, the bands start at 88 for left, 44 for
        // centre and 0 for right.
        draw(kLeft, {area.x + 1, baseline(area.y + area.height - line)}, pennet::kTextAlignmentLeft);
        draw(kCenter, {area.x + 1, baseline(area.y + (area.height - line) / 2)}, pennet::kTextAlignmentLeft);
        draw(kRight, {area.x + 1, baseline(area.y)}, pennet::kTextAlignmentLeft);
        return;
    }
    // One baseline serves the three horizontal labels. Each is anchored at the start, middle or
    // end of the slider's width and aligned to match, so the outer ones grow inwards. Nothing
    // shortens them, so long texts can run into each other.
    const float baseline = GetFontBaseline(font, area);
    draw(kLeft, {area.x, baseline}, pennet::kTextAlignmentLeft);
    draw(kCenter, {area.x + area.width / 2, baseline}, pennet::kTextAlignmentCenter);
    draw(kRight, {area.x + area.width, baseline}, pennet::kTextAlignmentRight);
}

// The member functions are defined in this source file, so other sources can link only to the
// combinations instantiated here; a new slider or edit type needs its own line.
template class UI_ComboBaseSliderT<UI_Slider, UI_UnitNumberEdit>;
template class UI_ComboBaseSliderT<UI_ColorRamp, UI_UnitNumberEdit>;

UI_ComboSliderT<0>::UI_ComboSliderT(std::int32_t direction) : UI_ComboBaseSliderT(direction, false) {}
UI_ComboSliderT<0>::~UI_ComboSliderT() = default;

// Only the direction is passed, unlike in the plain combo above, because UI_ColorRamp's
// constructor takes no second argument and hands false to UI_Slider itself.
UI_ComboSliderT<1>::UI_ComboSliderT(std::int32_t direction) : UI_ComboBaseSliderT(direction) {}
UI_ComboSliderT<1>::~UI_ComboSliderT() = default;

} // namespace qirui::ui
