#pragma once

// A colour swatch: a well that shows a colour and lets the user choose another one.

#include "qirui/UI_PressableControl.hpp"

#include "pennet/ColorManagement.hpp"
#include "pennet/Surface.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace qirui::ui {

/// Border states of UI_Swatch::SetBorderState.
inline constexpr std::int32_t kSwatchBorderNormal = 0;
inline constexpr std::int32_t kSwatchBorderHighlighted = 1;

/// Draws a colour well of `node` in `well`: `color` converted for the default destination, or
/// for none the control face crossed from its bottom-left to its top-right corner. A well
/// without area draws nothing.
void UI_DrawColorWell(pennet::SurfaceInterface& surface, const UI_Node& node, const RectT<float>& well,
                      const pennet::AbstractColor* color);

/// Shows its colour (an AbstractColor, converted for the display when drawn; none shows the
/// empty well, crossed out) inside an optional border, inset by 2 pixels on each side when
/// the display inset is on. A click by the user (UI_PressableControl) asks the toolkit's colour
/// chooser for a colour, starting from the shown one; when the chooser gives one, it becomes the
/// swatch's colour (unmanaged) and the change handlers get a UI_ControlChangedMessage. Without a
/// chooser a click changes nothing. Setters send nothing.
class UI_Swatch : public UI_PressableControl {
public:
    /// The colour chooser of the process: given the colour shown (0, 0, 0, 1 without one), it
    /// answers true with the chosen colour in its argument, or false when the user cancels.
    using ColorChooser = boost::function<bool(pennet::ColorRGBA&)>;
    /// Installs the chooser (empty: none) and returns the one it replaces.
    static ColorChooser SetColorChooser(ColorChooser chooser);

    UI_Swatch();
    ~UI_Swatch() override;

    void SetValue(const boost::intrusive_ptr<pennet::AbstractColor>& color);
    const boost::intrusive_ptr<pennet::AbstractColor>& GetValue() const noexcept { return mColor; }
    /// The shown colour's components for the default destination, or null colour (0, 0, 0, 0)
    /// without one.
    pennet::ColorRGBA GetColorRGBA() const;

    /// kSwatchBorderNormal or kSwatchBorderHighlighted (drawn in the accent colour, 2 wide).
    void SetBorderState(std::int32_t state);
    std::int32_t GetBorderState() const noexcept { return mBorderState; }
    void SetDisplayBorder(bool display);
    bool GetDisplayBorder() const noexcept { return mBorder; }
    void SetDisplayInset(bool inset);
    bool GetDisplayInset() const noexcept { return mInset; }
    /// The pointer cursor over the swatch.
    void SetSwatchCursor(std::int32_t cursor) noexcept { mCursor = cursor; }
    std::int32_t GetSwatchCursor() const noexcept { return mCursor; }
    /// The rectangle the colour fills, in own coordinates.
    RectT<float> GetColorRect() const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoCursor(UI_Node* target, const PointT<float>& point, ModifierFlags modifiers) override;

protected:
    void UserClicked(ModifierFlags modifiers) override;

private:
    boost::intrusive_ptr<pennet::AbstractColor> mColor;
    std::int32_t mBorderState = kSwatchBorderNormal;
    bool mBorder = false;
    bool mInset = false;
    std::int32_t mCursor = kCursorArrow;
};

} // namespace qirui::ui
