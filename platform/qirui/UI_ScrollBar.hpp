#pragma once

// A scroll bar: a thumb that covers a range (its value, a pair of floats) within the bar's
// extent, moved by the user with the arrows at its ends, the track, the thumb itself and the
// wheel.

#include "qirui/UI_ControlView.hpp"

#include <cstdint>
#include <utility>

namespace qirui::ui {

/// Construction flags of UI_ScrollBar.
using ScrollBarFlags = qircore::Flags<std::uint32_t>;
inline constexpr std::uint32_t kScrollBarHorizontal = 2;
inline constexpr std::uint32_t kScrollBarVertical = 4;

/// Background-click behaviours (SetLeftClickBackgroundClickBehavior).
inline constexpr std::int32_t kScrollBarClickPages = 0;
inline constexpr std::int32_t kScrollBarClickJumps = 1;

/// The bar. Its value (first, second) is the range the thumb covers, within the extent (low,
/// high); the thumb keeps its length (second - first) when the user moves it, and a move is held
/// inside the extent. A bar made with kScrollBarHorizontal lies along x, one with
/// kScrollBarVertical along y, one with neither along its longer side. Each end holds an arrow as
/// long as the bar is thick (at most half its length).
///
/// The user: a press on an arrow moves the thumb by the line size toward that end; a press on the
/// track pages the thumb by the page size toward the point (kScrollBarClickPages) or centres it
/// on the point (kScrollBarClickJumps); a press on the thumb drags it; the wheel moves it by the
/// line size per notch (away from the user toward the low end); with the keyboard focus the arrow
/// keys move it by the line size and page up and page down by the page size. Every change the
/// user makes sends a UI_ControlChangedMessage to the change handlers. The setters store what
/// they are given (nothing is held inside the extent) and send nothing.
class UI_ScrollBar : public UI_ControlView {
public:
    explicit UI_ScrollBar(ScrollBarFlags flags);
    ~UI_ScrollBar() override;

    ScrollBarFlags GetFlags() const noexcept { return mFlags; }
    bool IsHorizontal() const;

    void SetValue(const std::pair<float, float>& value);
    const std::pair<float, float>& GetValue() const noexcept { return mValue; }
    virtual void SetExtent(const std::pair<float, float>& extent);
    const std::pair<float, float>& GetExtent() const noexcept { return mExtent; }
    void SetPageSize(float size) noexcept { mPageSize = size; }
    float GetPageSize() const noexcept { return mPageSize; }
    void SetLineSize(float size) noexcept { mLineSize = size; }
    float GetLineSize() const noexcept { return mLineSize; }
    void SetLeftClickBackgroundClickBehavior(std::int32_t behavior) noexcept { mClickBehavior = behavior; }
    std::int32_t GetLeftClickBackgroundClickBehavior() const noexcept { return mClickBehavior; }

    /// The thumb's rectangle in the bar's own coordinates.
    RectT<float> GetThumbRect() const;
    /// The value at a position along the bar (own coordinates), for the track between the arrows.
    float ValueAtPosition(float position) const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;

private:
    class DragCapture;

    float Length() const;
    float Thickness() const;
    float ArrowLength() const;
    /// Moves the thumb so that its first value is `first`, held inside the extent; sends the
    /// change message when it moved.
    void UserMoveTo(float first);

    ScrollBarFlags mFlags;
    std::pair<float, float> mValue{0, 0};
    std::pair<float, float> mExtent{0, 0};
    float mPageSize = 10;
    float mLineSize = 1;
    std::int32_t mClickBehavior = kScrollBarClickPages;
};

} // namespace qirui::ui
