#pragma once

// A pin selector: a small square grid of pins (three by three or two by two) with one selected.

#include "qirui/UI_ControlView.hpp"

#include <boost/function.hpp>

#include <cstdint>

namespace qirui::ui {

/// The kinds of pin selector.
enum PinSelectorType : std::int32_t {
    kPinSelectorNinePins = 0, ///< three rows of three
    kPinSelectorFourPins = 1, ///< two rows of two
};

/// A selection: the pin's number, counted row by row from the top-left pin, from 0 (0 to 8
/// with nine pins, 0 to 3 with four). A number that names no pin selects none.
using PinSelectorValueType = std::int32_t;

/// A grid of pins in the largest square that fits the control, centred, inset by kInset on each
/// side; each pin is a square in the middle of its cell, half the cell's side. The user selects
/// a pin by a primary press on it (the press takes the keyboard focus when the control wants
/// it), or with the arrow keys while the control has the focus (a step within the grid, no
/// wrapping; from no pin the first key selects the middle pin, or the top-left one of four).
/// A user's selection that changes the selection calls the selection-changed callback with
/// the new selection, then sends a UI_ControlChangedMessage to the change handlers; a press on
/// the selected pin changes nothing and tells nobody. Every pointer event is reported to the
/// hover handlers. SetSelection called from code notifies nobody.
///
/// Drawing: the square's face in kControlFaceColorID with a 1-pixel frame in
/// kControlFrameColorID, each pin outlined in kControlFrameColorID, the selected pin filled in
/// kControlAccentColorID (the frame colour while disabled).
class UI_PinSelector : public UI_ControlView {
public:
    static constexpr float kInset = 2;

    /// `sizeMode` 1 is the large selector, anything else the small one (0).
    UI_PinSelector(PinSelectorType type, std::int32_t sizeMode);
    ~UI_PinSelector() override;

    /// The side of the square control for a size mode: kLargeSide for 1, kSmallSide otherwise.
    static float GetRecommendedSize(std::int32_t sizeMode) noexcept;
    static constexpr float kSmallSide = 28;
    static constexpr float kLargeSide = 40;

    PinSelectorType GetType() const noexcept { return mType; }
    std::int32_t GetSizeMode() const noexcept { return mSizeMode; }
    /// 3 for nine pins, 2 for four.
    std::int32_t GetColumns() const noexcept;
    std::int32_t GetPinCount() const noexcept { return GetColumns() * GetColumns(); }

    /// Invalidates on a change; no message, no callback.
    void SetSelection(PinSelectorValueType selection);
    PinSelectorValueType GetSelection() const noexcept { return mSelection; }
    /// Called with the new selection after every change the user makes (null: none).
    void SetSelectionChangedCallback(const boost::function<void(PinSelectorValueType)>& callback) {
        mCallback = callback;
    }

    /// The pin's square in the control's own coordinates; empty for a number that names no pin.
    RectT<float> GetPinRect(PinSelectorValueType pin) const;
    /// The pin whose cell holds `point` (own coordinates), or -1.
    PinSelectorValueType GetPinAt(const PointT<float>& point) const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;

private:
    RectT<float> GridRect() const;
    bool IsPin(PinSelectorValueType pin) const noexcept;
    void UserSelected(PinSelectorValueType pin);

    PinSelectorType mType;
    std::int32_t mSizeMode;
    PinSelectorValueType mSelection = 0;
    boost::function<void(PinSelectorValueType)> mCallback;
};

} // namespace qirui::ui
