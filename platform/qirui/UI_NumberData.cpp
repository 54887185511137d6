/*
 * Holds a number, its range and its step rules, and reports changes to one callback. The setters
 * clamp first and then pass through SetValueUnclamped, the single place that stores the value and
 * calls the change function. Steps take the same path after the modifier keys have altered the
 * amount.
 */
#include "qirui/UI_NumberData.hpp"

#include "qircore/StringUtilities.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

UI_NumberData::UI_NumberData() = default;

double UI_NumberData::Clamp(double value) const noexcept {
    if (std::isnan(value)) return value;
    if (value < mMin) return mMin;
    if (value > mMax) return mMax;
    return value;
}

void UI_NumberData::SetValue(double value) {
    SetValueUnclamped(Clamp(value));
}

void UI_NumberData::SetValueUnclamped(double value) {
    // NaN is unequal to itself, so the second test keeps a repeated NaN from being reported as a
    // change.
    if (value == mValue || (std::isnan(value) && std::isnan(mValue))) return;
    mValue = value;
    if (mChanged) mChanged();
}

void UI_NumberData::SetMinValue(double minimum) {
    mMin = minimum;
    SetValue(mValue);
}

void UI_NumberData::SetMaxValue(double maximum) {
    mMax = maximum;
    SetValue(mValue);
}

void UI_NumberData::SetMinMaxValue(double minimum, double maximum, double value) {
    mMin = minimum;
    mMax = maximum;
    SetValue(value);
}

double UI_NumberData::ApplyModifiers(double amount, ModifierFlags modifiers) const noexcept {
    const auto apply = [&amount](bool held, double step, bool factor) {
        if (!held) return;
        // With amount -2 and step 10, a factor gives -20 and a replacement gives -10.
        amount = factor ? amount * step : std::copysign(step, amount);
    };
    apply(modifiers.IsSet(kModifierOption), mOptionStep, mOptionFactor);
    apply(modifiers.IsSet(kModifierCommand), mCmdStep, mCmdFactor);
    apply(modifiers.IsSet(kModifierShift), mShiftStep, mShiftFactor);
    return amount;
}

void UI_NumberData::IncrementValue(double amount, ModifierFlags modifiers, bool) {
    double value = (std::isnan(mValue) ? 0.0 : mValue) + ApplyModifiers(amount, modifiers);
    if (mDropPrecision) {
        const double scale = std::pow(10.0, mDecimalPlaces);
        // With two places, 1.234 + 0.1 becomes 133.4, then 133, then 1.33. Clamping follows, so a
        // bound with more decimals still holds.
        value = std::round(value * scale) / scale;
    }
    SetValue(value);
}

UString FormatFieldNumber(double value, std::int32_t decimalPlaces, bool dropTrailingZeros, bool alwaysSign) {
    if (std::isnan(value)) return {};
    UString text = qircore::utility::NumberToString(
        value, 1, decimalPlaces, dropTrailingZeros ? qircore::utility::kNumberToStringNoTrailingZeros : 0,
        31);
    if (alwaysSign && value > 0 && !text.empty() && text.front() != u'-') text.insert(text.begin(), u'+');
    return text;
}

} // namespace qirui::ui
