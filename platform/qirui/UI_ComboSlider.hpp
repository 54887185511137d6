#pragma once

// Combo sliders: a slider, or a colour ramp, joined with a unit number edit, with small texts
// along the track.

#include "qirui/UI_ColorRamp.hpp"
#include "qirui/UI_Slider.hpp"
#include "qirui/UI_UnitNumberEdit.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstdint>
#include <utility>

namespace qirui::ui {

/// What the owner of a combo slider sets its number edit and texts up with. Operations in this
/// order; the one after SetEditUnit reads the unit back. Setters send nothing.
template <typename EditT> class UI_ComboBaseSliderInterfaceT {
public:
    UI_ComboBaseSliderInterfaceT() = default;
    UI_ComboBaseSliderInterfaceT(const UI_ComboBaseSliderInterfaceT&) = delete;
    UI_ComboBaseSliderInterfaceT& operator=(const UI_ComboBaseSliderInterfaceT&) = delete;

    /// The combo itself, as a slider.
    virtual boost::intrusive_ptr<UI_Slider> GetSliderControl() = 0;
    /// Shows the number edit, which is hidden until then.
    virtual void ShowNumberEdit() = 0;
    virtual void SetEditDecimalPlaces(std::int32_t places) = 0;
    /// How many digits the number edit is wide; 0 or less: the default of 5.
    virtual void SetEditDigits(const std::int32_t& digits) = 0;
    /// The small texts along the track: at its low end, its high end and its middle; empty for
    /// none.
    virtual void SetLeftMiniLabel(const UString& text) = 0;
    virtual void SetRightMiniLabel(const UString& text) = 0;
    virtual void SetCenterMiniLabel(const UString& text) = 0;
    /// The number edit's format flags (UI_NumberEdit::SetFormatFlags; 4 drops trailing zeros).
    virtual void SetEditFlags(const std::uint16_t& flags) = 0;
    /// The step of the number edit's arrow keys.
    virtual void SetEditIncrement(double increment) = 0;
    /// `function` is called after each change of the combo's enabled state (its own or an
    /// ancestor's); several may be installed.
    virtual void NotifyWhenEnabledChanged(const boost::function<void()>& function) = 0;
    /// The number edit's font size; 0 while the number edit is hidden.
    virtual float GetEditFontSize() const = 0;
    /// The number edit's unit.
    virtual void SetEditUnit(NumberEditUnit unit) = 0;
    virtual NumberEditUnit GetEditUnit() const = 0;
    /// Whether the number edit shows its unit's abbreviation after the number; true by default.
    virtual void SetShowUnits(bool show) = 0;
    /// The number edit's range (lowest to highest finite double by default); the combo's value
    /// is kept inside it.
    virtual void SetEditRange(double minimum, double maximum) = 0;
    virtual void GetEditRange(double& minimum, double& maximum) const = 0;
    /// The number edit (a child of the combo).
    virtual EditT* GetNumberEdit() const = 0;

protected:
    virtual ~UI_ComboBaseSliderInterfaceT() = default;
};

/// A slider (SliderT: UI_Slider or UI_ColorRamp) whose node also holds a number edit (EditT, a
/// child) and the mini labels. Along x the slider takes the node's left part and the number edit,
/// while shown, sits kGap right of it at the node's right end, as wide as its digits and unit
/// text; the mini labels lie in a strip below the slider, one line of the small text size high
/// (the left one at the slider's left end, the centre one at its middle, the right one at its
/// right end). Along y the slider takes the node's upper part, the number edit sits kGap below
/// it at the bottom, and the mini labels lie in a column right of the slider (the left one at its
/// bottom, the right one at its top).
///
/// Value: the combo's value is the number edit's. SetValue and every change of the slider's
/// thumb go to the number edit, which holds the value inside its range; the slider's extent only
/// maps the track (a value beyond it puts the thumb at that end). A change the user makes in the
/// number edit (typing, its keys) moves the thumb and reaches the combo's interactive-change
/// handlers as the combo's own UI_InteractiveNumberEditControlChangedMessage, of the edit's kind
/// and change type; the slider's own changes send plain interactive-change messages. Setters
/// send nothing.
///
/// Layout: measure (and MeasureSize) give the current length along the slider's axis (at least
/// room for the number edit and two thumbs) and, across, the slider's default thickness or the
/// number edit's height, whichever is larger, plus the mini labels' strip (along y: the wider of
/// the slider with the labels' column and the number edit); no guides. Placing the node lays the
/// parts out again.
template <typename SliderT, typename EditT>
class UI_ComboBaseSliderT : public SliderT, public UI_ComboBaseSliderInterfaceT<EditT> {
public:
    /// Between the slider and the number edit.
    static constexpr float kGap = 4;
    /// The number edit's height (the node's, when that is smaller).
    static constexpr float kEditHeight = 21;
    /// Space left and right of the number edit's text.
    static constexpr float kEditTextInset = 4;
    static constexpr std::int32_t kDefaultEditDigits = 5;

