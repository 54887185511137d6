#pragma once

// UI_TpxStdEditNumber: the library's composite number editor. Up to seven toolkit parts stand in
// one row of a toolkit composite (UI_Composite): a name label, an optional slider, the value field (a number
// edit, or a value popup in items mode), an optional flyout button, and a unit popup or a unit
// label. The value is kept in model units and shown in the current display unit: shown value =
// value x scale + offset of the current unit.
//
// The implementation is split along its seams: UI_TpxStdEditNumber.cpp (parts, units, value,
// range, setters, measuring) and UI_TpxStdEditNumberInteraction.cpp (the parts' change
// handlers, committing with rounding and clamping, scrubbing, cursor and focus).

#include "controls/UI_FlyoutSubView.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_Composite.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_Slider.hpp"
#include "qirui/UI_StaticText.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace qirmirtkiv::controls {

/// Messages: a UI_ControlMessage to the handlers of NotifyWhenChanged when the current unit
/// changes (the user picked another one in the unit popup, or SetUnit chose another), and the
/// interactive-change messages (begin, continue, finish, cancel) when the user changes the
/// value by typing, arrow keys, scrubbing, the slider or the value popup; a scrub ends with the
/// value-changed message (FinishedUserChange). The other setters send nothing. Operations on
/// parts the construction did not make are skipped.
class UI_TpxStdEditNumber : public qirui::ui::UI_InteractiveControlView {
public:
    /// One unit: its display name (shown in the unit label and the unit popup) and the fields
    /// of its unit description the control reads; several units may share one unit number.
    struct UnitEntry {
        qirui::ui::UString displayName;
        std::int32_t id = 0;
        std::string shortName; ///< shown inside the number edit with an inline unit
        std::int32_t unitNumber = 0;
        std::int32_t decimalPlaces = 0;
        bool trailingZeroes = false;
        double increment = 1;
        double scale = 1;
        double offset = 0;
    };

    /// The pointer cursor over a scrubbing part.
    static constexpr std::int32_t kCursorScrub = 18;
    /// The text of the value popup's first entry until a value of its own goes there.
    static constexpr const char16_t* kOtherEntryText = u"Other";

    /// The six construction flags, fixed for the control's life.
    UI_TpxStdEditNumber(bool slider, bool itemsMode, bool inlineUnit, bool flyout, bool severalUnits,
                        bool stretchMode);
    ~UI_TpxStdEditNumber() override;

    // Units and value ----------------------------------------------------------------------

    /// Appends a unit: the first becomes current (its increment, decimal places and trailing
    /// zeroes apply; the unit label, or the inline unit, shows it); the second hides the unit
    /// label and shows the unit popup; every unit adds an entry to the unit popup.
    void AddUnit(const qirui::ui::UString& displayName, const std::string& shortName, const std::int32_t& id,
                 std::int32_t unitNumber, bool trailingZeroes, std::int32_t decimalPlaces, double increment,
                 double scale, double offset);
    /// Makes the unit with that id current and shows range and value in it; an unknown id is
    /// ignored, and the unit the unit popup already shows changes nothing more.
    void SetUnit(const std::int32_t& id);
    void SetValue(double value);
    void SetValueForUnit(std::int32_t unitNumber, double value);
    void SetMinValue(double minimum);
    void SetMaxValue(double maximum);
    void SetMinValueForUnit(std::int32_t unitNumber, double minimum);
    void SetMaxValueForUnit(std::int32_t unitNumber, double maximum);
    void SetMinMaxValue(double minimum, double maximum, double value);
    void SetIncrement(double increment);
    void SetDecimalPlaces(std::int32_t decimalPlaces);
    void SetFormatFlags(std::uint16_t flags);
    void SetAllowEmptyNumberField(bool allow);
    void SetAlwaysShowSign(bool always);
    void SetHorizontalScrubbyFactor(double factor);
    void SetVerticalScrubbyFactor(double factor);
    void SetUseScrubby(bool use) noexcept { mUseScrubby = use; }
    /// Items mode: an entry with the number's text; a separator entry.
    void AddNumberItem(double number);
    void AddSeparatorItem();

    // Appearance and slider ----------------------------------------------------------------

