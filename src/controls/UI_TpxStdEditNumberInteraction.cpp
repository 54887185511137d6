// The standard edit number's interaction: the parts' change handlers, committing a part's
// value, the scrub capture, the cursor and the keyboard focus.

#include "controls/UI_TpxStdEditNumber.hpp"

#include "controls/ControlSupport.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "qircore/StringUtilities.hpp"

#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;

namespace {

// Keeps one number, mValue, in step with the parts that can edit it: a number edit or a value
// popup, an optional slider, and a label or field that can be scrubbed. The change handlers
// convert a part's shown value to the stored one, refresh a companion part and report the change
// onwards. A qualifying press starts a capture, which turns pointer and wheel movement into
// IncrementValueBy calls and reports each step itself. StartCapture saves the state and opens the
// interactive change; EndCapture either finishes it or restores that state and cancels. Where a
// value popup exists, it takes precedence over the number edit.
std::int32_t ChangeKind(ui::MessageT<ui::UI_Node>* message) {
    const auto* change = dynamic_cast<ui::UI_InteractiveControlChangedMessage*>(message);
    // The cast gives null for a null message as well as for one of another type, so both end up as
    // -1.
    return change ? change->GetChangeMessage() : -1;
}

bool IsCommandAlone(ui::ModifierFlags modifiers) {
    // The whole flag set is compared, so Command together with Shift does not count.
    return modifiers.Get() == ui::kModifierCommand;
}

} // namespace

// Committing -------------------------------------------------------------------------------

double UI_TpxStdEditNumber::CommitShownValue(double shown) {
    // NaN is stored as it is, because it can be neither rounded nor held to the limits by
    // comparisons, which are all false for it.
    if (std::isnan(shown)) {
        mValue = shown;
        return mValue;
    }
    // Halves go away from zero. Scaling by 10^d (the same as dividing by 10^-d) keeps values
    // such as 1.25 at one decimal place exact.
    const double scale = std::pow(10.0, GetDecimalPlaces());
    double r = shown * scale;
    // Adding half a unit away from zero and then cutting towards zero does the rounding. At one
    // decimal place 1.25 becomes 12.5, 13.0, 13 and so 1.3; -1.25 becomes -12.5, -13.0, -13 and so
    // -1.3.
    r += r < 0 ? -0.5 : 0.5;
    r = r < 0 ? std::ceil(r) : std::floor(r);
    double value = FromDisplayValue(r / scale);
    // The limits are in stored units, so they are applied after the conversion back, and after
    // rounding so that they have the last word. If shown and stored units agree, a maximum of 2.55
    // turns 2.58 at one decimal place into 2.6 and then into 2.55, not 2.6.
    if (value < mMinimum)
        value = mMinimum;
    else if (value > mMaximum)
        value = mMaximum;
    mValue = value;
    return mValue;
}

void UI_TpxStdEditNumber::CommitControlValue(ui::UI_NumberEdit& part) {
    CommitShownValue(part.GetValue());
    // The part is written only when rounding or a limit changed its number. The comparison is made
    // in stored units, the same ones mValue uses.
    if (FromDisplayValue(part.GetValue()) != mValue) part.SetValue(ToDisplayValue(mValue));
}

void UI_TpxStdEditNumber::CommitControlValue(ui::UI_Slider& part) {
    CommitShownValue(part.GetValue());
    if (FromDisplayValue(part.GetValue()) != mValue) part.SetValue(ToDisplayValue(mValue));
}

void UI_TpxStdEditNumber::CommitControlValue(ui::UI_NumberData& part) {
    CommitShownValue(part.GetValue());
    if (FromDisplayValue(part.GetValue()) != mValue) part.SetValue(ToDisplayValue(mValue));
}

