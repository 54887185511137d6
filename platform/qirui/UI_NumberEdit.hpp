#pragma once

// A field the user types a number into.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_NumberData.hpp"

#include <cstdint>

namespace qirui::ui {

/// Format flag of SetFormatFlags: drop zeros at the end of the fraction.
inline constexpr std::uint16_t kNumberFormatDropTrailingZeros = 4;
/// The text cursor a number field sets.
inline constexpr std::int32_t kCursorText = 1;

/// A number field. It shows its value as number text (FormatFieldNumber with its decimal places
/// and format flags), followed by " " and the inline unit when one is set. The user changes it:
///   - typing, while it has the keyboard focus: the first changed character begins an
///     interactive change (BeginInteractiveChange); after every character the text, read as a
///     number (StringToNumber, lenient), becomes the value when it is one, unclamped, and
///     ContinueInteractiveChange follows; Return or Enter, or losing the focus, commits: the
///     text read as a number and kept inside the range becomes the value (an empty text with
///     empty fields allowed gives NaN; a text that is no number puts the field in its error
///     state, when used, and restores the value the typing started from), the text is shown
///     anew and FinishInteractiveChange follows; Escape puts back the value the typing started
///     from and ends the change with it (ContinueInteractiveChange, FinishInteractiveChange), so
///     an owner that followed the typing ends with the field's value;
///   - the up and down arrow keys step by the increment (modifier keys as the number data
///     says) as one begin, continue and finish.
/// Its interactive-change messages are UI_InteractiveNumberEditControlChangedMessages: change
/// type 1 while typing goes on, 0 for the end of typing (entered or put back), 2 for a step.
/// A primary press takes the keyboard focus and selects the whole text, except that with
/// modified scrubbing a press with the command key alone is left to the owner (it scrubs); the
/// cursor over the field is kCursorText, with the same exception. Setters send nothing.
class UI_NumberEdit : public UI_InteractiveControlView, public UI_TextControlBase {
public:
    explicit UI_NumberEdit(std::uint16_t formatFlags = 0);
    ~UI_NumberEdit() override;

    // Value and range --------------------------------------------------------------------------

    void SetValue(double value);
    double GetValue() const noexcept { return mData.GetValue(); }
    void SetMinValue(double minimum);
    void SetMaxValue(double maximum);
    void SetMinMaxValue(double minimum, double maximum, double value);
    double GetMinValue() const noexcept { return mData.GetMinValue(); }
    double GetMaxValue() const noexcept { return mData.GetMaxValue(); }
    void SetIncrement(double increment) noexcept { mData.SetIncrement(increment); }
    double GetIncrement() const noexcept { return mData.GetIncrement(); }
    void SetDecimalPlaces(std::int32_t places);
    std::int32_t GetDecimalPlaces() const noexcept { return mData.GetDecimalPlaces(); }
    /// Changes the value by ApplyModifiers(amount, modifiers) within the range and shows it;
    /// the three flags are kept for callers and not read. Sends nothing.
    void IncrementValue(double amount, ModifierFlags modifiers, bool wrap, bool round, std::int32_t unused);
    UI_NumberData& GetNumberData() noexcept { return mData; }

    // Format ---------------------------------------------------------------------------------