    /// The label text (with its mnemonic); an empty name hides the label and frees its place.
    void SetName(const qirui::ui::UString& name);
    /// The value field as wide as digits + 1 zeros in its font, at least 21 pixels.
    void SetDigits(std::int32_t digits);
    void SetSliderExtent(const std::pair<double, double>& extent);
    void SetMinSliderWidth(double width);
    /// Kept; applied at the next SetDisabled.
    void SetNormalToolTip(const qirui::ui::UString& text) { mNormalToolTip = text; }
    void SetDisabledToolTip(const qirui::ui::UString& text) { mDisabledToolTip = text; }
    /// The tooltip (width 400) of every part.
    void SetToolTipOnParts(const qirui::ui::UString& text);
    /// Disables or enables every part but the unit popup, which stays usable so that a control
    /// disabled for one unit number can be switched to another unit.
    void SetDisabled(bool disabled);
    void SetDisabledForUnit(bool disabled, std::int32_t unitNumber);

    // Getters --------------------------------------------------------------------------------

    double GetValue() const noexcept { return mValue; }
    double GetMinValue() const noexcept { return mMinimum; }
    double GetMaxValue() const noexcept { return mMaximum; }
    double GetIncrement() const noexcept { return mIncrement; }
    /// Asked from the value field.
    std::int32_t GetDecimalPlaces() const;
    std::uint16_t GetFormatFlags() const;
    std::int32_t GetDigits() const noexcept { return mDigits; }
    std::int32_t GetCurrentUnitId() const noexcept { return mCurrentUnit.id; }
    std::int32_t GetCurrentUnitNumber() const noexcept { return mCurrentUnit.unitNumber; }
    const qirui::ui::UString& GetCurrentUnitName() const noexcept { return mCurrentUnit.displayName; }
    qirui::ui::UString GetName() const;
    qirui::ui::UString GetFieldFontName() const;
    qirui::ui::UString GetFieldFontStyleName() const;
    bool HasSlider() const noexcept { return mSlider != nullptr; }
    bool IsItemsMode() const noexcept { return mItemsMode; }
    bool HasFlyout() const noexcept { return mFlyout != nullptr; }
    bool IsInlineUnit() const noexcept { return mInlineUnit; }
    bool GetUseScrubby() const noexcept { return mUseScrubby; }
    bool IsDisabled() const noexcept { return mDisabled; }
    bool HasUnit() const noexcept { return mHasUnit; }
    const std::vector<UnitEntry>& GetUnits() const noexcept { return mUnits; }

    /// The parts (null for a part the construction did not make).
    qirui::ui::UI_Composite* GetComposite() const noexcept { return mComposite.get(); }
    qirui::ui::UI_StaticText* GetNameLabel() const noexcept { return mNameLabel.get(); }
    qirui::ui::UI_Slider* GetSlider() const noexcept { return mSlider.get(); }
    qirui::ui::UI_NumberEdit* GetNumberEdit() const noexcept { return mNumberEdit.get(); }
    qirui::ui::UI_Popup* GetValuePopup() const noexcept { return mValuePopup.get(); }
    UI_FlyoutSubView* GetFlyoutButton() const noexcept { return mFlyout.get(); }
    qirui::ui::UI_Popup* GetUnitPopup() const noexcept { return mUnitPopup.get(); }
    qirui::ui::UI_StaticText* GetUnitLabel() const noexcept { return mUnitLabel.get(); }

    /// The shown value of a model value in the current unit, and back (the identity before the
    /// first unit).
    double ToDisplayValue(double value) const noexcept;
    double FromDisplayValue(double shown) const noexcept;

    // Interaction ------------------------------------------------------------------------------

    /// Changes the value field by `amount` (with the modifier steps) and commits it.
    void IncrementValueBy(double amount, qirui::ui::ModifierFlags modifiers);
    /// Selects the value field's text and gives it the keyboard focus; answers whether it has it.
    bool FocusValueField();

    // Node operations ------------------------------------------------------------------------

    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    /// A primary press on the name label (while scrubbing is used), or on the value field with
    /// the command key alone, starts a scrub.
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
    /// Cursor 18 over the name label (while scrubbing is used) and over the number edit with the
    /// command key alone.
    bool UI_DoCursor(qirui::ui::UI_Node* target, const qirui::ui::PointT<float>& point,
                     qirui::ui::ModifierFlags modifiers) override;
    /// Never handles a key.
    bool UI_DoKeyboardEvent(qirui::ui::UI_Node* target, const qirui::ui::KeyboardEvent& event) override;
    /// Reasons below 2 focus the value field.
    bool UI_GainKeyboardFocus(std::int32_t reason) override;
    void measure(tolvu::extents_t& extents) override;
    void place(const tolvu::place_data_t& placed) override;
    /// Does nothing.
    void SetValueUnknown() override;

private:
    friend class TpxStdEditNumberCapture;
    void AddToComposite(qirui::ui::UI_Node* part, qirui::ui::UI_Composite::PartAlignment alignment);
    void ShowPart(qirui::ui::UI_Node* part, bool shown);
    qirui::ui::UString NumberText(double value) const;
    void ApplyUnitFormat(const UnitEntry& unit);
    void ShowValueInPopup();
    void SendUnitChanged();

