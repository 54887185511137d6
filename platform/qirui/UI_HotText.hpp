#pragma once

// Hot texts: clickable texts drawn like links. UI_HotText sends a change when it is clicked,
// UI_HotTextEdit lets the user edit its text in place, UI_HotTextNumber is a number the user
// drags or edits in place. Each shows an optional text label before its text. The skin
// interface gives hot texts their default size.

#include "qirui/InputCapture.hpp"
#include "qirui/Skins.hpp"
#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_NumberData.hpp"

#include <cstdint>

namespace qirui::ui {

/// A clickable text: its text label (plain), a gap of kLabelGap when the label is not empty,
/// then its text, underlined in the accent colour. A primary press on it (enabled) sends the
/// value-changed message (UI_ControlChangedMessage to the NotifyWhenChanged handlers). Setters
/// send nothing.
class UI_HotText : public UI_ControlView, public UI_TextControlBase {
public:
    UI_HotText();
    ~UI_HotText() override;

    static constexpr float kLabelGap = 4;

    void SetTextLabel(const UString& label);
    const UString& GetTextLabel() const noexcept { return mTextLabel; }
    /// Sets the text; with `invalidate` the control is marked for redrawing.
    void SetText(const UString& text, bool invalidate);
    const UString& GetText() const noexcept { return mText; }
    /// The font style name (empty for the regular face).
    UString GetFontStyle() const { return GetFontStyleName(); }

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    /// The current size and a vertical guide at the text's baseline.
    void measure(tolvu::extents_t& extents) override;

protected:
    /// The text drawn after the label: the text, or what is being typed in place.
    virtual UString GetShownText() const;

private:
    UString mTextLabel;
    UString mText;
};

/// A hot text whose text the user edits in place: a primary press starts the edit (it takes
/// the keyboard focus, whatever SetWantsKeyboardFocus says, and selects the whole text); typed
/// characters and Backspace change the edited text; Return, Enter or losing the focus ends the
/// edit: the edited text becomes the text and, when it differs, the value-changed message is
/// sent; Escape drops the edit.
class UI_HotTextEdit : public UI_HotText {
public:
    UI_HotTextEdit();
    ~UI_HotTextEdit() override;

    bool IsEditingInPlace() const noexcept { return mEditing; }
    const UString& GetEditedText() const noexcept { return mEdit.text; }

    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    bool UI_WantsKeyboardFocus() const override;
    void UI_FocusChanged(bool gained) override;
    /// Ends an edit in place, keeping the edited text.
    void UI_EndEditing() override;

protected:
    UString GetShownText() const override;

private:
    void EndEdit(bool keep);

    bool mEditing = false;
    EditableText mEdit;
};

/// A hot text showing a number (FormatFieldNumber with its decimal places; nothing while the
/// value is unknown) with a range, an increment and decimal places (0 by default; in place
/// with their own count, 2 by default). The user changes it:
///   - dragging: from a primary press, every pixel of horizontal distance right (left) of the
///     press adds (takes away) one increment to the value the drag started from, kept in the
///     range; each change of the value sends the value-changed message. Escape during the drag
///     puts the start value back (and sends the message when that changes the value);
///   - a press released where it was pressed, the value unchanged, starts an in-place edit:
///     the keyboard focus, the number in its in-place decimal places, all selected; typed
///     characters and Backspace edit it; Return, Enter or losing the focus ends it: a text
///     that reads as a number (StringToNumber, lenient) becomes the value, kept in the range,
///     and the message is sent (also for an unchanged number); another text changes nothing;
///     Escape drops the edit;
///   - the up and down arrow keys, while it has the focus and no edit runs, step by the
///     increment and send the message.
/// Setters send nothing; SetValue makes the value known again.
class UI_HotTextNumber : public UI_HotText {
public:
    UI_HotTextNumber();
    ~UI_HotTextNumber() override;

    void SetValue(double value);
    double GetValue() const noexcept { return mData.GetValue(); }
    void SetMinValue(double minimum);
    void SetMaxValue(double maximum);
    double GetMinValue() const noexcept { return mData.GetMinValue(); }
    double GetMaxValue() const noexcept { return mData.GetMaxValue(); }
    void SetIncrement(double increment) noexcept { mData.SetIncrement(increment); }
    double GetIncrement() const noexcept { return mData.GetIncrement(); }
    void SetDecimalPlaces(std::int32_t places);
    std::int32_t GetDecimalPlaces() const noexcept { return mData.GetDecimalPlaces(); }
    /// Negative counts as 0.
    void SetInPlaceEditDecimalPlaces(std::int32_t places) noexcept {
        mInPlaceDecimals = places < 0 ? 0 : places;
    }
    std::int32_t GetInPlaceEditDecimalPlaces() const noexcept { return mInPlaceDecimals; }
    /// Shows no number until the next SetValue.
    void SetValueUnknown() override;

    bool IsEditingInPlace() const noexcept { return mEditing; }

    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    bool UI_WantsKeyboardFocus() const override;
    void UI_FocusChanged(bool gained) override;
    /// Ends an edit in place, keeping the edited text.
    void UI_EndEditing() override;

protected:
    UString GetShownText() const override;

private:
    class DragCapture;

    void ShowValue();
    /// Sets the value as the user did; sends the message when it changed (or `always`).
    void UserSetValue(double value, bool always);
    void StartEdit();
    void EndEdit(bool keep);

    UI_NumberData mData;
    std::int32_t mInPlaceDecimals = 2;
    bool mEditing = false;
    EditableText mEdit;
};

} // namespace qirui::ui

namespace qirui::skins::core {

/// The skin of hot texts: their default size. Skin sets file it under kControlTypeName.
template <> class SkinInterface<qirui::ui::UI_HotText> : public SkinBase {
public:
    static constexpr const char* kControlTypeName = "qirui::ui::UI_HotText";

    std::string GetName() const override = 0;
    /// Width (x) and height (y).
    virtual qirui::ui::PointT<float> GetDefaultSize() const = 0;
};

} // namespace qirui::skins::core
