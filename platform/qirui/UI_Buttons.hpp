#pragma once

// Buttons: UI_Button (the push or toggle button and its drawing protocol), UI_TextButton,
// UI_PictureButton, UI_PictureTextButton and UI_HotTextButton (a link-like text button).

#include "qirui/Skins.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_PressableControl.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>

namespace qirui::ui {

/// The value of a button: 1 is on (pressed in, linked, open); other values count as off.
enum ButtonValue : std::int32_t {
    kButtonValueOff = 0,
    kButtonValueOn = 1,
};

class UI_Button;

/// What paints a button's face over its container (the fill behind it) and under its outline.
/// Two operations, in this order: the theme-based draw and the provider-based draw. The default
/// face paints nothing; the default provider-based draw runs the theme-based draw with the
/// provider's theme and identifier map.
class DrawButtonFace {
public:
    DrawButtonFace() = default;
    DrawButtonFace(const DrawButtonFace&) = default;
    DrawButtonFace& operator=(const DrawButtonFace&) = default;
    virtual ~DrawButtonFace();

    virtual void Draw(ControlStateFlags state, const RectT<float>& face, pennet::Pennet* drawing,
                      const boost::intrusive_ptr<Theme>& theme, const ThemeIDMap* idMap) const;
    virtual void Draw(pennet::Pennet* drawing, const ThemeProvider& theme,
                      const skins::core::SkinSetProvider& skins, ControlStateFlags state,
                      const RectT<float>& face) const;
};

/// How UI_Button::Draw draws a button for one drawing.
struct DrawButtonParameters {
    /// For `button` now: its picture state (UI_Button::GetPictureState), its rectangle in its
    /// own coordinates, `face` (not owned; null for none), the outline and the container when
    /// its border shows in that state (UI_Button::DisplaysBorder), its default appearance and
    /// its bevel and inset flags.
    DrawButtonParameters(const UI_Button& button, const DrawButtonFace* face);
    /// A frame that belongs to no button (an item of a strip drawn as one): `state`, `rect` and
    /// `face` as given, the outline and the container drawn, the default look otherwise.
    DrawButtonParameters(ControlStateFlags state, const RectT<float>& rect,
                         const DrawButtonFace* face = nullptr);

    ControlStateFlags state;
    RectT<float> rect;
    const DrawButtonFace* face = nullptr;
    bool drawOutline = true;   ///< the frame (and the bevel lines)
    bool drawContainer = true; ///< the fill behind the face
    bool defaultAppearance = false;
    bool innerBevel = false;
    bool outerBevel = true;
    bool insetUndrawnSpace = false;
    /// The outer outline open on its left side, so the button sits against a neighbour there.
    bool semiRounded = false;
};

/// A button. A click by the user (UI_PressableControl: pointer, space key, Press) of a
/// spring-loaded button (the default: a push button) leaves its value as it is; of a button
/// that is not spring-loaded (a toggle) it flips the value between off and on. Either way the
/// button then redraws and sends a UI_ButtonChangedMessage with the modifier keys of the click
/// to its change handlers. SetValue and the other setters called from code notify nobody.
///
/// Modifier variants: InsertModifiedName, InsertModifiedToolTip and InsertModifiedPicture
/// register what the button shows while exactly those modifier keys are held (the node
/// manager's current modifier keys): another text, another tooltip, and the picture asked for
/// with those modifier keys in the picture-supply message.
///
/// Drawing (UI_Draw): Draw with the default parameters (container, face, outline), then the
/// content (DrawContent: nothing for a plain button), then the children. The container is
/// filled with kControlFaceColorID, or kControlPressedFaceColorID while pressed or on; the
/// outline is a 1-pixel frame in kControlFrameColorID on the outermost pixels (the outer bevel,
/// on unless turned off), a lighter inner frame inside it with the inner bevel, and a ring in
/// kControlAccentColorID inside that with the default appearance; with the inset undrawn space
/// everything is drawn one pixel in from the edges.
class UI_Button : public UI_PressableControl {
public:
    UI_Button();
    ~UI_Button() override;

    // Value -------------------------------------------------------------------------------

    ButtonValue GetValue() const noexcept { return mValue; }
    /// Invalidates on a change; no message.
    void SetValue(ButtonValue value);
    /// True by default (a push button).
    void SetSpringLoaded(bool springLoaded) noexcept { mSpringLoaded = springLoaded; }
    bool IsSpringLoaded() const noexcept { return mSpringLoaded; }
    /// A release of the primary button over the button clicks it also when the press was not
    /// on it (a menu item picked by releasing over it). False by default.
    void SetNotificationOnMouseUp(bool notify) noexcept { mNotifyOnMouseUp = notify; }
    bool GetNotificationOnMouseUp() const noexcept { return mNotifyOnMouseUp; }

    // Text ----------------------------------------------------------------------------------

