/*
 * Runs a number field in which typed text and the stored number are kept apart until an edit ends.
 * Each keystroke changes mText, and TypeChanged parses it into mData without clamping and opens an
 * interactive change. Commit then clamps and reformats the number, while Cancel restores
 * mStartValue; both close the change. The editing flag in mText decides who owns the text: while
 * it is set, changes of the number do not rewrite what the user typed.
 */
#include "qirui/UI_NumberEdit.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "qircore/StringUtilities.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <cmath>

namespace qirui::ui {

namespace {

constexpr float kTextInset = 3;

// Tests single characters, not the form of a number: "1e-" passes here and is judged only when the
// text is parsed.
bool IsNumberCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-' || c == u'+' || c == u'e' ||
           c == u'E' || c == u'\u2212';
}

} // namespace

UI_NumberEdit::UI_NumberEdit(std::uint16_t formatFlags) : mFormatFlags(formatFlags) {
    mData.SetChangeFunction([this] {
        // Reformatting during typing would spoil the input: with 0 decimal places "1." would lose
        // its point before the next digit arrives.
        if (!mText.editing) ShowValue();
    });
    ShowValue();
}

UI_NumberEdit::~UI_NumberEdit() = default;

UString UI_NumberEdit::GetValueText() const {
    UString text = FormatFieldNumber(mData.GetValue(), mData.GetDecimalPlaces(),
                                     (mFormatFlags & kNumberFormatDropTrailingZeros) != 0, mAlwaysSign);
    // The unit becomes part of mText, the same text that typing edits and parses.
    if (!mInlineUnit.empty()) {
        text += u' ';
        text += mInlineUnit;
    }
    return text;
}

// Drops typed text, because Show clears the editing flag; a caller that must spare an edit tests
// that flag first.
void UI_NumberEdit::ShowValue() {
    const bool selected = mText.allSelected;
    mText.Show(GetValueText());
    mText.allSelected = selected;
    UI_Invalidate();
}

void UI_NumberEdit::SetValue(double value) {
    mErrorState = false;
    mData.SetValue(value);
    // Needed besides the change function, which stays silent when the number is equal or an edit
    // is open.
    ShowValue();
}

void UI_NumberEdit::SetMinValue(double minimum) {
    mData.SetMinValue(minimum);
}
void UI_NumberEdit::SetMaxValue(double maximum) {
    mData.SetMaxValue(maximum);
}
void UI_NumberEdit::SetMinMaxValue(double minimum, double maximum, double value) {
    mData.SetMinMaxValue(minimum, maximum, value);
    ShowValue();
}

void UI_NumberEdit::SetDecimalPlaces(std::int32_t places) {
    mData.SetDecimalPlaces(places);
    if (!mText.editing) ShowValue();
}

void UI_NumberEdit::SetFormatFlags(std::uint16_t flags) {
    mFormatFlags = flags;
    if (!mText.editing) ShowValue();
}

void UI_NumberEdit::SetAlwaysShowSign(bool always) {
    mAlwaysSign = always;
    if (!mText.editing) ShowValue();
}

void UI_NumberEdit::SetInlineUnit(const UString& unit, bool) {
    mInlineUnit = unit;
    if (!mText.editing) ShowValue();
}

void UI_NumberEdit::IncrementValue(double amount, ModifierFlags modifiers, bool wrap, bool, std::int32_t) {
    // Cleared first so that the change function may show the new number. The step starts from the
    // last number parsed while typing.
    mText.editing = false;
    mData.IncrementValue(amount, modifiers, wrap);
    ShowValue();
}

void UI_NumberEdit::SelectAll() {
    mText.allSelected = true;
    UI_Invalidate();
}

bool UI_NumberEdit::IsCommandScrub(ModifierFlags modifiers) const noexcept {
    // Compares the whole set of modifiers, so command together with shift does not count.
    return mModifiedScrubbing && modifiers.Get() == kModifierCommand;
}

