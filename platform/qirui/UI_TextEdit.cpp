/*
 * Draws an editable text field and turns key and mouse events into edits of one UTF-16 string and
 * one selection range. Key events lead to InsertText or Erase, which save the text from before the
 * first edit, change the string, move the caret and call Edited to report it. Commit and Cancel
 * end the change that Edited began; mEditing ties them together, deciding when the start text is
 * saved and whether there is anything to finish. The variant with a clear button narrows the text
 * rectangle and sends a press on the button through UserReplaceText.
 */
#include "qirui/UI_TextEdit.hpp"

#include "qirui/UI_ControlParts.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

constexpr float kTextInset = 3;

// Selection offsets are 32-bit, so a longer text is counted as INT32_MAX units rather than
// wrapping to a negative length.
std::int32_t LengthOf(const UString& text) noexcept {
    return static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
}

} // namespace

// UI_TextEdit ------------------------------------------------------------------------------------

UI_TextEdit::UI_TextEdit(TextEditFlags flags, EditTextAlignment alignment)
    : mFlags(flags), mAlignment(alignment) {
    SetTextAlignment(alignment);
}

UI_TextEdit::~UI_TextEdit() = default;

void UI_TextEdit::SetValue(const UString& text) {
    SetValueOverride(text);
}

// Cancel also arrives here through SetValue, so an overriding class sees the restored text too.
// Typed edits write mText directly and do not pass this hook.
void UI_TextEdit::SetValueOverride(const UString& text) {
    mText = text;
    mSelectionStart = mSelectionEnd = LengthOf(mText);
    UI_Invalidate();
}

void UI_TextEdit::GetSelection(std::int32_t& start, std::int32_t& end) const noexcept {
    start = mSelectionStart;
    end = mSelectionEnd;
}

void UI_TextEdit::SetSelection(std::int32_t start, std::int32_t end) {
    // Clamping comes before the swap: with a length of 5, (9, -1) becomes (5, 0) and then (0, 5).
    // InsertText and Erase rely on 0 <= start <= end <= length for their unsigned arithmetic.
    const std::int32_t length = LengthOf(mText);
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    if (start > end) std::swap(start, end);
    mSelectionStart = start;
    mSelectionEnd = end;
    UI_Invalidate();
}

void UI_TextEdit::SelectAll() {
    SetSelection(0, LengthOf(mText));
}

void UI_TextEdit::GetFont(UString& name, UString& style, float& size) const {
    name = GetFontName();
    style = GetFontStyleName();
    size = GetFontSize();
}

void UI_TextEdit::Edited(ModifierFlags modifiers) {
    if (!mEditing) {
        // Set before the call, so an edit made from within it continues this change instead of
        // beginning a second one.
        mEditing = true;
        BeginInteractiveChange();
    }
    UI_Invalidate();
    ContinueInteractiveChange(modifiers);
}

void UI_TextEdit::Commit() {
    if (!mEditing) return;
    // Cleared first, so that if the calls below lead back here, for instance through a loss of
    // focus, the change is not finished twice.
    mEditing = false;
    FinishInteractiveChange();
    FinishedUserChange();
}

void UI_TextEdit::Cancel() {
    mEditing = false;
    // The start text goes back before the cancel is reported, so whoever hears of it reads the
    // restored value.
    SetValue(mStartText);
    CancelInteractiveChange();
}

void UI_TextEdit::InsertText(const UString& text, ModifierFlags modifiers) {
    // The limit applies to the length after the replacement. With a limit of 5, "hello" with two
    // units selected accepts one character (5 - 2 + 1 = 4), but with a bare caret it does not (6).
    // A refused insert begins no change.
    const std::size_t selected = static_cast<std::size_t>(mSelectionEnd - mSelectionStart);
    if (mMaximumCharacters > 0 &&
        mText.size() - selected + text.size() > static_cast<std::size_t>(mMaximumCharacters))
        return;
    // Only the first edit of a change saves the text, and it must do so before the replace, or
    // Escape would bring back a partly typed text.
    if (!mEditing) mStartText = mText;
    mText.replace(static_cast<std::size_t>(mSelectionStart), selected, text);
    mSelectionStart = mSelectionEnd = mSelectionStart + LengthOf(text);
    Edited(modifiers);
}

void UI_TextEdit::Erase(bool forward, ModifierFlags modifiers) {
    std::int32_t start = mSelectionStart;
    std::int32_t end = mSelectionEnd;
    // A bare caret is widened to one unit: at 3 in "hello", Backspace removes [2, 3) and Delete
    // removes [3, 4). At the matching end of the text there is nothing to remove and no change
    // begins.
    if (start == end) {
        if (forward && end < LengthOf(mText))
            ++end;
        else if (!forward && start > 0)
            --start;
        else
            return;
    }
    if (!mEditing) mStartText = mText;
    mText.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    mSelectionStart = mSelectionEnd = start;
    Edited(modifiers);
}

void UI_TextEdit::UserReplaceText(const UString& text) {
    // If typing is already under way, its start text stays and the Commit below finishes both as
    // one change.
    if (!mEditing) mStartText = mText;
    mText = text;
    mSelectionStart = mSelectionEnd = LengthOf(mText);
    Edited({});
    Commit();
}

