/*
 * Implements link-like texts that report a click, edit their text in place, or hold a number
 * changed by dragging, arrow keys or typing. The base class draws whatever GetShownText returns,
 * so the two editing classes only swap in the text being typed while mEditing is set. An edit
 * begins with a press, takes the keyboard focus, and ends through EndEdit, which clears mEditing
 * before it sends any message. For the number, a press first starts a DragCapture, which decides
 * on release whether it was a drag or a request to edit. User changes to the number pass through
 * UserSetValue, which decides whether handlers are told.
 */
#include "qirui/UI_HotText.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "qircore/StringUtilities.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

bool IsPrimaryPress(const MouseEvent& event) {
    return event.IsAction(kMouseActionDown) && event.IsButton(kMouseButtonPrimary);
}

// Typing into an in-place edit: true when the key was the edit's.
bool TypeInto(EditableText& edit, const KeyboardEvent& event) {
    if (event.IsActionKeyChar()) {
        const char16_t c = event.GetCharacter(0);
        // Control characters, below the space, are refused here so that they never enter the text.
        // Return, Escape and Backspace are acted on as key-down events instead.
        if (c < u' ') return false;
        edit.Type(c);
        return true;
    }
    if (event.IsActionKeyDown() && event.GetKeyCode() == kKeyBackspace) {
        edit.Backspace();
        return true;
    }
    return false;
}

} // namespace

// UI_HotText -------------------------------------------------------------------------------------

UI_HotText::UI_HotText() = default;
UI_HotText::~UI_HotText() = default;

void UI_HotText::SetTextLabel(const UString& label) {
    mTextLabel = label;
    UI_Invalidate();
}

void UI_HotText::SetText(const UString& text, bool invalidate) {
    mText = text;
    if (invalidate) UI_Invalidate();
}

UString UI_HotText::GetShownText() const {
    return mText;
}

bool UI_HotText::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!IsPrimaryPress(event) || IsDisabled()) return false;
    // A change handler may release this control, so the local reference keeps it alive until the
    // call returns.
    const boost::intrusive_ptr<UI_HotText> keep(this);
    SendValueChangedMessage();
    return true;
}

void UI_HotText::measure(tolvu::extents_t& extents) {
    UI_Node::measure(extents);
    // Guides left by the base class or an earlier measure are dropped, so that exactly one
    // remains: the baseline for the measured height, rounded up to a whole pixel.
    extents.vertical.guide_set.clear();
    const pennet::FontP font = UI_MakeControlFont(UI_GetMeasuringSupplier(*this), *this);
    const RectT<float> r{0, 0, 0, static_cast<float>(extents.vertical.length)};
    extents.vertical.guide_set.push_back(static_cast<std::int32_t>(std::ceil(GetFontBaseline(font, r))));
}

void UI_HotText::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    const pennet::FontP font = UI_MakeControlFont(drawing->GetSupplier(), *this);
    const float baseline = GetFontBaseline(font, r);
    float x = r.x;
    if (!mTextLabel.empty()) {
        const pennet::SolidBrush label_brush(UI_GetControlTextColor(*this));
        surface.DrawText(mTextLabel, label_brush, *font, {x, baseline}, pennet::kTextAlignmentLeft,
                         pennet::kTextTruncationNone, r.width);
        // The text starts after the label and the gap: a label 30 wide puts it at x = 34. With no
        // label it starts at the left edge, without a gap.
        x += font->MeasureTextWidth(mTextLabel) + kLabelGap;
    }
    const UString shown = GetShownText();
    const pennet::ColorRGBA color =
        IsDisabled() ? GetColor(GetDefaultTextDisabledColorID()) : GetColor(kControlAccentColorID);
    surface.DrawText(shown, pennet::SolidBrush(color), *font, {x, baseline}, pennet::kTextAlignmentLeft,
                     pennet::kTextTruncationEnd, std::max(0.0f, r.width - x));
    // The underline follows the visible part of the text: a text 80 wide with 50 left is
    // underlined for 50, and with no room left no line is drawn.
    const float width = std::min(font->MeasureTextWidth(shown), std::max(0.0f, r.width - x));
    if (width > 0) surface.FillRect({x, baseline + 1, width, 1}, color);
    UI_Node::UI_Draw(drawing);
}

// UI_HotTextEdit ---------------------------------------------------------------------------------

UI_HotTextEdit::UI_HotTextEdit() = default;
UI_HotTextEdit::~UI_HotTextEdit() = default;

UString UI_HotTextEdit::GetShownText() const {
    return mEditing ? mEdit.text : GetText();
}

