// The standard edit number's parts, units, value, range, setters, measuring and placing.

#include "controls/UI_TpxStdEditNumber.hpp"

#include "controls/ControlSupport.hpp"

#include "qircore/StringUtilities.hpp"
#include "qircore/UString.hpp"

#include "pennet/Supplier.hpp"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;

// Forwards to the ControlSupport function of the same name; without the qualification the call
// would resolve to this member and not find the three-argument function.
void UI_TpxStdEditNumber::AddToComposite(ui::UI_Node* part, ui::UI_Composite::PartAlignment alignment) {
    controls::AddToComposite(*mComposite, part, alignment);
}

// A null part is skipped, so callers need not check which parts the construction flags made. The
// composite holds the visibility, so hiding goes through it and not through the part itself.
void UI_TpxStdEditNumber::ShowPart(ui::UI_Node* part, bool shown) {
    if (part) mComposite->SetPartVisible(part, shown);
}

// Construction ----------------------------------------------------------------------------------

UI_TpxStdEditNumber::UI_TpxStdEditNumber(bool slider, bool itemsMode, bool inlineUnit, bool flyout,
                                         bool severalUnits, bool stretchMode)
    : mSliderFlag(slider), mItemsMode(itemsMode), mInlineUnit(inlineUnit), mFlyoutFlag(flyout),
      mSeveralUnits(severalUnits), mStretchMode(stretchMode) {
    // The flags decide once which parts exist. A part that was not made stays a null pointer, and
    // the other methods test that pointer instead of the flag. The parts are made and added in the
    // order of the row: name label, slider, value field, flyout button, unit popup, unit label.
    UI_SetNodeID("UI_TpxStdEditNumber");
    mComposite = new ui::UI_Composite(tolvu::layout_attributes_placement_t::place_row);
    ChildPushBack(mComposite);
    mComposite->UI_Show(true);

    // Wraps a member function as a message handler and keeps a reference to it in mHandlers. The
    // wrapper captures the raw this pointer, so a handler made outside this helper would be missed
    // when the destructor clears the list and could call into a destroyed control.
    const auto handler = [this](void (UI_TpxStdEditNumber::*member)(ui::MessageT<ui::UI_Node>*)) {
        mHandlers.push_back(boost::make_shared<ui::UI_MessageFunction>(
            [this, member](ui::MessageT<ui::UI_Node>* message) { (this->*member)(message); }));
        return mHandlers.back();
    };
    // In stretch mode the parts after the name label (and the slider) sit at the right end;
    // otherwise the value field takes the extra width.
    const ui::UI_Composite::PartAlignment plain = ui::UI_Composite::kPartAlignStart;
    const ui::UI_Composite::PartAlignment shared =
        mStretchMode ? ui::UI_Composite::kPartAlignEnd : ui::UI_Composite::kPartAlignStart;

    mNameLabel = new ui::UI_StaticText();
    mNameLabel->UI_SetEmitLabelGuide(true);
    AddToComposite(mNameLabel.get(), plain);
    mNameLabel->UI_SetLocalRectF({0, 0, 10, 14});

    if (mSliderFlag) {
        mSlider = new ui::UI_Slider(0, false);
        AddToComposite(mSlider.get(), plain);
        mSlider->UI_SetLocalRectF({0, 0, 60, 21});
        mSlider->NotifyWhenChangedInteractively(handler(&UI_TpxStdEditNumber::OnSliderChanged));
        mSlider->SetWantsKeyboardFocus(true);
    }

    // Exactly one of mNumberEdit and mValuePopup is made, and it never changes afterwards. Code
    // that finds mNumberEdit null may therefore use mValuePopup without a test, as the font
    // getters and SetDigits do.
    if (!mItemsMode) {
        mNumberEdit = new ui::UI_NumberEdit(0);
        mNumberEdit->SetUseErrorState(true);
        mNumberEdit->SetModifiedScrubbing(true);
        // The three modifier steps are set up as factors of the increment, not as fixed amounts:
        // with an increment of 5, the factors 0.1, 1 and 10 give steps of 0.5, 5 and 50. The value
        // popup below gets the same numbers, so both modes step alike.
        mNumberEdit->SetOptionModifierIncrement(0.1);
        mNumberEdit->SetCmdModifierIncrement(1.0);
        mNumberEdit->SetShiftModifierIncrement(10.0);
        mNumberEdit->SetIsOptionModifierAFactor(true);
        mNumberEdit->SetIsShiftModifierAFactor(true);
        mNumberEdit->SetIsCmdModifierAFactor(true);
        mNumberEdit->SetIsDropPercisionOnIncrement(false);
        // With an inline unit the field also shows the unit's short name beside the digits, so
        // numeric input is requested only without one.
        if (!mInlineUnit) mNumberEdit->SetNumericInput(true);
        AddToComposite(mNumberEdit.get(), mStretchMode ? shared : ui::UI_Composite::kPartAlignFill);
        mNumberEdit->UI_SetLocalRectF({0, 0, 21, 21});
        mNumberEdit->NotifyWhenChangedInteractively(handler(&UI_TpxStdEditNumber::OnNumberEditChanged));
        mNumberEdit->SetWantsKeyboardFocus(true);
    } else {
        mValuePopup = new ui::UI_Popup(1, true);
        mValuePopup->SetModifiedScrubbing(true);
        // The popup keeps its numeric settings in a separate number data object, so increments and
        // range go there, while text and entries go to the popup itself.
        ui::UI_NumberData& data = mValuePopup->GetNumberData();
        data.SetOptionModifierIncrement(0.1);
        data.SetCmdModifierIncrement(1.0);
        data.SetShiftModifierIncrement(10.0);
        data.SetIsOptionModifierAFactor(true);
        data.SetIsShiftModifierAFactor(true);
        data.SetIsCmdModifierAFactor(true);
        data.SetIsDropPercisionOnIncrement(false);
        AddToComposite(mValuePopup.get(), shared);
        mValuePopup->UI_SetLocalRectF({0, 0, 21, 21});
        mValuePopup->NotifyWhenChangedInteractively(handler(&UI_TpxStdEditNumber::OnValuePopupChanged));
        // Entry 0 is reserved: ShowValueInPopup overwrites its text with a value that no other
        // entry has. It starts disabled because until then it stands for no number. Entries from
        // AddNumberItem follow these two, so their indexes start at 2.
        mValuePopup->AppendItem(kOtherEntryText);
        mValuePopup->AppendItem(u"");
        mValuePopup->EnableItem(0, false);
        mValuePopup->SetWantsKeyboardFocus(true);
    }

    if (mFlyoutFlag) {
        mFlyout = new UI_FlyoutSubView();
        AddToComposite(mFlyout.get(), shared);
        mFlyout->UI_SetLocalRectF({0, 0, 21, 21});
    }

    if (mSeveralUnits && !mInlineUnit) {
        mUnitPopup = new ui::UI_Popup(0, false);
        AddToComposite(mUnitPopup.get(), shared);
        mUnitPopup->UI_SetLocalRectF({0, 0, 40, 21});
        mUnitPopup->NotifyWhenChanged(handler(&UI_TpxStdEditNumber::OnUnitPopupChanged));
        mUnitPopup->SetWantsKeyboardFocus(true);
        // Hidden until AddUnit gets a second unit, since one unit gives nothing to choose; until
        // then the unit label stands in its place.
        ShowPart(mUnitPopup.get(), false);
    }

    if (!mInlineUnit) {
        mUnitLabel = new ui::UI_StaticText();
        AddToComposite(mUnitLabel.get(), shared);
        mUnitLabel->UI_SetLocalRectF({0, 0, 10, 14});
        ShowPart(mUnitLabel.get(), true);
    }
}

