/*
 * Shows a centred text and an outline over the same area, both with the same tooltip. The
 * constructor builds and shows the two children and then sizes the control; later sizes arrive in
 * UI_SizeChanged, which stretches both children to match.
 */
#include "controls/UI_PlaceHolder.hpp"

#include <utility>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;

namespace {
constexpr std::int32_t kToolTipWidth = 400;
} // namespace

UI_PlaceHolder::UI_PlaceHolder(std::uint32_t width, std::uint32_t height, qircore::UString text,
                               qircore::UString toolTip)
    : mWidth(width), mHeight(height), mText(std::move(text)), mToolTip(std::move(toolTip)),
      mTextView(new ui::UI_StaticText()), mOutline(new ui::UI_OutlineBox()) {
    ChildPushBack(mTextView);
    ChildPushBack(mOutline);
    mTextView->SetValue(mText);
    mTextView->SetAlignment(ui::kControlAlignmentCenter);
    mTextView->UI_SetToolTip(mToolTip, kToolTipWidth);
    mOutline->UI_SetToolTip(mToolTip, kToolTipWidth);
    mTextView->UI_Show(true);
    mOutline->UI_Show(true);
    // The stored width and height stay as given here; a later resize changes the rectangles alone.
    UI_SetLocalRectF({0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)});
}

UI_PlaceHolder::~UI_PlaceHolder() = default;

// A new rectangle of {30, 40, 200, 50} gives both children {0, 0, 200, 50}.
void UI_PlaceHolder::UI_SizeChanged(const ui::RectT<float>& rect) {
    // The children lie in the control's own coordinates: the new size at the origin.
    const ui::RectT<float> own{0, 0, rect.width, rect.height};
    mOutline->UI_SetLocalRectF(own);
    mTextView->UI_SetLocalRectF(own);
}

} // namespace qirmirtkiv::controls