// The part must be a number edit or a slider: whatever fails the cast to a number edit is treated
// as a slider unchecked.
void UI_TpxStdEditNumber::ShowValueInControl(ui::UI_ControlView& part) {
    const auto get = [&part]() -> double {
        if (auto* edit = dynamic_cast<ui::UI_NumberEdit*>(&part)) return edit->GetValue();
        return static_cast<ui::UI_Slider&>(part).GetValue();
    };
    const auto set = [&part](double shown) {
        if (auto* edit = dynamic_cast<ui::UI_NumberEdit*>(&part))
            edit->SetValue(shown);
        else
            static_cast<ui::UI_Slider&>(part).SetValue(shown);
    };
    // NaN differs even from itself, so the comparison below could not tell whether the part
    // already shows it; it is set directly, without conversion.
    if (std::isnan(mValue)) {
        set(mValue);
        return;
    }
    if (FromDisplayValue(get()) != mValue) set(ToDisplayValue(mValue));
}

// Change handlers ------------------------------------------------------------------------------

void UI_TpxStdEditNumber::OnNumberEditChanged(ui::MessageT<ui::UI_Node>* message) {
    switch (ChangeKind(message)) {
    case ui::kInteractiveChangeBegin:
        BeginInteractiveChange();
        break;
    case ui::kInteractiveChangeContinue: {
        // While the edit is still changing, its number is taken without rounding or limits and the
        // edit is not written to, so unfinished typing stays undisturbed. Finishing applies both.
        const double value = FromDisplayValue(mNumberEdit->GetValue());
        if (value != mValue) {
            mValue = value;
            ContinueInteractiveChange();
        }
        break;
    }
    case ui::kInteractiveChangeFinish:
        // Committing comes first, so that the slider and whoever hears of the finish get the
        // rounded and limited value.
        CommitControlValue(*mNumberEdit);
        if (mSlider) ShowValueInControl(*mSlider);
        FinishInteractiveChange();
        break;
    default:
        break;
    }
}

void UI_TpxStdEditNumber::OnValuePopupChanged(ui::MessageT<ui::UI_Node>* message) {
    const std::int32_t kind = ChangeKind(message);
    // The popup's begin message, and any message that is no interactive change, leaves the value
    // alone.
    if (kind != ui::kInteractiveChangeContinue && kind != ui::kInteractiveChangeFinish) return;
    const ui::UString text = mValuePopup->GetValueString();
    mValue =
        FromDisplayValue(qircore::utility::StringToNumber(text, qircore::utility::kStringToNumberLenient));
    if (kind == ui::kInteractiveChangeFinish) {
        if (mValuePopup->GetValue() == -1) {
            // The first entry takes a value that matches no entry.
            const bool wasDisabled = !mValuePopup->IsItemEnabled(0);
            mValuePopup->SetItemText(0, text);
            if (wasDisabled)
                for (std::int32_t i = 0; i < static_cast<std::int32_t>(mValuePopup->GetItemCount()); ++i)
                    mValuePopup->EnableItem(i, true);
            mValuePopup->SetValue(0);
        }
        FinishInteractiveChange();
        return;
    }
    if (mSlider) ShowValueInControl(*mSlider);
    ContinueInteractiveChange();
}

void UI_TpxStdEditNumber::OnSliderChanged(ui::MessageT<ui::UI_Node>* message) {
    const std::int32_t kind = ChangeKind(message);
    // Runs for every message, whatever its kind, so mValue and the value field follow the slider
    // before anything is reported.
    CommitControlValue(*mSlider);
    if (mValuePopup)
        ShowValueInPopup();
    else
        ShowValueInControl(*mNumberEdit);
    if (kind == ui::kInteractiveChangeContinue) {
        ContinueInteractiveChange();
    } else if (kind == ui::kInteractiveChangeFinish) {
        FinishInteractiveChange();
        FocusValueField();
    }
}

void UI_TpxStdEditNumber::OnUnitPopupChanged(ui::MessageT<ui::UI_Node>*) {
    const ui::UString name = mUnitPopup->GetValueString();
    const auto found =
        std::find_if(mUnits.begin(), mUnits.end(), [&](const UnitEntry& u) { return u.displayName == name; });
    // Choosing the current unit again must not reformat or send a unit change. A name that matches
    // no entry is ignored too.
    if (found == mUnits.end() || mCurrentUnit.displayName == name) return;
    mCurrentUnit = *found;
    ApplyUnitFormat(*found);
    SendUnitChanged();
}