UI_TpxStdEditNumber::~UI_TpxStdEditNumber() {
    // The parts' messages no longer reach the control from here on.
    for (const auto& h : mHandlers) h->clear();
    // The parts are reference counted, so each reset gives up only this control's reference. A
    // part that is held elsewhere lives on, which is why the handlers had to be cleared first.
    mComposite.reset();
    mValuePopup.reset();
    mFlyout.reset();
    mUnitLabel.reset();
    mUnitPopup.reset();
    mSlider.reset();
    mNumberEdit.reset();
    mNameLabel.reset();
}

// Scaling ----------------------------------------------------------------------------------

double UI_TpxStdEditNumber::ToDisplayValue(double value) const noexcept {
    // With scale 2 and offset 5, a model value of 10 is shown as 25, and FromDisplayValue turns 25
    // back into (25 - 5) / 2 = 10.
    return mHasUnit ? value * mCurrentUnit.scale + mCurrentUnit.offset : value;
}

double UI_TpxStdEditNumber::FromDisplayValue(double shown) const noexcept {
    // Divides by the scale, so a unit's scale must not be zero.
    return mHasUnit ? (shown - mCurrentUnit.offset) / mCurrentUnit.scale : shown;
}

ui::UString UI_TpxStdEditNumber::NumberText(double value) const {
    // Uses the control's current decimal places, so texts made earlier do not follow a later
    // SetDecimalPlaces.
    return qircore::utility::NumberToString(value, 1, mDecimalPlaces, 0, 31);
}

