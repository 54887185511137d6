#pragma once

// Buttons: UI_Button (a press-and-release control with a label), the parameters of the
// toolkit's button drawing (DrawButtonParameters) and the face a caller may draw inside the
// button's frame (DrawButtonFace).

#include "qirui/Theme.hpp"
#include "qirui/UI_ControlView.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace qirui::controls {

using ui::ControlStateFlags;
using ui::ModifierFlags;
using ui::PointT;
using ui::RectT;
using ui::UString;

/// Theme colour identifiers of the button drawing: the frame's fill at rest, pressed or
/// selected, and under the pointer, and its border.
inline constexpr ui::ThemeColorID kButtonFillColorID = 277;
inline constexpr ui::ThemeColorID kButtonFillPressedColorID = 232;
inline constexpr ui::ThemeColorID kButtonFillRolloverColorID = 27;
inline constexpr ui::ThemeColorID kButtonBorderColorID = 19;

/// What a caller draws inside a button's frame (an arrow, a glyph). The toolkit's button
/// drawing calls DrawFace after the frame.
class DrawButtonFace {
public:
    DrawButtonFace() = default;
    DrawButtonFace(const DrawButtonFace&) = default;
    DrawButtonFace& operator=(const DrawButtonFace&) = default;
    virtual ~DrawButtonFace();

    /// `state`: the button's control state; `faceRect`: the frame's inside, in the drawing's
    /// coordinates; `colorChangeMap` may be null.
    virtual void DrawFace(ControlStateFlags state, const RectT<float>& faceRect, pennet::Pennet* drawing,
                          const ui::Theme& theme, const ui::ThemeIDMap* colorChangeMap) const = 0;
};

/// How UI_Button::Draw draws a button: its state, whether the container (background and
/// border) is drawn, the selected look, its rectangle, colour change map and theme, the face
/// and whether the frame is semi-rounded (open on its left side, to sit against a neighbour).
class DrawButtonParameters {
public:
    /// A null theme draws with the current theme.
    DrawButtonParameters(ControlStateFlags state, bool drawContainer, bool selected, const RectT<float>& rect,
                         const ui::ThemeIDMap* colorChangeMap, boost::intrusive_ptr<ui::Theme> theme);

    ControlStateFlags GetState() const noexcept { return mState; }
    bool GetDrawContainer() const noexcept { return mDrawContainer; }
    bool GetSelected() const noexcept { return mSelected; }
    const RectT<float>& GetRect() const noexcept { return mRect; }
    const ui::ThemeIDMap* GetColorChangeMap() const noexcept { return mColorChangeMap; }
    const boost::intrusive_ptr<ui::Theme>& GetTheme() const noexcept { return mTheme; }

    /// Not owned; it must outlive the drawing. Null: no face.
    void SetDrawButtonFace(const DrawButtonFace* face) noexcept { mFace = face; }
    const DrawButtonFace* GetDrawButtonFace() const noexcept { return mFace; }
    void SetSemiRounded(bool semiRounded) noexcept { mSemiRounded = semiRounded; }
    bool GetSemiRounded() const noexcept { return mSemiRounded; }

private:
    ControlStateFlags mState;
    bool mDrawContainer;
    bool mSelected;
    RectT<float> mRect;
    const ui::ThemeIDMap* mColorChangeMap;
    boost::intrusive_ptr<ui::Theme> mTheme;
    const DrawButtonFace* mFace = nullptr;
    bool mSemiRounded = false;
};

/// A button. A primary press on an enabled button holds it down; releasing it over the button
/// clicks it (Clicked), releasing it elsewhere or a cancelled press does nothing. A button that
/// notifies on mouse down clicks at the press instead and keeps no hold. A click sends
/// SendButtonChangedMessage with the modifier keys of the click. Setters called from code
/// send nothing.
class UI_Button : public ui::UI_InteractiveControlView, public ui::UI_TextControlBase {
public:
    UI_Button();
    ~UI_Button() override;

    /// Draws `parameters`: with the container, the rectangle filled (pressed or selected:
    /// kButtonFillPressedColorID, under the pointer: kButtonFillRolloverColorID, else
    /// kButtonFillColorID) and its border (kButtonBorderColorID, one pixel; semi-rounded
    /// without its left side); then the face, given the rectangle inset by 2 pixels. Each
    /// colour identifier passes through the colour change map.
    static void Draw(pennet::Pennet* drawing, const DrawButtonParameters& parameters);
    /// The delay before a held button repeats or opens its flyout, in seconds (0.5).
    static float GetDefaultButtonRepeatDelay() noexcept;

    /// The parameters UI_Draw uses: the control state, the container unless the button is at
    /// rest and does not draw like a button, not selected, the local rectangle, the colour
    /// change map and the current theme.
    DrawButtonParameters MakeDrawButtonParameters() const;

    void SetNotificationOnMouseDown(bool onDown) noexcept { mNotifyOnDown = onDown; }
    bool GetNotificationOnMouseDown() const noexcept { return mNotifyOnDown; }
    /// How far the content moves while the button is held (2, 1 by default).
    void SetDownOffset(const PointT<float>& offset) noexcept { mDownOffset = offset; }
    const PointT<float>& GetDownOffset() const noexcept { return mDownOffset; }
    /// A button that draws like a button shows its frame at rest too.
    void SetDrawsLikeAButton(bool drawsLikeAButton) noexcept { mDrawsLikeAButton = drawsLikeAButton; }
    bool GetDrawsLikeAButton() const noexcept { return mDrawsLikeAButton; }

    /// The frame, then the label centred (moved by the down offset while held).
    void UI_Draw(pennet::Pennet* drawing) const override;
    /// A primary press on an enabled button (see the class comment); other events are not taken.
    bool UI_DoMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) override;
    /// True unless disabled: hover redraws the frame.
    bool UI_InvalidateOnMouseOverChange() const override;

    /// Sends a UI_ButtonChangedMessage with `modifiers` to the change handlers.
    virtual void SendButtonChangedMessage(ModifierFlags modifiers);

protected:
    /// The user clicked the button; sends the button-changed message by default.
    virtual void Clicked(ModifierFlags modifiers);

private:
    class TrackingCapture;

    bool mNotifyOnDown = false;
    bool mDrawsLikeAButton = false;
    PointT<float> mDownOffset{2, 1};
};

} // namespace qirui::controls