// Pointer, cursor, focus -----------------------------------------------------------------------

bool UI_TpxStdEditNumber::UI_DoMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) {
    if (mDisabled) return false;
    SendHover(event);
    if (!event.IsAction(ui::kMouseActionDown) || !event.IsButton(ui::kMouseButtonPrimary)) return false;
    // Command is required on the value field so that a plain press is left unhandled here and
    // stays available for editing. The label needs no modifier, but scrubbing must be switched on
    // for it.
    const bool onField = target && (target == mNumberEdit.get() || target == mValuePopup.get()) &&
                         IsCommandAlone(event.GetModKeys());
    const bool onLabel = target && target == mNameLabel.get() && mUseScrubby;
    if (!onField && !onLabel) return false;
    // This reference keeps the control alive to the end of the method, even if the focus change
    // leads others to release it.
    const boost::intrusive_ptr<UI_TpxStdEditNumber> keep(this);
    // The mouse reason leads to the base class and not to FocusValueField, so starting a scrub
    // does not select the value's text.
    UI_GainKeyboardFocus(ui::kFocusReasonMouse);
    ui::UI_NodeManager::Get()->BeginInputCapture(
        new TpxStdEditNumberCapture(this, event, mIncrement, mHorizontalScrub, mVerticalScrub));
    return true;
}

bool UI_TpxStdEditNumber::UI_DoCursor(ui::UI_Node* target, const ui::PointT<float>&,
                                      ui::ModifierFlags modifiers) {
    if (mDisabled) return false;
    const bool overEdit = target && target == mNumberEdit.get() && IsCommandAlone(modifiers);
    const bool overLabel = target && target == mNameLabel.get() && mUseScrubby;
    if (!overEdit && !overLabel) return false;
    ui::UI_NodeManager::Get()->GetResourceManager()->SetCursor(kCursorScrub);
    return true;
}

bool UI_TpxStdEditNumber::UI_GainKeyboardFocus(std::int32_t reason) {
    // Reasons below the mouse one go straight to the value field with its content selected; the
    // mouse reason and those above it get the base class's treatment.
    if (reason < ui::kFocusReasonMouse) return FocusValueField();
    return UI_ControlView::UI_GainKeyboardFocus(reason);
}

bool UI_TpxStdEditNumber::FocusValueField() {
    if (mValuePopup) {
        mValuePopup->EditSelectAll();
        return mValuePopup->IsEditingInPlace();
    }
    mNumberEdit->SelectAll();
    return mNumberEdit->UI_GainKeyboardFocus(ui::kFocusReasonMouse);
}

// Changes and commits the value but reports nothing; the caller must follow with
// ContinueInteractiveChange, as the capture does.
void UI_TpxStdEditNumber::IncrementValueBy(double amount, ui::ModifierFlags modifiers) {
    if (mValuePopup) {
        ui::UI_NumberData& data = mValuePopup->GetNumberData();
        data.IncrementValue(amount, modifiers, false);
        CommitControlValue(data);
        return;
    }
    mNumberEdit->IncrementValue(amount, modifiers, false, true, 0);
    CommitControlValue(*mNumberEdit);
}

// The scrub capture ----------------------------------------------------------------------------

TpxStdEditNumberCapture::TpxStdEditNumberCapture(const boost::intrusive_ptr<UI_TpxStdEditNumber>& control,
                                                 const ui::MouseEvent& press, double increment,
                                                 double horizontalFactor, double verticalFactor)
    : ui::InputCapture(control, press), mIncrement(increment), mHorizontalFactor(horizontalFactor),
      mVerticalFactor(verticalFactor), mPrevious(press.GetLocalPoint()) {}

TpxStdEditNumberCapture::~TpxStdEditNumberCapture() = default;