    void SetFormatFlags(std::uint16_t flags);
    std::uint16_t GetFormatFlags() const noexcept { return mFormatFlags; }
    void SetAllowEmptyNumberField(bool allow) noexcept { mAllowEmpty = allow; }
    bool GetAllowEmptyNumberField() const noexcept { return mAllowEmpty; }
    void SetAlwaysShowSign(bool always);
    bool GetAlwaysShowSign() const noexcept { return mAlwaysSign; }
    /// Shown after the number, separated by a space; `flag` is kept and not read.
    void SetInlineUnit(const UString& unit, bool flag);
    const UString& GetInlineUnit() const noexcept { return mInlineUnit; }
    /// With numeric input only characters of numbers are taken (digits, '.', ',', '-', '+',
    /// 'e', 'E').
    void SetNumericInput(bool numeric) noexcept { mNumeric = numeric; }
    bool GetNumericInput() const noexcept { return mNumeric; }
    void SetUseErrorState(bool use) noexcept { mUseErrorState = use; }
    bool IsInErrorState() const noexcept { return mErrorState; }
    void SetModifiedScrubbing(bool modified) noexcept { mModifiedScrubbing = modified; }
    bool GetModifiedScrubbing() const noexcept { return mModifiedScrubbing; }
    /// Kept for the owner; the field does not scrub by itself.
    void SetHorizontalScrubbyFactor(double factor) noexcept { mHorizontalScrub = factor; }
    void SetVerticalScrubbyFactor(double factor) noexcept { mVerticalScrub = factor; }
    double GetHorizontalScrubbyFactor() const noexcept { return mHorizontalScrub; }
    double GetVerticalScrubbyFactor() const noexcept { return mVerticalScrub; }
    /// The modifier steps of the number data.
    void SetOptionModifierIncrement(double step) noexcept { mData.SetOptionModifierIncrement(step); }
    void SetCmdModifierIncrement(double step) noexcept { mData.SetCmdModifierIncrement(step); }
    void SetShiftModifierIncrement(double step) noexcept { mData.SetShiftModifierIncrement(step); }
    void SetIsOptionModifierAFactor(bool factor) noexcept { mData.SetIsOptionModifierAFactor(factor); }
    void SetIsShiftModifierAFactor(bool factor) noexcept { mData.SetIsShiftModifierAFactor(factor); }
    void SetIsCmdModifierAFactor(bool factor) noexcept { mData.SetIsCmdModifierAFactor(factor); }
    void SetIsDropPercisionOnIncrement(bool drop) noexcept { mData.SetIsDropPercisionOnIncrement(drop); }

    // Text -------------------------------------------------------------------------------------

    /// The text shown (while typing, what was typed).
    const UString& GetText() const noexcept { return mText.text; }
    /// The text the value gives, unit included.
    UString GetValueText() const;
    /// Selects the whole text: the next character replaces it.
    void SelectAll();
    bool IsAllSelected() const noexcept { return mText.allSelected; }
    bool IsEditing() const noexcept { return mText.editing; }

    // Node operations ------------------------------------------------------------------------

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoCursor(UI_Node* target, const PointT<float>& point, ModifierFlags modifiers) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    /// Gaining the focus selects the whole text.
    bool UI_GainKeyboardFocus(std::int32_t reason) override;
    void UI_FocusChanged(bool gained) override;
    /// Commits a text being typed, as Return does.
    void UI_EndEditing() override;
    /// The current size and a vertical guide at the text's baseline.
    void measure(tolvu::extents_t& extents) override;

protected:
    /// Commits a text being typed, as Return does; nothing when none is.
    void CommitTyping() { Commit(); }
    /// The change type of the interactive-change messages sent from now on.
    void SetChangeType(std::int32_t type) noexcept { mChangeType = type; }
    void SendInteractive(std::int32_t kind, ModifierFlags modifiers) override;

private:
    bool IsCommandScrub(ModifierFlags modifiers) const noexcept;
    void ShowValue();
    void TypeChanged(ModifierFlags modifiers);
    void Commit();
    void Cancel();

    UI_NumberData mData;
    EditableText mText;
    double mStartValue = 0; // the value when typing began
    std::int32_t mChangeType = kNumberEditChangeStep;
    std::uint16_t mFormatFlags;
    bool mAllowEmpty = false;
    bool mAlwaysSign = false;
    bool mNumeric = false;
    bool mUseErrorState = false;
    bool mErrorState = false;
    bool mModifiedScrubbing = false;
    double mHorizontalScrub = 1;
    double mVerticalScrub = 0;
    UString mInlineUnit;
};

} // namespace qirui::ui