// Units ------------------------------------------------------------------------------------

void UI_TpxStdEditNumber::ApplyUnitFormat(const UnitEntry& unit) {
    // Goes through the public setters so that the stored increment and decimal places match the
    // parts. This replaces whatever a caller had set before, so own settings must come after the
    // unit is chosen.
    SetIncrement(unit.increment);
    SetDecimalPlaces(unit.decimalPlaces);
    if (mNumberEdit)
        mNumberEdit->SetFormatFlags(unit.trailingZeroes ? 0 : ui::kNumberFormatDropTrailingZeros);
}

// The unit popup and mUnits grow together, one entry per call. Only the first unit touches the
// current unit and its format; the third and later ones are just listed. Range and value are not
// shown again here, so units should be added before those are set.
void UI_TpxStdEditNumber::AddUnit(const ui::UString& displayName, const std::string& shortName,
                                  const std::int32_t& id, std::int32_t unitNumber, bool trailingZeroes,
                                  std::int32_t decimalPlaces, double increment, double scale, double offset) {
    std::int32_t popupIndex = 0;
    if (mUnitPopup) popupIndex = mUnitPopup->AppendItem(displayName);
    UnitEntry entry;
    entry.displayName = displayName;
    entry.id = id;
    entry.shortName = shortName;
    entry.unitNumber = unitNumber;
    entry.trailingZeroes = trailingZeroes;
    entry.decimalPlaces = decimalPlaces;
    entry.increment = increment;
    entry.scale = scale;
    entry.offset = offset;
    mUnits.push_back(entry);
    if (mUnits.size() == 1) {
        // From here on the conversions use mCurrentUnit instead of passing values through. It is a
        // copy, so later growth of mUnits cannot invalidate it.
        mHasUnit = true;
        mFirstUnitIndex = mUnitPopup ? popupIndex : 0;
        if (mUnitPopup) mUnitPopup->SetValue(mFirstUnitIndex);
        mCurrentUnit = entry;
        ApplyUnitFormat(entry);
        if (!mInlineUnit) {
            mUnitLabel->SetValue(displayName);
            ShowPart(mUnitLabel.get(), true);
        } else if (mNumberEdit) {
            mNumberEdit->SetInlineUnit(qircore::UTF8to16(shortName), false);
        }
    } else if (mUnits.size() == 2) {
        // With two units the choice moves from a fixed text to the popup: the text inside the
        // number edit is emptied, and the label gives up its place to the popup.
        if (mNumberEdit) mNumberEdit->SetInlineUnit(u"", false);
        if (!mInlineUnit) {
            ShowPart(mUnitLabel.get(), false);
            ShowPart(mUnitPopup.get(), true);
        }
    }
}