    // Change handlers and committing.
    void OnNumberEditChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void OnValuePopupChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void OnSliderChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void OnUnitPopupChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void CommitControlValue(qirui::ui::UI_NumberEdit& part);
    void CommitControlValue(qirui::ui::UI_Slider& part);
    void CommitControlValue(qirui::ui::UI_NumberData& part);
    /// Rounds `shown` to the value field's decimal places (halves away from zero), converts it
    /// to model units and clamps it; NaN passes unchanged. Stores and returns the result.
    double CommitShownValue(double shown);
    void ShowValueInControl(qirui::ui::UI_ControlView& part);
    void Disconnect();

    const bool mSliderFlag, mItemsMode, mInlineUnit, mFlyoutFlag, mSeveralUnits, mStretchMode;
    boost::intrusive_ptr<qirui::ui::UI_Composite> mComposite;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> mNameLabel;
    boost::intrusive_ptr<qirui::ui::UI_NumberEdit> mNumberEdit;
    boost::intrusive_ptr<qirui::ui::UI_Slider> mSlider;
    boost::intrusive_ptr<qirui::ui::UI_Popup> mUnitPopup;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> mUnitLabel;
    boost::intrusive_ptr<UI_FlyoutSubView> mFlyout;
    boost::intrusive_ptr<qirui::ui::UI_Popup> mValuePopup;
    std::vector<qirui::ui::UI_MessageHandler> mHandlers; // emptied when the control goes

    double mValue = 0;
    double mIncrement = 1;
    double mVerticalScrub = 0;
    double mHorizontalScrub = 1;
    double mMinimum = std::numeric_limits<double>::lowest();
    double mMaximum = std::numeric_limits<double>::max();
    std::int32_t mDecimalPlaces = 0;
    std::int32_t mDigits = 0;
    bool mDisabled = false;
    bool mUseScrubby = true;
    bool mNameShown = false;
    bool mHasUnit = false;
    qirui::ui::UString mNormalToolTip;
    qirui::ui::UString mDisabledToolTip;
    std::vector<UnitEntry> mUnits;
    UnitEntry mCurrentUnit;
    std::int32_t mFirstUnitIndex = 0;
};

/// The scrub: begun by a press on the name label (or the value field with the command key),
/// it changes the value by the pointer's motion once it has moved 4 pixels (|tx - ty|, with tx
/// and ty the motion since the press), and by the wheel, until the release; cancelling it puts
/// back the value and decimal places of its start. A press and release without a scrub focuses
/// the value field.
class TpxStdEditNumberCapture : public qirui::ui::InputCapture {
public:
    TpxStdEditNumberCapture(const boost::intrusive_ptr<UI_TpxStdEditNumber>& control,
                            const qirui::ui::MouseEvent& press, double increment, double horizontalFactor,
                            double verticalFactor);
    ~TpxStdEditNumberCapture() override;

    void StartCapture() override;
    void EndCapture() override;
    bool DoKeyboardEvent(const qirui::ui::KeyboardEvent& event) override;
    bool DoCursor(const qirui::ui::PointT<float>& point, qirui::ui::ModifierFlags modifiers) override;
    bool DoMouseEvent(const qirui::ui::MouseEvent& event) override;
    /// The captured node as the control; another node raises the qircore error of a failed
    /// conversion.
    virtual UI_TpxStdEditNumber& GetControl() const;

    bool IsScrubbing() const noexcept { return mScrubbing; }

private:
    double mSavedValue = 0;
    std::int32_t mSavedDecimalPlaces = 0;
    bool mScrubbing = false;
    double mIncrement;
    double mHorizontalFactor;
    double mVerticalFactor;
    qirui::ui::PointT<float> mPrevious;
};

} // namespace qirmirtkiv::controls
