/*
 * Keeps up to two views as child nodes, shows the one whose index equals the current mode, and
 * centres them on a button frame. AddView and SetValue update the state, then run ShowCurrentView
 * for visibility and ArrangeViews for position; a resize needs only the latter. A click arrives in
 * UserClicked, which may switch the mode and then notifies the change handlers.
 */
#include "qirui/UI_Toggle.hpp"

#include "qirui/UI_Buttons.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

bool IsMode(std::int32_t mode) noexcept {
    return mode == kToggleModeFirst || mode == kToggleModeSecond;
}

} // namespace

UI_Toggle::UI_Toggle(const std::vector<boost::intrusive_ptr<UI_Node>>& views, ToggleMode mode,
                     bool switchOnClick)
    : mMode(IsMode(mode) ? mode : kToggleModeFirst), mSwitchOnClick(switchOnClick) {
    // mMode is already set by the initialiser list, which matters because AddView decides
    // visibility from it.
    for (std::size_t i = 0; i != std::min<std::size_t>(views.size(), 2); ++i)
        AddView(views[i], static_cast<ToggleMode>(i));
}

UI_Toggle::~UI_Toggle() = default;

void UI_Toggle::AddView(const boost::intrusive_ptr<UI_Node>& view, ToggleMode mode) {
    if (!IsMode(mode)) return;
    boost::intrusive_ptr<UI_Node>& slot = mViews[mode];
    if (slot == view) return;
    // The old view may have moved to another parent since, so it is removed only while it is still
    // a child here.
    if (slot && slot->UI_GetParentNode() == this) ChildRemove(slot);
    slot = view;
    if (view) ChildPushBack(view);
    ShowCurrentView();
    ArrangeViews();
}

UI_Node* UI_Toggle::GetView(ToggleMode mode) const noexcept {
    return IsMode(mode) ? mViews[mode].get() : nullptr;
}

void UI_Toggle::SetValue(ToggleMode mode) {
    if (!IsMode(mode) || mode == mMode) return;
    mMode = mode;
    ShowCurrentView();
    ArrangeViews();
    UI_Invalidate();
}

void UI_Toggle::ShowCurrentView() {
    for (std::size_t i = 0; i != mViews.size(); ++i)
        if (mViews[i]) mViews[i]->UI_Show(static_cast<std::int32_t>(i) == mMode);
}

PointT<float> UI_Toggle::UI_GetMinRecommendedSize() const {
    float width = 0;
    float height = 0;
    for (const auto& view : mViews) {
        if (!view) continue;
        const RectT<float> r = view->UI_GetLocalRectF(false);
        width = std::max(width, r.width);
        height = std::max(height, r.height);
    }
    // Views of 40 by 12 and 60 by 10 give 80 by 20, enough for either mode.
    return {width + 2 * kHorizontalPadding, height + kVerticalPadding};
}

void UI_Toggle::UI_SetLocalRectF(const RectT<float>& rect) {
    // The base call comes first, since ArrangeViews reads the new rectangle back.
    UI_PressableControl::UI_SetLocalRectF(rect);
    ArrangeViews();
}

void UI_Toggle::ArrangeViews() {
    const RectT<float> r = UI_GetLocalRectF(false);
    for (const auto& view : mViews) {
        if (!view) continue;
        const RectT<float> v = view->UI_GetLocalRectF(false);
        // Whole pixels, so a text view's baseline stays sharp.
        view->UI_SetLocalRectF(
            {std::floor((r.width - v.width) / 2), std::floor((r.height - v.height) / 2), v.width, v.height});
    }
}

void UI_Toggle::UserClicked(ModifierFlags) {
    // A change handler may release the toggle, so a reference is held to the end. The message goes
    // last so that handlers read the new mode.
    const boost::intrusive_ptr<UI_Node> keep(this);
    if (mSwitchOnClick) SetValue(mMode == kToggleModeFirst ? kToggleModeSecond : kToggleModeFirst);
    UI_Invalidate();
    SendValueChangedMessage();
}

void UI_Toggle::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    UI_Button::DrawButtonFrame(drawing, *this,
                               DrawButtonParameters(GetControlState(), UI_GetLocalRectF(false)));
    UI_PressableControl::UI_Draw(drawing);
}

} // namespace qirui::ui