void UI_TpxStdEditNumber::SetUnit(const std::int32_t& id) {
    const auto found =
        std::find_if(mUnits.begin(), mUnits.end(), [&](const UnitEntry& u) { return u.id == id; });
    if (found == mUnits.end()) return;
    // Must come before the range and value are shown again, because ToDisplayValue reads
    // mCurrentUnit.
    mCurrentUnit = *found;
    // Stops here when the popup already shows this unit, so no message is sent for it. Without a
    // unit popup there is no such test, and choosing the same id again runs through to the
    // message.
    if (mUnitPopup && mUnitPopup->GetValueString() == found->displayName) return;
    if (mUnitPopup) mUnitPopup->SetValueString(found->displayName, true);
    // The format comes first so that the numbers written next already use the new unit's decimal
    // places. The model values stay as they are: a value of 5 shown as 10 at scale 2 is shown as
    // 2.5 at scale 0.5, both with offset 0.
    ApplyUnitFormat(*found);
    SetMinMaxValue(mMinimum, mMaximum, mValue);
    SendUnitChanged();
}

void UI_TpxStdEditNumber::SendUnitChanged() {
    // The message lives on the stack, so a receiver must not keep its address after the call.
    ui::UI_ControlMessage message(this);
    SendControlMessage(&message);
}

// Value and range --------------------------------------------------------------------------

void UI_TpxStdEditNumber::ShowValueInPopup() {
    // Tries to select an entry with the value's text and falls back to entry 0 if there is none.
    // Without a unit it only sets the text and leaves entry 0 alone.
    const double shown = ToDisplayValue(mValue);
    if (!mHasUnit) {
        mValuePopup->SetValueString(NumberText(mValue), true);
        return;
    }
    const double current = qircore::utility::StringToNumber(mValuePopup->GetValueString(),
                                                            qircore::utility::kStringToNumberLenient);
    // Compares numbers, not texts, so a field that already reads the same number in another
    // notation is left untouched. NaN never compares equal and is always written.
    if (current == shown) return;
    const ui::UString text = NumberText(shown);
    mValuePopup->SetValueString(text, true);
    // An index of -1 means no entry was selected by the text, so entry 0 takes it and is selected.
    // Entry 0 being disabled marks the first such case, and the entries are then enabled in one
    // pass; later values only replace its text.
    if (mValuePopup->GetValue() == -1) {
        mValuePopup->SetItemText(0, text);
        if (!mValuePopup->IsItemEnabled(0))
            for (std::int32_t i = 0; i < static_cast<std::int32_t>(mValuePopup->GetItemCount()); ++i)
                mValuePopup->EnableItem(i, true);
        mValuePopup->SetValue(0);
    }
}

void UI_TpxStdEditNumber::SetValue(double value) {
    // The model value is stored as given, without clamping to the range. Only the slider's
    // position is limited: with an extent of 0 to 100, a shown value of 150 puts the slider at 100
    // while GetValue and the number edit keep 150.
    mValue = value;
    const double shown = ToDisplayValue(value);
    if (mNumberEdit) mNumberEdit->SetValue(shown);
    if (mValuePopup) ShowValueInPopup();
    if (mSlider) {
        const std::pair<double, double> extent = mSlider->GetExtent();
        mSlider->SetValue(std::isnan(shown) ? shown : std::clamp(shown, extent.first, extent.second));
    }
}

