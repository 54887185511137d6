#pragma once

// The number behind a number field (UI_NumberEdit, an editable UI_Popup): value, range,
// increment, decimal places and how modifier keys change a step; and the typing state of a
// text field that the two share.

#include "qirui/UI_Types.hpp"

#include <boost/function.hpp>

#include <cstdint>
#include <limits>

namespace qirui::ui {

/// A number with a range (lowest to highest finite double by default), an increment (1), a
/// number of decimal places (0) and the modifier steps. SetValue and SetMinMaxValue keep the
/// value inside the range (NaN stays NaN); the change function is told after every change of
/// the value. Nothing here sends control messages.
class UI_NumberData {
public:
    UI_NumberData();

    void SetValue(double value);
    /// The value as typed, outside the range if so: a field's text before it is committed.
    void SetValueUnclamped(double value);
    double GetValue() const noexcept { return mValue; }
    /// The bound is stored; the value is kept inside the new range.
    void SetMinValue(double minimum);
    void SetMaxValue(double maximum);
    void SetMinMaxValue(double minimum, double maximum, double value);
    double GetMinValue() const noexcept { return mMin; }
    double GetMaxValue() const noexcept { return mMax; }
    /// The value clamped into the range (NaN stays NaN).
    double Clamp(double value) const noexcept;

    void SetIncrement(double increment) noexcept { mIncrement = increment; }
    double GetIncrement() const noexcept { return mIncrement; }
    /// Negative counts as 0.
    void SetDecimalPlaces(std::int32_t places) noexcept { mDecimalPlaces = places < 0 ? 0 : places; }
    std::int32_t GetDecimalPlaces() const noexcept { return mDecimalPlaces; }

    /// The step of each modifier key (option 0.1, command 1, shift 10 by default) and whether it
    /// multiplies the amount of a step (true by default) or replaces it, keeping its sign.
    void SetOptionModifierIncrement(double step) noexcept { mOptionStep = step; }
    void SetCmdModifierIncrement(double step) noexcept { mCmdStep = step; }
    void SetShiftModifierIncrement(double step) noexcept { mShiftStep = step; }
    void SetIsOptionModifierAFactor(bool factor) noexcept { mOptionFactor = factor; }
    void SetIsCmdModifierAFactor(bool factor) noexcept { mCmdFactor = factor; }
    void SetIsShiftModifierAFactor(bool factor) noexcept { mShiftFactor = factor; }
    /// With true a step rounds the value to the decimal places; false by default.
    void SetIsDropPercisionOnIncrement(bool drop) noexcept { mDropPrecision = drop; }
    bool GetIsDropPercisionOnIncrement() const noexcept { return mDropPrecision; }

    /// `amount` changed by the modifier keys held: option, then command, then shift.
    double ApplyModifiers(double amount, ModifierFlags modifiers) const noexcept;
    /// Adds ApplyModifiers(amount, modifiers) to the value (a NaN value counts as 0), rounded to
    /// the decimal places when precision is dropped on increment, and keeps it in the range.
    /// `wrap` is kept for callers and not read.
    void IncrementValue(double amount, ModifierFlags modifiers, bool wrap);

    /// Called after every change of the value (the owner redraws its text).
    void SetChangeFunction(const boost::function<void()>& changed) { mChanged = changed; }

private:
    double mValue = 0;
    double mMin = std::numeric_limits<double>::lowest();
    double mMax = std::numeric_limits<double>::max();
    double mIncrement = 1;
    std::int32_t mDecimalPlaces = 0;
    double mOptionStep = 0.1;
    double mCmdStep = 1;
    double mShiftStep = 10;
    bool mOptionFactor = true;
    bool mCmdFactor = true;
    bool mShiftFactor = true;
    bool mDropPrecision = false;
    boost::function<void()> mChanged;
};

/// The text of a field while the user types into it: the shown text, whether all of it is
/// selected (the next character replaces it) and whether the user has changed it since the
/// field last showed a value.
struct EditableText {
    UString text;
    bool allSelected = false;
    bool editing = false;

    /// Shows `shown` (the field's value); ends editing.
    void Show(const UString& shown) {
        text = shown;
        editing = false;
    }
    /// A typed character replaces the selected text or is appended.
    void Type(char16_t c) {
        if (allSelected) text.clear();
        allSelected = false;
        text += c;
        editing = true;
    }
    /// Backspace: the selected text, else the last character, goes.
    void Backspace() {
        if (allSelected)
            text.clear();
        else if (!text.empty())
            text.pop_back();
        allSelected = false;
        editing = true;
    }
};

/// The number text of a field: NumberToString(value, 1, decimal places, 4 when trailing zeros
/// are dropped, 31), "" for NaN, with a leading "+" for a positive value when `alwaysSign`.
UString FormatFieldNumber(double value, std::int32_t decimalPlaces, bool dropTrailingZeros, bool alwaysSign);

} // namespace qirui::ui