// A running edit needs the focus even when the control is not set to want it, so mEditing counts
// here too. Outside an edit the base class's answer stands.
bool UI_HotTextEdit::UI_WantsKeyboardFocus() const {
    return UI_HotText::UI_WantsKeyboardFocus() || (mEditing && UI_IsEnabled());
}

bool UI_HotTextEdit::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!IsPrimaryPress(event) || IsDisabled()) return false;
    // A further press during an edit is consumed without restarting it, since Show would replace
    // what has been typed so far.
    if (mEditing) return true;
    // The flag has to be set before the focus is requested, because UI_WantsKeyboardFocus depends
    // on it. If the focus is refused the flag is taken back, as no keys would reach the edit.
    mEditing = true;
    mEdit.Show(GetText());
    mEdit.allSelected = true;
    if (!UI_GainKeyboardFocus(kFocusReasonMouse)) mEditing = false;
    UI_Invalidate();
    return true;
}

bool UI_HotTextEdit::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (!mEditing || IsDisabled()) return false;
    const boost::intrusive_ptr<UI_HotTextEdit> keep(this);
    if (TypeInto(mEdit, event)) {
        UI_Invalidate();
        return true;
    }
    if (!event.IsActionKeyDown()) return false;
    switch (event.GetKeyCode()) {
    case kKeyReturn:
    case kKeyEnter:
        EndEdit(true);
        return true;
    case kKeyEscape:
        EndEdit(false);
        return true;
    default:
        return false;
    }
}

void UI_HotTextEdit::UI_FocusChanged(bool gained) {
    UI_HotText::UI_FocusChanged(gained);
    // Losing the focus commits the edit just as Return does; only Escape discards it.
    if (!gained) UI_EndEditing();
}

void UI_HotTextEdit::UI_EndEditing() {
    if (!mEditing) return;
    const boost::intrusive_ptr<UI_HotTextEdit> keep(this);
    EndEdit(true);
}

void UI_HotTextEdit::EndEdit(bool keep) {
    if (!mEditing) return;
    // Clearing the flag before the message is sent makes a nested call return at the check above,
    // for instance when a handler moves the focus away. The edit is therefore committed once.
    mEditing = false;
    UI_Invalidate();
    if (!keep || mEdit.text == GetText()) return;
    SetText(mEdit.text, true);
    SendValueChangedMessage();
}

// UI_HotTextNumber -------------------------------------------------------------------------------

class UI_HotTextNumber::DragCapture final : public InputCapture {
public:
    // The start value and press position stay fixed for the whole drag. Each move is computed
    // afresh from them, so rounding and range limits do not build up from one move to the next.
    DragCapture(UI_HotTextNumber* number, const MouseEvent& press)
        : InputCapture(number, press), mNumber(number), mStart(number->GetValue()),
          mStartX(press.GetLocalPoint().x) {}

    void StartCapture() override {}
    void EndCapture() override {
        // A cancelled drag restores the start value and never opens an edit. The message goes out
        // only if the value had changed.
        if (HasBeenCancelled()) {
            mNumber->UserSetValue(mStart, false);
            return;
        }
        if (!mMoved) mNumber->StartEdit();
    }
    bool DoMouseEvent(const MouseEvent& event) override {
        if (!event.IsAction(kMouseActionMove)) return true;
        // Truncation towards zero gives whole steps in both directions: 2.7 pixels count as 2, and
        // -0.9 as 0, which is not yet a drag.
        const double steps = std::trunc(static_cast<double>(event.GetLocalPoint().x - mStartX));
        // Once set, this stays set. Dragging back to the press point then still applies the start
        // value, and the release does not open an edit.
        if (steps != 0) mMoved = true;
        if (!mMoved) return true;
        const double start = std::isnan(mStart) ? 0.0 : mStart;
        // Starting at 10 with an increment of 0.5, a pointer 6 pixels to the right asks for 13.
        mNumber->UserSetValue(start + steps * mNumber->GetIncrement(), false);
        return true;
    }

private:
    UI_HotTextNumber* mNumber; // the captured node, kept alive by the capture
    double mStart;
    float mStartX;
    bool mMoved = false;
};

UI_HotTextNumber::UI_HotTextNumber() {
    ShowValue();
}

UI_HotTextNumber::~UI_HotTextNumber() = default;

// The base class's text is a formatted copy of the number, so every setter that can affect it
// calls this again. An unknown value gives an empty text, whatever number mData holds.
void UI_HotTextNumber::ShowValue() {
    SetText(IsValueUnknown() ? UString()
                             : FormatFieldNumber(mData.GetValue(), mData.GetDecimalPlaces(), false, false),
            true);
}