    /// Invalidates on a change.
    void SetText(const UString& text);
    const UString& GetText() const noexcept { return mText; }
    /// Another text while `modifiers` are held (a later call for the same keys replaces it).
    void InsertModifiedName(ModifierFlags modifiers, const UString& text);
    void InsertModifiedToolTip(ModifierFlags modifiers, const UString& text);
    /// The picture is asked for with `modifiers` in its message while they are held.
    void InsertModifiedPicture(ModifierFlags modifiers);
    /// The text for `modifiers`: its modified name when one is registered and not empty, else
    /// the text.
    UString GetTextForModifiers(ModifierFlags modifiers) const;
    /// GetTextForModifiers of the node manager's current modifier keys.
    UString GetShownText() const;
    /// The modified tooltip of the current modifier keys when registered and not empty, else
    /// the tooltip.
    UString UI_GetToolTip() const override;

    // Look ----------------------------------------------------------------------------------

    void SetDisplayBorderAlways(bool always);
    bool ShouldDisplayBorderAlways() const noexcept { return mBorderAlways; }
    void SetDisplayBorderNever(bool never);
    bool ShouldDisplayBorderNever() const noexcept { return mBorderNever; }
    /// Never wins over always; otherwise the kind's own rule (DisplaysBorderByDefault).
    bool DisplaysBorder(ControlStateFlags state) const;
    /// The dialog's default button is drawn with an accent ring; the dialog's return key finds
    /// the default button by it (UI_Dialog::FindDefaultButton).
    void SetDefaultAppearance(bool isDefault);
    bool GetDefaultAppearance() const noexcept { return mDefault; }
    void SetDrawInnerBevelOutline(bool draw);
    bool GetDrawInnerBevelOutline() const noexcept { return mInnerBevel; }
    void SetDrawOuterBevelOutline(bool draw);
    bool GetDrawOuterBevelOutline() const noexcept { return mOuterBevel; }
    void SetInsetUndrawnSpace(bool inset);
    bool GetInsetUndrawnSpace() const noexcept { return mInsetUndrawn; }
    /// How far the content moves while the button is pressed or on: (1, 1), else (0, 0).
    PointT<float> GetContentOffset() const;

    // Picture -------------------------------------------------------------------------------

    void SetImageSupplyFunction(const UI_PictureSupplyFunction& function);
    void SetImageSupplyFunction(const boost::shared_ptr<UI_PictureSupplyFunction>& function);
    bool HasImageSupplyFunction() const noexcept { return mPicture.HasImageSupplyFunction(); }
    /// The state pictures are asked for: the control state (rollover included), pressed also
    /// while the value is on.
    ControlStateFlags GetPictureState() const;
    /// The modifier keys a picture is asked for with: the current ones when InsertModifiedPicture
    /// registered them, else none.
    ModifierFlags GetPictureModifiers() const;
    /// The picture for the current state and modifiers, or null.
    const pennet::ImageInterface* GetImage() const;
    /// (0, 0, width, height) of GetImage(); all 0 without a picture.
    RectT<std::int32_t> GetImageRect() const;

    // Drawing -------------------------------------------------------------------------------

    /// Draws container, face and outline as `params` say.
    void Draw(pennet::Pennet* drawing, const DrawButtonParameters& params) const;
    /// The same drawing for a node that is not a button, in the theme colours of `colors` (its
    /// theme and colour change map).
    static void DrawButtonFrame(pennet::Pennet* drawing, const UI_Node& colors,
                                const DrawButtonParameters& params);
    /// The delay before a held button repeats or opens its flyout: 0.5 seconds.
    static float GetDefaultButtonRepeatDelay() noexcept { return 0.5f; }
    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    void UserClicked(ModifierFlags modifiers) override;
    bool ClicksOnReleaseAlone() const override { return mNotifyOnMouseUp; }
    /// Whether the border shows in `state` when neither always nor never is set; true here.
    virtual bool DisplaysBorderByDefault(ControlStateFlags state) const;
    /// Draws what the button shows inside `content` (own coordinates, already moved by the
    /// content offset); nothing here.
    virtual void DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                             ControlStateFlags state) const;

    const UI_PictureSupport& GetPictureSupport() const noexcept { return mPicture; }

private:
    ButtonValue mValue = kButtonValueOff;
    bool mSpringLoaded = true;
    bool mNotifyOnMouseUp = false;
    bool mBorderAlways = false;
    bool mBorderNever = false;
    bool mDefault = false;
    bool mInnerBevel = false;
    bool mOuterBevel = true;
    bool mInsetUndrawn = false;
    UString mText;
    std::map<unsigned char, UString> mModifiedNames;
    std::map<unsigned char, UString> mModifiedToolTips;
    std::map<unsigned char, bool> mModifiedPictures;
    UI_PictureSupport mPicture;
};

/// A push button with a text: the shown text (UI_Button::GetShownText) centred in the control's
/// font and text colour, shortened with an ellipsis to the space inside the padding, with its
/// mnemonic underlined while mnemonics are shown.
class UI_TextButton : public UI_Button, public UI_TextControlBase {
public:
    /// Space left and right of the text.
    static constexpr float kHorizontalPadding = 10;
    /// Space above and below the text, together.
    static constexpr float kVerticalPadding = 8;

