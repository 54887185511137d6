#pragma once

// Text fields: UI_TextEdit (a field the user types text into) and UI_ClearButtonTextEdit (the
// same with a button that empties it), and the skin interface that gives text fields their
// default size.

#include "qirui/Skins.hpp"
#include "qirui/UI_ControlView.hpp"

#include "qircore/Flags.hpp"

#include <cstdint>

namespace qirui::ui {

/// The flags of a text field, given to its constructor.
using TextEditFlags = qircore::Flags<unsigned long>;
inline constexpr unsigned long kTextEditMultiLine = 1;        ///< several lines; Return breaks the line
inline constexpr unsigned long kTextEditHorizontalScroll = 2; ///< kept for callers, not read
inline constexpr unsigned long kTextEditVerticalScroll = 4;   ///< kept for callers, not read
inline constexpr unsigned long kTextEditPassword = 32;        ///< drawn as bullets
inline constexpr unsigned long kTextEditReadOnly = 64;        ///< the user cannot change the text

/// Where a field draws its text.
enum EditTextAlignment : std::int32_t {
    kEditTextAlignLeft = 0,
    kEditTextAlignCenter = 1,
    kEditTextAlignRight = 2,
};

/// A text field. Its value is a text; the selection is a range of UTF-16 units [start, end) with
/// the caret at its end. The user changes it while it has the keyboard focus:
///   - a typed character replaces the selection (or is inserted at the caret) unless that would
///     make the text longer than the maximum number of characters; Backspace and Delete remove
///     the selection, else the unit before or after the caret; Left, Right, Home and End move
///     the caret;
///   - the first change begins an interactive change (BeginInteractiveChange) and every change
///     continues it (ContinueInteractiveChange); Return or Enter (only Enter when multi-line:
///     Return then types a line break), or losing the focus, finishes it
///     (FinishInteractiveChange, then FinishedUserChange); Escape puts back the text the typing
///     started from and cancels it (CancelInteractiveChange, kind 3);
///   - a read-only field takes no change.
/// A primary press takes the keyboard focus; taking the focus selects the whole text. Setters
/// send nothing: SetValue goes through the overridable value hook SetValueOverride, which a
/// subclass may extend, and moves the caret to the end.
class UI_TextEdit : public UI_InteractiveControlView, public UI_TextControlBase {
public:
    UI_TextEdit(TextEditFlags flags, EditTextAlignment alignment);
    ~UI_TextEdit() override;

    TextEditFlags GetFlags() const noexcept { return mFlags; }
    EditTextAlignment GetAlignment() const noexcept { return mAlignment; }
    bool IsMultiLine() const noexcept { return mFlags.IsSet(kTextEditMultiLine); }
    bool IsPassword() const noexcept { return mFlags.IsSet(kTextEditPassword); }
    bool IsReadOnly() const noexcept { return mFlags.IsSet(kTextEditReadOnly); }

    // Value ----------------------------------------------------------------------------------

    /// Sets the text from code (through SetValueOverride); sends nothing.
    void SetValue(const UString& text);
    const UString& GetValue() const noexcept { return mText; }
    /// The most characters (UTF-16 units) the user may type; 0 or less for no limit. A text set
    /// from code is kept whole.
    void SetMaximumCharacters(std::int32_t count) noexcept { mMaximumCharacters = count; }
    std::int32_t GetMaximumCharacters() const noexcept { return mMaximumCharacters; }
    /// True between the user's first change and its finish or cancel.
    bool IsEditing() const noexcept { return mEditing; }

    // Selection ------------------------------------------------------------------------------

    void GetSelection(std::int32_t& start, std::int32_t& end) const noexcept;
    /// Both ends are kept within [0, length]; a start after the end is swapped with it.
    void SetSelection(std::int32_t start, std::int32_t end);
    void SelectAll();

    /// The font the field draws with: the text-control font (name, style and size).
    void GetFont(UString& name, UString& style, float& size) const;

    // Node operations ------------------------------------------------------------------------

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    /// Gaining the focus selects the whole text.
    bool UI_GainKeyboardFocus(std::int32_t reason) override;
    /// Losing the focus finishes a change in progress.
    void UI_FocusChanged(bool gained) override;
    /// Finishes a text being typed, as Return does.
    void UI_EndEditing() override;
    /// The current size and a vertical guide at the first line's baseline.
    void measure(tolvu::extents_t& extents) override;

protected:
    /// The value hook: stores `text` as the value, puts the caret at its end and invalidates.
    virtual void SetValueOverride(const UString& text);
    /// The rectangle the text is drawn in (own coordinates); the whole field less its frame.
    virtual RectT<float> GetTextRect() const;
    /// The colour the field is filled with behind its text: theme colour 19 while disabled or
    /// read-only, else 10001.
    virtual pennet::ColorRGBA GetFieldColor() const;
    /// The user replaced the whole text by `text` (a clear button): begins the change when none
    /// runs, continues it and finishes it.
    void UserReplaceText(const UString& text);

private:
    void Edited(ModifierFlags modifiers);
    void Commit();
    void Cancel();
    void InsertText(const UString& text, ModifierFlags modifiers);
    void Erase(bool forward, ModifierFlags modifiers);

    TextEditFlags mFlags;
    EditTextAlignment mAlignment;
    UString mText;
    UString mStartText; // the text when the user's change began
    std::int32_t mSelectionStart = 0;
    std::int32_t mSelectionEnd = 0;
    std::int32_t mMaximumCharacters = 0;
    bool mEditing = false;
};

/// A text field with a clear button inside its right end, shown while there is text to clear
/// (and the field is enabled and not read-only). A primary press on the button empties the
/// field as a user change: begin (unless one runs), continue, finish.
class UI_ClearButtonTextEdit : public UI_TextEdit {
public:
    UI_ClearButtonTextEdit(TextEditFlags flags, EditTextAlignment alignment);
    ~UI_ClearButtonTextEdit() override;

    /// The width of the clear button.
    static constexpr float kClearButtonWidth = 16;
    /// The button's rectangle (own coordinates), whether it is shown or not.
    RectT<float> GetClearButtonRect() const;
    bool IsClearButtonShown() const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;

protected:
    RectT<float> GetTextRect() const override;
};

} // namespace qirui::ui

namespace qirui::skins::core {

/// The skin of text fields: their default size. Skin sets file it under kControlTypeName; the
/// clear-button field and the library's text fields use it too.
template <> class SkinInterface<qirui::ui::UI_TextEdit> : public SkinBase {
public:
    static constexpr const char* kControlTypeName = "qirui::ui::UI_TextEdit";

    std::string GetName() const override = 0;
    /// Width (x) and height (y).
    virtual qirui::ui::PointT<float> GetDefaultSize() const = 0;
};

} // namespace qirui::skins::core
