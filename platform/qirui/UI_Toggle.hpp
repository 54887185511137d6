#pragma once

// A toggle: a button that switches between two modes, each shown by a view of its own.

#include "qirui/UI_PressableControl.hpp"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace qirui::ui {

/// The modes of a toggle.
enum ToggleMode : std::int32_t {
    kToggleModeFirst = 0,
    kToggleModeSecond = 1,
};

/// A button with two modes, each shown by its view: a node of the caller's making (a static
/// text, a picture) that becomes a child of the toggle, shown only while its mode is the
/// current one and kept centred in the toggle at its own size. A click by the user
/// (UI_PressableControl: pointer, space key, Press) switches to the other mode when switching
/// on click is set, then the toggle redraws and sends a UI_ControlChangedMessage to its change
/// handlers. SetValue and the other setters called from code notify nobody.
///
/// Drawing: a button frame (UI_Button::DrawButtonFrame in the control state: pressed while held
/// down), then the current mode's view.
class UI_Toggle : public UI_PressableControl {
public:
    /// Space left and right of the views, and above and below them together.
    static constexpr float kHorizontalPadding = 10;
    static constexpr float kVerticalPadding = 8;

    /// `views[i]` (null: none) becomes the view of mode i (at most two are read); `mode` is the
    /// starting mode; with `switchOnClick` a user's click switches the mode.
    UI_Toggle(const std::vector<boost::intrusive_ptr<UI_Node>>& views, ToggleMode mode, bool switchOnClick);
    ~UI_Toggle() override;

    /// Makes `view` (null: none) the view of `mode`, in place of an earlier one (which is removed
    /// from the toggle); a mode other than 0 or 1 is ignored.
    void AddView(const boost::intrusive_ptr<UI_Node>& view, ToggleMode mode);
    /// The view of `mode`, or null.
    UI_Node* GetView(ToggleMode mode) const noexcept;

    ToggleMode GetValue() const noexcept { return mMode; }
    /// Shows the view of `mode` (0 or 1; another value is ignored); invalidates on a change, no
    /// message.
    void SetValue(ToggleMode mode);
    bool GetSwitchOnClick() const noexcept { return mSwitchOnClick; }

    /// The smallest size that shows either view: the widest view's width + 2 × kHorizontalPadding,
    /// the tallest view's height + kVerticalPadding (the padding alone without views).
    PointT<float> UI_GetMinRecommendedSize() const;

    /// Sets the rectangle, then centres the views in it.
    void UI_SetLocalRectF(const RectT<float>& rect) override;
    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    void UserClicked(ModifierFlags modifiers) override;

private:
    void ArrangeViews();
    void ShowCurrentView();

    std::array<boost::intrusive_ptr<UI_Node>, 2> mViews;
    ToggleMode mMode;
    bool mSwitchOnClick;
};

} // namespace qirui::ui