void UI_TpxStdEditNumber::SetValueForUnit(std::int32_t unitNumber, double value) {
    // Lets a caller supply values for several unit numbers without asking which is current. A call
    // for another number is dropped, not kept for a later switch. Units that share a number all
    // match, unlike SetUnit, which goes by id.
    if (mCurrentUnit.unitNumber == unitNumber) SetValue(value);
}

void UI_TpxStdEditNumber::SetMinValue(double minimum) {
    mMinimum = minimum;
    const double shown = ToDisplayValue(minimum);
    if (mValuePopup) mValuePopup->GetNumberData().SetMinValue(shown);
    if (mNumberEdit) mNumberEdit->SetMinValue(shown);
    // The slider needs both ends, so it is left alone while the maximum still has its initial
    // value, the largest double. Setting 0 and then 100 as the limits changes the extent only at
    // the second call. The stored value is not adjusted to the new limit.
    if (mSlider && mMaximum != std::numeric_limits<double>::max())
        mSlider->SetExtent({shown, ToDisplayValue(mMaximum)});
}

void UI_TpxStdEditNumber::SetMaxValue(double maximum) {
    mMaximum = maximum;
    const double shown = ToDisplayValue(maximum);
    if (mValuePopup) mValuePopup->GetNumberData().SetMaxValue(shown);
    if (mNumberEdit) mNumberEdit->SetMaxValue(shown);
    // Mirrors SetMinValue: the lowest double marks a minimum that has not been set yet.
    if (mSlider && mMinimum != std::numeric_limits<double>::lowest())
        mSlider->SetExtent({ToDisplayValue(mMinimum), shown});
}

void UI_TpxStdEditNumber::SetMinValueForUnit(std::int32_t unitNumber, double minimum) {
    if (mCurrentUnit.unitNumber == unitNumber) SetMinValue(minimum);
}

void UI_TpxStdEditNumber::SetMaxValueForUnit(std::int32_t unitNumber, double maximum) {
    if (mCurrentUnit.unitNumber == unitNumber) SetMaxValue(maximum);
}

void UI_TpxStdEditNumber::SetMinMaxValue(double minimum, double maximum, double value) {
    mMinimum = minimum;
    mMaximum = maximum;
    mValue = value;
    // All three are converted with the same unit and handed over together, so a part never sees a
    // new minimum beside an old maximum.
    const double shownMin = ToDisplayValue(minimum), shownMax = ToDisplayValue(maximum),
                 shown = ToDisplayValue(value);
    if (mValuePopup) mValuePopup->GetNumberData().SetMinMaxValue(shownMin, shownMax, shown);
    if (mNumberEdit) mNumberEdit->SetMinMaxValue(shownMin, shownMax, shown);
    if (mSlider) {
        mSlider->SetExtent({shownMin, shownMax});
        // The extent is read back so that the clamp uses the limits the slider really holds.
        // std::clamp requires the lower limit not to exceed the upper one, so the shown minimum
        // must not lie above the shown maximum. NaN bypasses the clamp.
        const std::pair<double, double> extent = mSlider->GetExtent();
        mSlider->SetValue(std::isnan(shown) ? shown : std::clamp(shown, extent.first, extent.second));
    }
}

void UI_TpxStdEditNumber::SetIncrement(double increment) {
    // The increment counts in shown units and is not converted: 0.5 steps the displayed number by
    // 0.5 whatever the scale.
    mIncrement = increment;
    if (mValuePopup) mValuePopup->GetNumberData().SetIncrement(increment);
    if (mNumberEdit) mNumberEdit->SetIncrement(increment);
}

void UI_TpxStdEditNumber::SetDecimalPlaces(std::int32_t decimalPlaces) {
    mDecimalPlaces = decimalPlaces;
    if (mValuePopup) mValuePopup->SetDecimalPlaces(decimalPlaces);
    if (mNumberEdit) mNumberEdit->SetDecimalPlaces(decimalPlaces);
}