void UI_HotTextNumber::SetValue(double value) {
    // The value must be marked known before ShowValue runs, or the text would stay empty.
    SetValueKnown();
    mData.SetValue(value);
    ShowValue();
}

void UI_HotTextNumber::SetMinValue(double minimum) {
    mData.SetMinValue(minimum);
    ShowValue();
}

void UI_HotTextNumber::SetMaxValue(double maximum) {
    mData.SetMaxValue(maximum);
    ShowValue();
}

void UI_HotTextNumber::SetDecimalPlaces(std::int32_t places) {
    mData.SetDecimalPlaces(places);
    ShowValue();
}

void UI_HotTextNumber::SetValueUnknown() {
    UI_HotText::SetValueUnknown();
    ShowValue();
}

UString UI_HotTextNumber::GetShownText() const {
    return mEditing ? mEdit.text : GetText();
}

bool UI_HotTextNumber::UI_WantsKeyboardFocus() const {
    return UI_HotText::UI_WantsKeyboardFocus() || (mEditing && UI_IsEnabled());
}

// Compares the stored value before and after, not the requested one, since mData may limit it: at
// a maximum of 100, asking for 120 while at 100 changes nothing and sends nothing unless `always`
// is set. NaN never equals itself, so two NaNs are matched explicitly. Leaving the unknown state
// counts as a change even if the number is the same.
void UI_HotTextNumber::UserSetValue(double value, bool always) {
    const double before = mData.GetValue();
    const bool was_unknown = IsValueUnknown();
    SetValue(value);
    const double after = mData.GetValue();
    const bool changed = was_unknown || !(before == after || (std::isnan(before) && std::isnan(after)));
    if (changed || always) SendValueChangedMessage();
}

void UI_HotTextNumber::StartEdit() {
    mEditing = true;
    // The number is formatted anew with the in-place decimal count, so the edit can offer more
    // digits than the display shows. An unknown value starts with an empty edit.
    mEdit.Show(IsValueUnknown() ? UString()
                                : FormatFieldNumber(mData.GetValue(), mInPlaceDecimals, false, false));
    mEdit.allSelected = true;
    if (!UI_GainKeyboardFocus(kFocusReasonMouse)) mEditing = false;
    UI_Invalidate();
}

void UI_HotTextNumber::EndEdit(bool keep) {
    if (!mEditing) return;
    mEditing = false;
    UI_Invalidate();
    if (!keep) return;
    const double typed =
        qircore::utility::StringToNumber(mEdit.text, qircore::utility::kStringToNumberLenient);
    // Text that does not read as a number gives NaN and leaves the value alone; the display falls
    // back to the old number because mEditing is already off.
    if (!std::isnan(typed)) UserSetValue(typed, true);
}

bool UI_HotTextNumber::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!IsPrimaryPress(event) || IsDisabled()) return false;
    if (mEditing) return true;
    // The press alone changes nothing: moves arrive at the capture, and its end opens the edit if
    // there was no drag.
    UI_NodeManager::Get()->BeginInputCapture(new DragCapture(this, event));
    return true;
}

bool UI_HotTextNumber::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (IsDisabled()) return false;
    const boost::intrusive_ptr<UI_HotTextNumber> keep(this);
    if (mEditing) {
        if (TypeInto(mEdit, event)) {
            UI_Invalidate();
            return true;
        }
        if (!event.IsActionKeyDown()) return false;
        if (event.GetKeyCode() == kKeyReturn || event.GetKeyCode() == kKeyEnter) {
            EndEdit(true);
            return true;
        }
        if (event.GetKeyCode() == kKeyEscape) {
            EndEdit(false);
            return true;
        }
        return false;
    }
    if (!event.IsActionKeyDown() || (event.GetKeyCode() != kKeyUp && event.GetKeyCode() != kKeyDown))
        return false;
    const double step = event.GetKeyCode() == kKeyUp ? mData.GetIncrement() : -mData.GetIncrement();
    // An unknown or NaN value steps from 0, so a plain Up with an increment of 1 asks for 1.
    const double from = std::isnan(mData.GetValue()) || IsValueUnknown() ? 0.0 : mData.GetValue();
    UserSetValue(from + mData.ApplyModifiers(step, event.GetModKey()), false);
    return true;
}

void UI_HotTextNumber::UI_FocusChanged(bool gained) {
    UI_HotText::UI_FocusChanged(gained);
    if (!gained) UI_EndEditing();
}

void UI_HotTextNumber::UI_EndEditing() {
    if (!mEditing) return;
    const boost::intrusive_ptr<UI_HotTextNumber> keep(this);
    EndEdit(true);
}

} // namespace qirui::ui
