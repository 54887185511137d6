#pragma once

// A number field with a measurement unit and optional buttons at its right end: a stepper, a
// slider button or a list button with a list of values.

#include "qirui/UI_NumberEdit.hpp"

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// The units a unit number field shows its number in.
enum NumberEditUnit : std::int32_t {
    NumberEditUnit_NoUnit = 0,
    NumberEditUnit_Point = 1,
    NumberEditUnit_Inch = 2,
    NumberEditUnit_MM = 3,
    NumberEditUnit_CM = 4,
    NumberEditUnit_Pica = 5,
    NumberEditUnit_Percent = 6,
    NumberEditUnit_Degree = 7,
    NumberEditUnit_Q = 8,
    NumberEditUnit_Base16 = 9,
    NumberEditUnit_Pixel = 10,
    NumberEditUnit_Ha = 11,
    NumberEditUnit_Time = 12,
};

/// The buttons of a unit number field (its constructor's flags).
inline constexpr std::uint32_t kUnitNumberEditStepper = 1;
inline constexpr std::uint32_t kUnitNumberEditSlider = 2;
inline constexpr std::uint32_t kUnitNumberEditList = 4;

/// A number field (UI_NumberEdit: typing, arrow keys, its messages) that shows its unit's
/// abbreviation after the number ("pt", "in", "mm", "cm", "pc", "%", "°", "Q", "px", "H", "s";
/// none for no unit and for Base16) and keeps buttons at its right end, in this order from the
/// right: the list button (kUnitNumberEditList), else the slider button (kUnitNumberEditSlider),
/// and left of it the stepper (kUnitNumberEditStepper). A primary press on
///   - the stepper's upper half adds the increment, on its lower half takes it away;
///   - the slider button starts a drag: every pixel of horizontal distance from the press
///     moves the value the drag started from by one increment (rounded to a whole number with
///     snapping to integers), kept in the range; Escape puts the start value back;
///   - the list button opens a menu of the list's entries (UI_DoContextMenu, entry i with the
///     id i + 1); a chosen entry whose text reads as a number (StringToNumber, lenient: "72 pt"
///     reads 72) sets the value, kept in the range;
/// each as one interactive change: begin, continue, finish (cancel for a cancelled drag). A text
/// being typed is committed first. Setters send nothing.
class UI_UnitNumberEdit : public UI_NumberEdit {
public:
    explicit UI_UnitNumberEdit(std::uint32_t flags = 0);
    ~UI_UnitNumberEdit() override;

    std::uint32_t GetFlags() const noexcept { return mFlags; }

    void SetUnits(NumberEditUnit unit);
    NumberEditUnit GetUnits() const noexcept { return mUnit; }
    /// The abbreviation shown after a number in `unit` (empty for none).
    static UString GetUnitAbbreviation(NumberEditUnit unit);

    void SetSnapToInteger(bool snap) noexcept { mSnapToInteger = snap; }
    bool GetSnapToInteger() const noexcept { return mSnapToInteger; }

    /// The widths of the buttons (whether the field has them or not).
    float StepperWidth() const noexcept { return kStepperWidth; }
    float SliderButtonWidth() const noexcept { return kSliderButtonWidth; }
    float ListButtonWidth() const noexcept { return kListButtonWidth; }
    static constexpr float kStepperWidth = 13;
    static constexpr float kSliderButtonWidth = 15;
    static constexpr float kListButtonWidth = 15;

    // The list of the list button -----------------------------------------------------------

    void PopupListAppend(const UString& entry);
    /// Empties the list.
    void PopupListClear() noexcept { mList.clear(); }
    const std::vector<UString>& GetPopupList() const noexcept { return mList; }

    /// The buttons' rectangles in the field's coordinates (empty when the field has none).
    RectT<float> GetStepperRect() const;
    RectT<float> GetSliderButtonRect() const;
    RectT<float> GetListButtonRect() const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;

private:
    class SliderCapture;

    bool HasSlider() const noexcept { return (mFlags & kUnitNumberEditSlider) != 0; }
    bool HasList() const noexcept { return !HasSlider() && (mFlags & kUnitNumberEditList) != 0; }
    bool HasStepper() const noexcept { return (mFlags & kUnitNumberEditStepper) != 0; }
    /// Sets the value as one interactive change.
    void UserSetValue(double value, ModifierFlags modifiers);
    void ChooseFromList(ModifierFlags modifiers);

    std::uint32_t mFlags;
    NumberEditUnit mUnit = NumberEditUnit_NoUnit;
    bool mSnapToInteger = true;
    std::vector<UString> mList;
};

} // namespace qirui::ui
