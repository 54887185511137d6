/*
 * Gives a number field its unit text and its right-hand buttons. A primary press is tested against
 * the stepper, slider and list rectangles in turn, and whatever hits none of them goes on to
 * UI_NumberEdit. The stepper and the list change the value in one go through UserSetValue, while
 * the slider button hands the pointer to a SliderCapture that spreads the same begin, continue and
 * finish calls over a drag. The rectangles are worked out afresh from the field's bounds at each
 * call, so drawing and hit testing share one geometry.
 */
#include "qirui/UI_UnitNumberEdit.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/OS_Menu.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "qircore/StringUtilities.hpp"

#include "pennet/Surface.hpp"

#include <cmath>

namespace qirui::ui {

namespace {

// The left and top edges belong to the rectangle, the right and bottom ones do not, so
// neighbouring buttons never claim the same point: with a stepper from 72 to 85 and a slider
// button from 85 to 100, x = 85 hits the slider button.
bool Contains(const RectT<float>& r, const PointT<float>& p) {
    return r.width > 0 && p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

} // namespace

// Works out each value from the start value and the total distance, never from the previous move,
// so rounding does not add up and returning to the press position gives the start value again.
class UI_UnitNumberEdit::SliderCapture final : public InputCapture {
public:
    // The start value is read here, so a typed number must be committed before the capture is
    // made, as UI_DoMouseEvent does.
    SliderCapture(UI_UnitNumberEdit* edit, const MouseEvent& press)
        : InputCapture(edit, press), mEdit(edit), mStart(edit->GetValue()), mStartX(press.GetLocalPoint().x) {
    }