bool UI_TextEdit::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (IsDisabled()) return false;
    // Edits and commits run change handlers, which may drop the last outside reference; this one
    // keeps the field alive until the event is done.
    const boost::intrusive_ptr<UI_TextEdit> keep(this);
    if (event.IsActionKeyChar()) {
        const char16_t c = event.GetCharacter(0);
        // Control characters such as backspace (8) and carriage return (13) are turned away, since
        // those keys are handled as key-down events below.
        if (c < u' ' || IsReadOnly()) return false;
        InsertText(UString(1, c), event.GetModKey());
        return true;
    }
    if (!event.IsActionKeyDown()) return false;
    const std::int32_t length = LengthOf(mText);
    switch (event.GetKeyCode()) {
    case kKeyBackspace:
    case kKeyDelete:
        if (IsReadOnly()) return false;
        Erase(event.GetKeyCode() == kKeyDelete, event.GetModKey());
        return true;
    // With a selection, Left goes to its start and Right to its end: from [2, 5) they give 2 and
    // 5. A bare caret may step to -1 or length + 1, which SetSelection clamps.
    case kKeyLeft:
        SetSelection(mSelectionStart == mSelectionEnd ? mSelectionStart - 1 : mSelectionStart,
                     mSelectionStart == mSelectionEnd ? mSelectionStart - 1 : mSelectionStart);
        return true;
    case kKeyRight:
        SetSelection(mSelectionStart == mSelectionEnd ? mSelectionEnd + 1 : mSelectionEnd,
                     mSelectionStart == mSelectionEnd ? mSelectionEnd + 1 : mSelectionEnd);
        return true;
    case kKeyHome:
        SetSelection(0, 0);
        return true;
    case kKeyEnd:
        SetSelection(length, length);
        return true;
    case kKeyReturn:
        if (IsMultiLine() && !IsReadOnly()) {
            InsertText(u"\n", event.GetModKey());
            return true;
        }
        [[fallthrough]];
    case kKeyEnter:
        // With no change in progress the key is reported as unhandled, which leaves it to the
        // caller.
        if (!mEditing) return false;
        Commit();
        return true;
    case kKeyEscape:
        if (!mEditing) return false;
        Cancel();
        return true;
    default:
        return false;
    }
}

bool UI_TextEdit::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled())
        return false;
    UI_GainKeyboardFocus(kFocusReasonMouse);
    return true;
}

bool UI_TextEdit::UI_GainKeyboardFocus(std::int32_t reason) {
    // Read before the base call, so that a press in a field that already has the focus leaves its
    // selection alone.
    const bool had = UI_HasKeyboardFocus();
    const bool has = UI_InteractiveControlView::UI_GainKeyboardFocus(reason);
    if (has && !had) SelectAll();
    return has;
}

void UI_TextEdit::UI_FocusChanged(bool gained) {
    UI_InteractiveControlView::UI_FocusChanged(gained);
    if (!gained) UI_EndEditing();
}

void UI_TextEdit::UI_EndEditing() {
    const boost::intrusive_ptr<UI_TextEdit> keep(this);
    Commit();
}

RectT<float> UI_TextEdit::GetTextRect() const {
    // A field of 100 by 20 at the origin gives a text rectangle at (3, 1) of 94 by 18; one smaller
    // than its insets gives a size of 0, not a negative one.
    const RectT<float> r = UI_GetLocalRectF(false);
    return {r.x + kTextInset, r.y + 1, std::max(0.0f, r.width - 2 * kTextInset),
            std::max(0.0f, r.height - 2)};
}

pennet::ColorRGBA UI_TextEdit::GetFieldColor() const {
    return GetColor(IsDisabled() || IsReadOnly() ? 19 : 10001);
}

void UI_TextEdit::measure(tolvu::extents_t& extents) {
    UI_Node::measure(extents);
    // Guides from the base class are dropped, so the set holds one baseline, or none while there
    // is no supplier to make a font with.
    extents.vertical.guide_set.clear();
    if (const pennet::SupplierInterface* supplier = UI_GetDrawSupplier()) {
        const pennet::FontP font = UI_MakeControlFont(*supplier, *this);
        const float line = UI_GetLineHeight(*font);
        const RectT<float> first{0, 0, 0,
                                 IsMultiLine() ? line + 4 : static_cast<float>(extents.vertical.length)};
        extents.vertical.guide_set.push_back(
            static_cast<std::int32_t>(std::ceil(GetFontBaseline(font, first))));
    }
}