void UI_TpxStdEditNumber::SetFormatFlags(std::uint16_t flags) {
    // Flags set here last until the next unit's format is applied, which writes its own trailing
    // zero setting over them.
    if (mNumberEdit) mNumberEdit->SetFormatFlags(flags);
}

void UI_TpxStdEditNumber::SetAllowEmptyNumberField(bool allow) {
    if (mNumberEdit) mNumberEdit->SetAllowEmptyNumberField(allow);
}

void UI_TpxStdEditNumber::SetAlwaysShowSign(bool always) {
    if (mNumberEdit) mNumberEdit->SetAlwaysShowSign(always);
}

void UI_TpxStdEditNumber::SetHorizontalScrubbyFactor(double factor) {
    // Stored in either mode, although only the number edit has a setting of its own to update.
    mHorizontalScrub = factor;
    if (mNumberEdit) mNumberEdit->SetHorizontalScrubbyFactor(factor);
}

void UI_TpxStdEditNumber::SetVerticalScrubbyFactor(double factor) {
    mVerticalScrub = factor;
    if (mNumberEdit) mNumberEdit->SetVerticalScrubbyFactor(factor);
}

void UI_TpxStdEditNumber::AddNumberItem(double number) {
    // The number is taken as a shown value and is not converted from model units. Its text is
    // fixed now, so the decimal places, which the first unit also sets, must be in place before.
    if (mValuePopup) mValuePopup->AppendItem(NumberText(number));
}

void UI_TpxStdEditNumber::AddSeparatorItem() {
    if (mValuePopup) mValuePopup->AppendItem(u"");
}

// Appearance -------------------------------------------------------------------------------

void UI_TpxStdEditNumber::SetName(const ui::UString& name) {
    mNameShown = !name.empty();
    ShowPart(mNameLabel.get(), mNameShown);
    // The mnemonic has to be extracted first, because the next call asks for the location found in
    // this name.
    mNameLabel->SetValue(UI_ProcessStringAndSetMnemonic(name));
    mNameLabel->RegisterMnemonicForDisplay(GetMnemonicLocation());
    UI_Invalidate();
}

ui::UString UI_TpxStdEditNumber::GetName() const {
    // Returns the label's text after mnemonic processing, which can differ from the string given
    // to SetName.
    return mNameLabel->GetValue();
}

ui::UString UI_TpxStdEditNumber::GetFieldFontName() const {
    return mNumberEdit ? mNumberEdit->GetFontName() : mValuePopup->GetFontName();
}

ui::UString UI_TpxStdEditNumber::GetFieldFontStyleName() const {
    return mNumberEdit ? mNumberEdit->GetFontStyleName() : mValuePopup->GetFontStyleName();
}

void UI_TpxStdEditNumber::SetDigits(std::int32_t digits) {
    if (digits == mDigits) return;
    mDigits = digits;
    // The cast gives both branches one common base type, so the font is read the same way for
    // either field.
    const ui::UI_TextControlBase& field =
        mNumberEdit ? static_cast<const ui::UI_TextControlBase&>(*mNumberEdit) : *mValuePopup;
    float width = 0;
    if (const qirui::pennet::SupplierInterface* supplier = UI_GetDrawSupplier()) {
        const ui::UString style = field.GetFontStyleName();
        const auto font = supplier->MakeFont(field.GetFontName(), &style, field.GetFontSize());
        // For 4 digits this measures five zeros, the extra one leaving room for a sign or
        // separator. The max keeps a negative count from becoming a huge string length. A measured
        // 33.2 becomes 34; without a drawing supplier the width stays at the minimum of 21.
        width = font->MeasureTextWidth(ui::UString(static_cast<std::size_t>(std::max(0, digits + 1)), u'0'));
    }
    width = std::ceil(std::max(width, 21.0f));
    if (mValuePopup)
        mValuePopup->SetPopupMaximumWidth(width);
    else
        mNumberEdit->UI_SetLocalRectF({0, 0, width, 21});
}