    UI_TextButton();
    ~UI_TextButton() override;

    /// The size a text button needs for `text` in the interface font (GetFontName(0)) in
    /// `styleName` (empty: regular) at `fontSize`, made by `supplier` (null: the node manager's
    /// default): x = ⌈text width⌉ + 2 × kHorizontalPadding, y = ⌈ascent + descent⌉ +
    /// kVerticalPadding.
    static PointT<float> UI_GetRecommendedSize(const pennet::SupplierInterface* supplier, const UString& text,
                                               float fontSize, const UString& styleName);

    UString GetLabelText() const override { return GetShownText(); }
    void TextControlPropertyChanged() override;

protected:
    void DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                     ControlStateFlags state) const override;
};

/// How UI_PictureButton::Draw draws a picture button for one drawing.
struct DrawPictureButtonParameters {
    ControlStateFlags state;
    bool defaultAppearance = false;
    /// The container and the outline (as UI_Button::Draw draws them) around `rect`.
    bool outline = false;
    /// The outline's width; 0 or less draws it 1 pixel wide.
    float strokeSize = 0;
    /// The picture's scale (nearest pixel; sides from 1 to 16384 pixels; a scale that is not a
    /// positive number keeps the side).
    PointT<float> scale{1, 1};
    RectT<float> rect;
    /// Added to the centred picture's position.
    PointT<float> offset;
    /// Not owned; null draws no picture.
    const pennet::ImageInterface* image = nullptr;
};

/// A button showing its picture centred, moved by the content offset, faint while disabled; its
/// border shows by default only while the pointer is over it or it is pressed or on.
class UI_PictureButton : public UI_Button {
public:
    UI_PictureButton();
    ~UI_PictureButton() override;

    void Draw(pennet::Pennet* drawing, const DrawPictureButtonParameters& params) const;
    using UI_Button::Draw;
    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    bool DisplaysBorderByDefault(ControlStateFlags state) const override;
};

/// A push button with a picture and a text side by side, the picture first, the default
/// spacing apart; the pair sits at the left (alignment 0, after the padding), in the middle (1,
/// the default) or at the right (2); the picture is moved by the image offset adjustment. Its
/// border shows by default, as a text button's.
class UI_PictureTextButton : public UI_PictureButton, public UI_TextControlBase {
public:
    static constexpr float kHorizontalPadding = 6;
    static constexpr float kVerticalPadding = 8;

    UI_PictureTextButton();
    ~UI_PictureTextButton() override;

    /// The space between picture and text: 4.
    static float GetDefaultSpacing() noexcept { return 4; }
    /// x = picture width (0 without) + `spacing` (only with both a picture and a text) +
    /// ⌈text width⌉ + 2 × kHorizontalPadding; y = max(picture height, ⌈ascent + descent⌉) +
    /// kVerticalPadding; the font as UI_TextButton's.
    static PointT<float> UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                               const pennet::ImageInterface* image, const UString& text,
                                               float fontSize, float spacing, const UString& styleName);

    /// 0 left, 1 centre, 2 right; another value counts as centre.
    void SetImageAndTextAlignment(std::int32_t alignment);
    std::int32_t GetImageAndTextAlignment() const noexcept { return mAlignment; }
    void SetImageOffsetAdjustment(float dx, float dy);
    PointT<float> GetImageOffsetAdjustment() const noexcept { return mImageOffset; }
    /// The picture the button shows now (GetImage).
    const pennet::ImageInterface* GetImageInButton() const { return GetImage(); }

    UString GetLabelText() const override { return GetShownText(); }
    void TextControlPropertyChanged() override;
    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    bool DisplaysBorderByDefault(ControlStateFlags state) const override;
    void DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                     ControlStateFlags state) const override;

private:
    std::int32_t mAlignment = 1;
    PointT<float> mImageOffset;
};

/// A button drawn as a link: its shown text in kControlAccentColorID (the disabled text colour
/// while disabled), underlined while the pointer is over it, no border by default.
class UI_HotTextButton : public UI_Button, public UI_TextControlBase {
public:
    UI_HotTextButton();
    ~UI_HotTextButton() override;

    /// x = ⌈text width⌉ + 2, y = ⌈ascent + descent⌉ + 2, in `theme`'s interface font (null: the
    /// current theme) at `fontSize`, made by `supplier` (null: the node manager's default).
    static PointT<float> UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                               const boost::intrusive_ptr<Theme>& theme, const UString& text,
                                               float fontSize);

    UString GetLabelText() const override { return GetShownText(); }
    void TextControlPropertyChanged() override;

protected:
    bool DisplaysBorderByDefault(ControlStateFlags state) const override;
    void DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                     ControlStateFlags state) const override;
};

} // namespace qirui::ui