void UI_TextEdit::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    surface.FillRect(r, GetFieldColor());
    surface.StrokeRect({r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1}, GetColor(kControlFrameColorID),
                       1);
    const pennet::FontP font = UI_MakeControlFont(drawing->GetSupplier(), *this);
    const RectT<float> text_rect = GetTextRect();
    // One bullet per UTF-16 unit keeps shown as long as mText, so the selection offsets index
    // both.
    const UString shown = IsPassword() ? UString(mText.size(), u'\u2022') : mText;
    std::vector<UString> lines;
    if (IsMultiLine()) {
        // A break at the very end yields an empty last line, and a text without breaks yields one
        // line. The start must move past the break before the loop searches again.
        std::size_t from = 0;
        for (std::size_t at = shown.find(u'\n'); at != UString::npos; at = shown.find(u'\n', from)) {
            lines.push_back(shown.substr(from, at - from));
            from = at + 1;
        }
        lines.push_back(shown.substr(from));
    } else {
        lines.push_back(shown);
    }
    const float line_height = UI_GetLineHeight(*font);
    const bool focused = UI_HasKeyboardFocus();
    if (focused && mSelectionStart != mSelectionEnd && !IsMultiLine()) {
        // The edges are the widths of the text before each end: for [1, 3) of "hello", those of
        // "h" and "hel". The fill comes before the text so that it does not cover it.
        const float from = font->MeasureTextWidth(std::u16string_view(shown).substr(0, mSelectionStart));
        const float to = font->MeasureTextWidth(std::u16string_view(shown).substr(0, mSelectionEnd));
        surface.FillRect({text_rect.x + from, text_rect.y + 1, to - from, text_rect.height - 2},
                         GetColor(kControlAccentColorID));
    }
    const pennet::SolidBrush brush(
        GetColor(IsDisabled() ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID()));
    for (std::size_t i = 0; i != lines.size(); ++i) {
        const RectT<float> line_rect =
            IsMultiLine() ? RectT<float>{text_rect.x, text_rect.y + line_height * static_cast<float>(i),
                                         text_rect.width, line_height + 4}
                          : text_rect;
        const auto [alignment, point] =
            UI_GetPennetTextAlignment(mAlignment, line_rect, {line_rect.x, GetFontBaseline(font, line_rect)});
        surface.DrawText(lines[i], brush, *font, point, alignment, pennet::kTextTruncationNone,
                         text_rect.width);
    }
    if (focused && mSelectionStart == mSelectionEnd && !IsMultiLine()) {
        const float x =
            text_rect.x + font->MeasureTextWidth(std::u16string_view(shown).substr(0, mSelectionEnd));
        surface.FillRect({x, text_rect.y + 2, 1, std::max(0.0f, text_rect.height - 4)},
                         GetColor(GetDefaultTextColorID()));
    }
    UI_Node::UI_Draw(drawing);
}

// UI_ClearButtonTextEdit -------------------------------------------------------------------------

UI_ClearButtonTextEdit::UI_ClearButtonTextEdit(TextEditFlags flags, EditTextAlignment alignment)
    : UI_TextEdit(flags, alignment) {}

UI_ClearButtonTextEdit::~UI_ClearButtonTextEdit() = default;

RectT<float> UI_ClearButtonTextEdit::GetClearButtonRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    // In a field 100 wide the button spans 84 to 100; in one narrower than the button it shrinks
    // to the field.
    const float width = std::min(kClearButtonWidth, r.width);
    return {r.x + r.width - width, r.y, width, r.height};
}

bool UI_ClearButtonTextEdit::IsClearButtonShown() const {
    return !GetValue().empty() && !IsDisabled() && !IsReadOnly();
}

RectT<float> UI_ClearButtonTextEdit::GetTextRect() const {
    // The room is taken off even while the button is hidden, so the text does not shift when it
    // appears. In a field 100 wide, 94 becomes 78 and the text area ends at 81, short of the
    // button at 84.
    RectT<float> r = UI_TextEdit::GetTextRect();
    r.width = std::max(0.0f, r.width - kClearButtonWidth);
    return r;
}

bool UI_ClearButtonTextEdit::UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) {
    if (event.IsAction(kMouseActionDown) && event.IsButton(kMouseButtonPrimary) && IsClearButtonShown()) {
        const RectT<float> button = GetClearButtonRect();
        const PointT<float> p = event.GetLocalPoint();
        if (p.x >= button.x && p.x < button.x + button.width && p.y >= button.y &&
            p.y < button.y + button.height) {
            const boost::intrusive_ptr<UI_ClearButtonTextEdit> keep(this);
            // Gaining the focus selects the old text, so it comes first; the replacement then
            // leaves the caret at 0.
            UI_GainKeyboardFocus(kFocusReasonMouse);
            UserReplaceText(UString());
            return true;
        }
    }
    return UI_TextEdit::UI_DoMouseEvent(target, event);
}

void UI_ClearButtonTextEdit::UI_Draw(pennet::Pennet* drawing) const {
    // The base class goes first, since its background fill would otherwise cover the cross.
    UI_TextEdit::UI_Draw(drawing);
    if (!drawing || !IsClearButtonShown()) return;
    // A small cross in a circle's place: two strokes of the text colour.
    const RectT<float> b = GetClearButtonRect();
    const float cx = b.x + b.width / 2;
    const float cy = b.y + b.height / 2;
    const pennet::ColorRGBA color = GetColor(GetDefaultTextDisabledColorID());
    drawing->GetSurface().FillRect({cx - 3, cy - 0.5f, 7, 1}, color);
    drawing->GetSurface().FillRect({cx - 0.5f, cy - 3, 1, 7}, color);
}

} // namespace qirui::ui