    ~UI_ComboBaseSliderT() override;

    boost::intrusive_ptr<UI_Slider> GetSliderControl() override;
    void ShowNumberEdit() override;
    bool IsNumberEditShown() const;
    void SetEditDecimalPlaces(std::int32_t places) override;
    void SetEditDigits(const std::int32_t& digits) override;
    std::int32_t GetEditDigits() const noexcept { return mDigits; }
    void SetLeftMiniLabel(const UString& text) override;
    void SetRightMiniLabel(const UString& text) override;
    void SetCenterMiniLabel(const UString& text) override;
    const UString& GetLeftMiniLabel() const noexcept { return mLabels[kLeft]; }
    const UString& GetRightMiniLabel() const noexcept { return mLabels[kRight]; }
    const UString& GetCenterMiniLabel() const noexcept { return mLabels[kCenter]; }
    void SetEditFlags(const std::uint16_t& flags) override;
    void SetEditIncrement(double increment) override;
    void NotifyWhenEnabledChanged(const boost::function<void()>& function) override;
    float GetEditFontSize() const override;
    void SetEditUnit(NumberEditUnit unit) override;
    NumberEditUnit GetEditUnit() const override { return mUnit; }
    void SetShowUnits(bool show) override;
    bool GetShowUnits() const noexcept { return mShowUnits; }
    void SetEditRange(double minimum, double maximum) override;
    void GetEditRange(double& minimum, double& maximum) const override;
    EditT* GetNumberEdit() const override { return mEdit.get(); }

    /// The value goes to the number edit; the combo takes the value the edit keeps.
    void SetValue(double value) override;

    /// The measure of the class comment. `suffixWidthText`, the owner's sample of a text beside
    /// the combo, takes no room inside it and is kept (GetSuffixWidthText).
    void MeasureSize(tolvu::extents_t& extents, const UString& suffixWidthText);
    const UString& GetSuffixWidthText() const noexcept { return mSuffixWidthText; }
    void measure(tolvu::extents_t& extents) override;

    /// The parts' rectangles in the node's coordinates, for the current size and settings.
    RectT<float> GetSliderRect() const override;
    RectT<float> GetEditRect() const;
    RectT<float> GetMiniLabelRect() const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    void UI_SizeChanged(const RectT<float>& rect) override;
    void UI_NodeChanged(UI_Node::NodeChange change) override;

protected:
    template <typename... Arguments>
    explicit UI_ComboBaseSliderT(Arguments&&... sliderArguments)
        : SliderT(std::forward<Arguments>(sliderArguments)...) {
        Build();
    }

    void SendInteractive(std::int32_t kind, ModifierFlags modifiers) override;

private:
    enum Label { kLeft, kRight, kCenter };

    void Build();
    /// Gives the number edit its rectangle.
    void LayoutParts();
    void EditChanged(MessageT<UI_Node>* message);
    void ApplyUnit();
    void SetMiniLabel(Label which, const UString& text);
    /// The number edit's width, 0 while hidden.
    float EditWidth() const;
    /// Across the track: the labels' strip height along x, their column width along y; 0
    /// without labels.
    float MiniLabelSize() const;
    bool HasMiniLabels() const;
    pennet::FontP MiniLabelFont(const pennet::SupplierInterface& supplier) const;

    boost::intrusive_ptr<EditT> mEdit;
    UI_MessageHandler mEditHandler;
    std::array<UString, 3> mLabels;
    UString mSuffixWidthText;
    std::int32_t mDigits = 0;
    NumberEditUnit mUnit = NumberEditUnit_NoUnit;
    bool mShowUnits = true;
    /// The change type of the number edit's message being passed on; -1 for none.
    std::int32_t mForwardedChangeType = -1;
};

extern template class UI_ComboBaseSliderT<UI_Slider, UI_UnitNumberEdit>;
extern template class UI_ComboBaseSliderT<UI_ColorRamp, UI_UnitNumberEdit>;

/// The combo sliders by type: 0 a slider, 1 a colour ramp, each with a unit number edit.
template <int Type> class UI_ComboSliderT;

template <> class UI_ComboSliderT<0> : public UI_ComboBaseSliderT<UI_Slider, UI_UnitNumberEdit> {
public:
    /// `direction` as SliderDirection.
    explicit UI_ComboSliderT(std::int32_t direction);
    ~UI_ComboSliderT() override;
};

template <> class UI_ComboSliderT<1> : public UI_ComboBaseSliderT<UI_ColorRamp, UI_UnitNumberEdit> {
public:
    /// `direction` as SliderDirection (and the ramp's direction).
    explicit UI_ComboSliderT(std::int32_t direction);
    ~UI_ComboSliderT() override;
};

} // namespace qirui::ui