void UI_TpxStdEditNumber::SetSliderExtent(const std::pair<double, double>& extent) {
    // The extent is in shown units and goes to the slider unconverted. SetMinMaxValue replaces it,
    // as do the single limit setters once both limits are set.
    if (mSlider) mSlider->SetExtent(extent);
}

void UI_TpxStdEditNumber::SetMinSliderWidth(double width) {
    if (mSlider)
        mSlider->UI_SetLocalRectF({0, 0, static_cast<float>(width), ui::UI_Slider::GetDefaultSliderSize(0)});
}

void UI_TpxStdEditNumber::SetToolTipOnParts(const ui::UString& text) {
    // Parts that were not made are null here and are skipped in the loop. The unit popup is in
    // this list but not in the one of SetDisabled, so it carries the disabled tooltip while it
    // stays usable.
    const std::initializer_list<ui::UI_Node*> parts = {
        mNumberEdit ? static_cast<ui::UI_Node*>(mNumberEdit.get()) : mValuePopup.get(),
        mInlineUnit ? nullptr : mUnitLabel.get(),
        mNameLabel.get(),
        mFlyout.get(),
        mUnitPopup.get(),
        mSlider.get()};
    for (ui::UI_Node* part : parts)
        if (part) part->UI_SetToolTip(text, 400);
}

void UI_TpxStdEditNumber::SetDisabled(bool disabled) {
    // This is where the two kept tooltip texts reach the parts, so a changed text needs another
    // SetDisabled call, even with the same state.
    SetToolTipOnParts(disabled ? mDisabledToolTip : mNormalToolTip);
    mDisabled = disabled;
    const std::initializer_list<ui::UI_ControlView*> parts = {
        mNumberEdit ? static_cast<ui::UI_ControlView*>(mNumberEdit.get()) : mValuePopup.get(),
        mInlineUnit ? nullptr : mUnitLabel.get(), mNameLabel.get(), mFlyout.get(), mSlider.get()};
    for (ui::UI_ControlView* part : parts)
        if (part) part->SetDisabled(disabled);
}

void UI_TpxStdEditNumber::SetDisabledForUnit(bool disabled, std::int32_t unitNumber) {
    if (mCurrentUnit.unitNumber == unitNumber) SetDisabled(disabled);
}

// Getters ----------------------------------------------------------------------------------

std::int32_t UI_TpxStdEditNumber::GetDecimalPlaces() const {
    return mNumberEdit ? mNumberEdit->GetDecimalPlaces() : mValuePopup->GetDecimalPlaces();
}

std::uint16_t UI_TpxStdEditNumber::GetFormatFlags() const {
    // Items mode has no format flags and answers 0.
    return mNumberEdit ? mNumberEdit->GetFormatFlags() : 0;
}

// Node operations --------------------------------------------------------------------------

void UI_TpxStdEditNumber::UI_Draw(qirui::pennet::Pennet* drawing) const {
    // Calls the UI_Node version by name, which bypasses any drawing of the control classes in
    // between.
    UI_Node::UI_Draw(drawing);
}

bool UI_TpxStdEditNumber::UI_DoKeyboardEvent(ui::UI_Node*, const ui::KeyboardEvent&) {
    return false;
}

void UI_TpxStdEditNumber::SetValueUnknown() {}

void UI_TpxStdEditNumber::measure(tolvu::extents_t& extents) {
    // The control adds no margin of its own; its size is that of the composite row.
    mComposite->measure(extents);
}

void UI_TpxStdEditNumber::place(const tolvu::place_data_t& placed) {
    UI_Node::place(placed);
    tolvu::place_data_t inner = placed;
    // The composite is a child and is placed relative to this control, so only the size is passed
    // on. Keeping the position would count it twice: a control at 30 would put its row at 60.
    inner.horizontal.position = 0;
    inner.vertical.position = 0;
    mComposite->place(inner);
}

} // namespace qirmirtkiv::controls