void UI_NumberEdit::SendInteractive(std::int32_t kind, ModifierFlags modifiers) {
    UI_InteractiveNumberEditControlChangedMessage message(this, kind, mChangeType, modifiers);
    SendInteractiveMessage(message);
}

void UI_NumberEdit::TypeChanged(ModifierFlags modifiers) {
    SetChangeType(kNumberEditChangeTyping);
    if (!IsInInteractiveChange()) {
        // Taken before the typed number is stored. With 5 selected, typing "12" stores 1 and then
        // 12, and Cancel can still return to 5.
        mStartValue = mData.GetValue();
        BeginInteractiveChange();
    }
    // Text that gives NaN leaves the last parsed number in place, and the edit stays open.
    const double typed =
        qircore::utility::StringToNumber(mText.text, qircore::utility::kStringToNumberLenient);
    // Unclamped while typing: the range applies when the text is committed.
    if (!std::isnan(typed)) mData.SetValueUnclamped(typed);
    UI_Invalidate();
    ContinueInteractiveChange(modifiers);
}

// Does nothing without an open edit, so focus loss, UI_EndEditing and the arrow keys can all call
// it freely.
void UI_NumberEdit::Commit() {
    if (!mText.editing) return;
    const double typed =
        qircore::utility::StringToNumber(mText.text, qircore::utility::kStringToNumberLenient);
    // Cleared before the value is set and the change finished, so a nested Commit returns at once
    // instead of committing twice.
    mText.editing = false;
    mErrorState = false;
    SetChangeType(kNumberEditChangeEntered);
    // An empty field is stored as NaN, which Clamp lets through and which formats as no digits.
    if (std::isnan(typed) && mText.text.empty() && mAllowEmpty) {
        mData.SetValue(typed);
    } else if (std::isnan(typed)) {
        mErrorState = mUseErrorState;
        mData.SetValue(mStartValue);
    } else {
        // The range applies here: with a maximum of 100, "250" was stored as 250 while typing and
        // now becomes 100.
        mData.SetValue(typed);
    }
    // The number is often already stored by TypeChanged, so no change is reported; this call is
    // what turns "012" into "12".
    ShowValue();
    FinishInteractiveChange();
}

// Relies on mStartValue from TypeChanged, so call it only while an edit is open.
void UI_NumberEdit::Cancel() {
    mText.editing = false;
    SetChangeType(kNumberEditChangeEntered);
    mData.SetValue(mStartValue);
    ShowValue();
    ContinueInteractiveChange();
    FinishInteractiveChange();
}

bool UI_NumberEdit::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (IsDisabled()) return false;
    // Holds a reference for the whole call, since code run by the change notifications may release
    // the field.
    const boost::intrusive_ptr<UI_NumberEdit> keep(this);
    if (event.IsActionKeyChar()) {
        const char16_t c = event.GetCharacter(0);
        // Control characters are refused here so that they never enter the text; backspace, return
        // and escape are handled as key-downs below.
        if (c < u' ' || (mNumeric && !IsNumberCharacter(c))) return false;
        mText.Type(c);
        TypeChanged(event.GetModKey());
        return true;
    }
    if (!event.IsActionKeyDown()) return false;
    switch (event.GetKeyCode()) {
    case kKeyBackspace:
        mText.Backspace();
        TypeChanged(event.GetModKey());
        return true;
    case kKeyReturn:
    case kKeyEnter:
        // Without an open edit the key is declined, so it goes on to the parent.
        if (!mText.editing) return false;
        Commit();
        return true;
    case kKeyEscape:
        if (!mText.editing) return false;
        Cancel();
        return true;
    case kKeyUp:
    case kKeyDown: {
        // Typed text is committed as a change of its own, so the step starts from a clamped
        // number: "250" with a maximum of 100 and an increment of 1 steps down to 99. The change
        // type is set afterwards because Commit sets its own.
        Commit();
        SetChangeType(kNumberEditChangeStep);
        BeginInteractiveChange();
        mData.IncrementValue(event.GetKeyCode() == kKeyUp ? mData.GetIncrement() : -mData.GetIncrement(),
                             event.GetModKey(), false);
        ShowValue();
        ContinueInteractiveChange(event.GetModKey());
        FinishInteractiveChange();
        return true;
    }
    default:
        return false;
    }
}