UI_TpxStdEditNumber& TpxStdEditNumberCapture::GetControl() const {
    return CheckedNodeCast<UI_TpxStdEditNumber>(GetCapturedNode().get());
}

void TpxStdEditNumberCapture::StartCapture() {
    UI_TpxStdEditNumber& control = GetControl();
    // Saved before the change begins, so that a cancelled scrub can return to the state from
    // before the press.
    mSavedValue = control.GetValue();
    mSavedDecimalPlaces = control.GetDecimalPlaces();
    control.BeginInteractiveChange();
}

bool TpxStdEditNumberCapture::DoKeyboardEvent(const ui::KeyboardEvent&) {
    return false;
}

bool TpxStdEditNumberCapture::DoMouseEvent(const ui::MouseEvent& event) {
    UI_TpxStdEditNumber& control = GetControl();
    if (event.IsAction(ui::kMouseActionMove)) {
        const ui::PointT<float> p = event.GetLocalPoint();
        const double dx = p.x - mPrevious.x;
        const double dy = p.y - mPrevious.y;
        // Moves on even before scrubbing starts, so movement below the threshold is dropped and
        // the value does not jump. Going right by 3 and then by 2 starts the scrub at a total of 5
        // but applies only the last 2.
        mPrevious = p;
        // With both factors at 1, moving 3 right and 2 up gives 3 - (-2) = 5, so right and up add
        // to each other while right and down cancel out.
        const double amount =
            static_cast<float>(dx * mHorizontalFactor) - static_cast<float>(dy * mVerticalFactor);
        if (!mScrubbing) {
            const ui::PointT<float> start = GetInitialMouseEvent().GetLocalPoint();
            const float tx = p.x - start.x;
            const float ty = p.y - start.y;
            // The distance is measured from the press along the same combined direction: 3 right
            // and 2 up counts as 5 and starts, whereas 10 right and 10 down counts as 0 and does
            // not.
            if (std::fabs(tx - ty) >= 4) mScrubbing = true;
        }
        if (amount != 0 && mScrubbing) {
            control.IncrementValueBy(amount, event.GetModKeys());
            control.ContinueInteractiveChange(event.GetModKeys());
        }
        return true;
    }
    if (event.IsAction(ui::kMouseActionWheel) && event.GetWheelDelta() != 0) {
        // A wheel step counts as scrubbing at once, without the threshold, so EndCapture will not
        // take the press for a plain click.
        mScrubbing = true;
        control.IncrementValueBy(event.GetWheelDelta() * mIncrement, event.GetModKeys());
        control.ContinueInteractiveChange(event.GetModKeys());
        return true;
    }
    return false;
}

bool TpxStdEditNumberCapture::DoCursor(const ui::PointT<float>& point, ui::ModifierFlags modifiers) {
    UI_TpxStdEditNumber& control = GetControl();
    // UI_DoCursor accepts the number edit or the label as target, not the control itself, so the
    // scrub cursor is set here and stays wherever the pointer goes during the capture.
    if (!control.UI_DoCursor(&control, point, modifiers))
        ui::UI_NodeManager::Get()->GetResourceManager()->SetCursor(UI_TpxStdEditNumber::kCursorScrub);
    return true;
}

void TpxStdEditNumberCapture::EndCapture() {
    UI_TpxStdEditNumber& control = GetControl();
    // Keeps the control alive through the notifications below, which may lead others to release
    // it.
    const boost::intrusive_ptr<UI_TpxStdEditNumber> keep(&control);
    if (!HasBeenCancelled()) {
        control.FinishInteractiveChange();
        control.FinishedUserChange();
        // A press that never became a scrub was a click, so it ends by opening the value field for
        // editing.
        if (!mScrubbing) control.FocusValueField();
        return;
    }
    // The old value goes back before the continue report, so listeners see it restored before they
    // hear of the cancellation.
    control.SetValue(mSavedValue);
    control.ContinueInteractiveChange();
    control.CancelInteractiveChange();
    control.SetDecimalPlaces(mSavedDecimalPlaces);
}

} // namespace qirmirtkiv::controls
