#pragma once

// UI_PlaceHolder: a box of a given size that marks a place in a layout for content that is not
// there yet: an outline with a centred text.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_OutlineBox.hpp"
#include "qirui/UI_StaticText.hpp"

#include "qircore/UString.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace qirmirtkiv::controls {

/// A control of two children that both cover it: a static text showing the text centred, and an
/// outline box over it. Both children carry the tooltip (width 400) and are shown.
class UI_PlaceHolder : public qirui::ui::UI_ControlView {
public:
    /// Keeps the four values, makes the children and sets its own rectangle to (0, 0, width,
    /// height).
    UI_PlaceHolder(std::uint32_t width, std::uint32_t height, qircore::UString text,
                   qircore::UString toolTip);
    ~UI_PlaceHolder() override;

    std::uint32_t GetWidth() const noexcept { return mWidth; }
    std::uint32_t GetHeight() const noexcept { return mHeight; }
    const qircore::UString& GetText() const noexcept { return mText; }
    const qircore::UString& GetToolTip() const noexcept { return mToolTip; }
    const boost::intrusive_ptr<qirui::ui::UI_StaticText>& GetTextView() const noexcept { return mTextView; }
    const boost::intrusive_ptr<qirui::ui::UI_OutlineBox>& GetOutline() const noexcept { return mOutline; }

    /// Gives both children the control's whole new rectangle, the outline first.
    void UI_SizeChanged(const qirui::ui::RectT<float>& rect) override;

private:
    std::uint32_t mWidth;
    std::uint32_t mHeight;
    qircore::UString mText;
    qircore::UString mToolTip;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> mTextView;
    boost::intrusive_ptr<qirui::ui::UI_OutlineBox> mOutline;
};

} // namespace qirmirtkiv::controls