bool UI_NumberEdit::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled())
        return false;
    if (IsCommandScrub(event.GetModKeys())) return false;
    UI_GainKeyboardFocus(kFocusReasonMouse);
    // Gaining focus selects the text only when the field did not have it; this also covers a press
    // on a field already focused.
    SelectAll();
    return true;
}

bool UI_NumberEdit::UI_DoCursor(UI_Node*, const PointT<float>&, ModifierFlags modifiers) {
    if (IsDisabled() || IsCommandScrub(modifiers)) return false;
    UI_NodeManager::Get()->GetResourceManager()->SetCursor(kCursorText);
    return true;
}

bool UI_NumberEdit::UI_GainKeyboardFocus(std::int32_t reason) {
    // Read before the base call changes it. A repeated request for focus must not select the text,
    // or the next character would replace what was typed.
    const bool had = UI_HasKeyboardFocus();
    const bool has = UI_InteractiveControlView::UI_GainKeyboardFocus(reason);
    if (has && !had) SelectAll();
    return has;
}

void UI_NumberEdit::UI_FocusChanged(bool gained) {
    UI_InteractiveControlView::UI_FocusChanged(gained);
    if (!gained) {
        // Must precede the commit, because ShowValue carries the selection flag over to the new
        // text.
        mText.allSelected = false;
        UI_EndEditing();
    }
}

void UI_NumberEdit::UI_EndEditing() {
    const boost::intrusive_ptr<UI_NumberEdit> keep(this);
    Commit();
}

void UI_NumberEdit::measure(tolvu::extents_t& extents) {
    UI_Node::measure(extents);
    // Replaces the guides from UI_Node with a single one, the text baseline rounded up to a whole
    // unit; without a supplier there is none.
    extents.vertical.guide_set.clear();
    if (const pennet::SupplierInterface* supplier = UI_GetDrawSupplier()) {
        pennet::FontP font;
        const UString style = GetFontStyleName();
        font.Reset(*supplier, GetFontName(), &style, GetFontSize());
        const RectT<float> r{0, 0, 0, static_cast<float>(extents.vertical.length)};
        extents.vertical.guide_set.push_back(static_cast<std::int32_t>(std::ceil(GetFontBaseline(font, r))));
    }
}

void UI_NumberEdit::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    surface.FillRect(r, GetColor(IsDisabled() ? 19 : 10001));
    // A stroke of width 1 is centred on its path, so the half-unit inset keeps it within the
    // field: a width of 100 is stroked from 0.5 to 99.5.
    surface.StrokeRect({r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1}, GetColor(mErrorState ? 365 : 19),
                       1);
    pennet::FontP font;
    const UString style = GetFontStyleName();
    font.Reset(drawing->GetSupplier(), GetFontName(), &style, GetFontSize());
    const float baseline = GetFontBaseline(font, r);
    // Drawn before the text so that the highlight lies behind it.
    if (mText.allSelected && UI_HasKeyboardFocus() && !mText.text.empty())
        surface.FillRect({r.x + kTextInset, r.y + 2, font->MeasureTextWidth(mText.text), r.height - 4},
                         GetColor(kControlAccentColorID));
    const pennet::SolidBrush brush(
        GetColor(IsDisabled() ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID()));
    // The inset is taken off both sides, so a width of 50 leaves 44; the lower limit keeps a field
    // narrower than 6 from passing a negative width.
    surface.DrawText(mText.text, brush, *font, {r.x + kTextInset, baseline}, pennet::kTextAlignmentLeft,
                     pennet::kTextTruncationEnd, std::max(0.0f, r.width - 2 * kTextInset));
    UI_Node::UI_Draw(drawing);
}

} // namespace qirui::ui