    void StartCapture() override {
        mEdit->SetChangeType(kNumberEditChangeStep);
        mEdit->BeginInteractiveChange();
    }
    void EndCapture() override {
        // On a cancel the start value goes back in before the change is reported as cancelled, and
        // FinishedUserChange is not called.
        if (HasBeenCancelled()) {
            mEdit->SetValue(mStart);
            mEdit->CancelInteractiveChange();
            return;
        }
        mEdit->FinishInteractiveChange();
        mEdit->FinishedUserChange();
    }
    bool DoMouseEvent(const MouseEvent& event) override {
        if (!event.IsAction(kMouseActionMove)) return true;
        // Cuts towards zero, so a step needs a whole unit of distance either way: from a press at
        // x = 10, 13.7 gives 3 steps and 6.3 gives -3.
        const double steps = std::trunc(static_cast<double>(event.GetLocalPoint().x - mStartX));
        // A field without a number (NaN) counts from 0, since NaN plus any step would stay NaN.
        double value = (std::isnan(mStart) ? 0.0 : mStart) + steps * mEdit->GetIncrement();
        // Rounds the result, not the step: from 2 with an increment of 0.25, one step gives 2.25
        // and so 2, two steps give 2.5 and so 3.
        if (mEdit->GetSnapToInteger()) value = std::round(value);
        mEdit->SetValue(value);
        mEdit->ContinueInteractiveChange(event.GetModKeys());
        return true;
    }

private:
    UI_UnitNumberEdit* mEdit; // the captured node, kept alive by the capture
    double mStart;
    float mStartX;
};

UI_UnitNumberEdit::UI_UnitNumberEdit(std::uint32_t flags) : mFlags(flags) {}
UI_UnitNumberEdit::~UI_UnitNumberEdit() = default;

UString UI_UnitNumberEdit::GetUnitAbbreviation(NumberEditUnit unit) {
    switch (unit) {
    case NumberEditUnit_Point:
        return u"pt";
    case NumberEditUnit_Inch:
        return u"in";
    case NumberEditUnit_MM:
        return u"mm";
    case NumberEditUnit_CM:
        return u"cm";
    case NumberEditUnit_Pica:
        return u"pc";
    case NumberEditUnit_Percent:
        return u"%";
    case NumberEditUnit_Degree:
        return u"\u00b0";
    case NumberEditUnit_Q:
        return u"Q";
    case NumberEditUnit_Pixel:
        return u"px";
    case NumberEditUnit_Ha:
        return u"H";
    case NumberEditUnit_Time:
        return u"s";
    // Also takes numbers outside the enumeration; UnitHandlerRegistry skips the empty result when
    // it compares abbreviations.
    default:
        return {};
    }
}

void UI_UnitNumberEdit::SetUnits(NumberEditUnit unit) {
    mUnit = unit;
    SetInlineUnit(GetUnitAbbreviation(unit), false);
}

void UI_UnitNumberEdit::PopupListAppend(const UString& entry) {
    mList.push_back(entry);
}

RectT<float> UI_UnitNumberEdit::GetListButtonRect() const {
    if (!HasList()) return {};
    const RectT<float> r = UI_GetLocalRectF(false);
    return {r.x + r.width - kListButtonWidth, r.y, kListButtonWidth, r.height};
}

RectT<float> UI_UnitNumberEdit::GetSliderButtonRect() const {
    if (!HasSlider()) return {};
    const RectT<float> r = UI_GetLocalRectF(false);
    return {r.x + r.width - kSliderButtonWidth, r.y, kSliderButtonWidth, r.height};
}

// Leaves room for whichever button sits at the edge: in a field 100 wide the stepper starts at 72
// beside a slider or list button (100 - 15 - 13), and at 87 when it stands alone.
RectT<float> UI_UnitNumberEdit::GetStepperRect() const {
    if (!HasStepper()) return {};
    const RectT<float> r = UI_GetLocalRectF(false);
    const float right = HasSlider() ? kSliderButtonWidth : HasList() ? kListButtonWidth : 0;
    return {r.x + r.width - right - kStepperWidth, r.y, kStepperWidth, r.height};
}

void UI_UnitNumberEdit::UserSetValue(double value, ModifierFlags modifiers) {
    SetChangeType(kNumberEditChangeStep);
    BeginInteractiveChange();
    // Set before ContinueInteractiveChange, so that whatever this call triggers finds the new
    // value in place.
    SetValue(value);
    ContinueInteractiveChange(modifiers);
    FinishInteractiveChange();
    FinishedUserChange();
}

void UI_UnitNumberEdit::ChooseFromList(ModifierFlags modifiers) {
    const auto menu = utility::CreateOSMenu();
    // Ids start at 1 because 0 stands for a menu closed without a choice.
    for (std::size_t i = 0; i != mList.size(); ++i) menu->AddItem(mList[i], static_cast<std::int32_t>(i + 1));
    const RectT<float> r = UI_GetLocalRectF(false);
    SetDownState(true);
    const std::int32_t id = utility::UI_DoContextMenu(menu, this, {r.x, r.Bottom()});
    SetDownState(false);
    // Checked before the subtraction below, so an id outside the list cannot index it: with three
    // entries only 1 to 3 pass.
    if (id <= 0 || static_cast<std::size_t>(id) > mList.size()) return;
    const double number = qircore::utility::StringToNumber(mList[static_cast<std::size_t>(id - 1)],
                                                           qircore::utility::kStringToNumberLenient);
    // An entry that does not read as a number leaves the value alone and starts no interactive
    // change.
    if (!std::isnan(number)) UserSetValue(number, modifiers);
}

bool UI_UnitNumberEdit::UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) {
    if (event.IsAction(kMouseActionDown) && event.IsButton(kMouseButtonPrimary) && !IsDisabled()) {
        const PointT<float> p = event.GetLocalPoint();
        // Holds a reference through the handlers below, as the code run by a value change or an
        // open menu might drop the last other one.
        const boost::intrusive_ptr<UI_UnitNumberEdit> keep(this);
        if (Contains(GetStepperRect(), p)) {
            CommitTyping();
            const RectT<float> stepper = GetStepperRect();
            // The middle line counts as the lower half: in a stepper 20 high at y = 0, a press at
            // 9 adds and one at 10 subtracts.
            const double step = p.y < stepper.y + stepper.height / 2 ? GetIncrement() : -GetIncrement();
            const double from = std::isnan(GetValue()) ? 0.0 : GetValue();
            // The modifiers act on the signed step, not on the sum, so the current value itself is
            // never scaled.
            UserSetValue(from + GetNumberData().ApplyModifiers(step, event.GetModKeys()), event.GetModKeys());
            return true;
        }
        if (Contains(GetSliderButtonRect(), p)) {
            CommitTyping();
            UI_NodeManager::Get()->BeginInputCapture(new SliderCapture(this, event));
            return true;
        }
        if (Contains(GetListButtonRect(), p)) {
            CommitTyping();
            ChooseFromList(event.GetModKeys());
            return true;
        }
    }
    return UI_NumberEdit::UI_DoMouseEvent(target, event);
}

void UI_UnitNumberEdit::UI_Draw(pennet::Pennet* drawing) const {
    UI_NumberEdit::UI_Draw(drawing);
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    // Drawn after the base class so that the buttons cover the field; buttons the field lacks have
    // empty rectangles and are skipped.
    for (const RectT<float>& b : {GetStepperRect(), GetSliderButtonRect(), GetListButtonRect()}) {
        if (b.width <= 0) continue;
        surface.FillRect(b, GetColor(kControlFaceColorID));
        // The half-unit inset puts the middle of the 1-wide line on pixel centres, which keeps it
        // sharp and inside the button.
        surface.StrokeRect({b.x + 0.5f, b.y + 0.5f, b.width - 1, b.height - 1},
                           GetColor(kControlFrameColorID), 1);
    }
    // The dividing line lies at the same half height at which UI_DoMouseEvent splits the stepper.
    const RectT<float> stepper = GetStepperRect();
    if (stepper.width > 0)
        surface.FillRect({stepper.x + 1, stepper.y + stepper.height / 2, stepper.width - 2, 1},
                         GetColor(kControlFrameColorID));
}

} // namespace qirui::ui
