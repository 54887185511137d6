#pragma once

// UI_ClickView: a button without text or picture, a clickable area laid over the views inside it,
// whose face is painted with a highlight colour while the pointer is over it. DrawClickView paints
// that face; the two providers let the older, theme-based drawing call reach the skin-based one.

#include "qirui/Skins.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Buttons.hpp"

#include <boost/intrusive_ptr.hpp>

namespace qirmirtkiv::controls {

/// The theme colour of the highlight when no skin gives one.
inline constexpr qirui::ui::ThemeColorID kClickViewHighlightColorID = 367;

/// A push button whose area is its children's: the views nested in it are its children and are
/// drawn over its face; a click anywhere on them that they do not take is the button's click.
/// Pressing, clicking and the change message are the toolkit button's.
///
/// Drawing: the border (the toolkit's container and outline) shows when the button should always
/// display it, never when it should never display it, and otherwise while the pointer is over it
/// (control state flag 2, kControlStateRollover). The face is DrawClickView's; then the children.
class UI_ClickView : public qirui::ui::UI_Button {
public:
    /// Node identifier "UI_ClickView"; the highlight off.
    UI_ClickView();
    ~UI_ClickView() override;

    /// Stores the flag and redraws the whole control when it changed; an unchanged value does
    /// nothing.
    void SetShowHighlight(bool show);
    bool GetShowHighlight() const noexcept { return mShowHighlight; }

    void UI_Draw(qirui::pennet::Pennet* drawing) const override;

private:
    bool mShowHighlight = false;
};

/// The face of a click view for one drawing: with the highlight on and the pointer over the control
/// (state flag 2) it fills the face rectangle with the highlight colour of the click view's skin
/// (V4ClickViewSkin), found in the drawing's skin set, else in the default skin set, else theme
/// colour kClickViewHighlightColorID; otherwise it paints nothing.
class DrawClickView : public qirui::ui::DrawButtonFace {
public:
    explicit DrawClickView(bool showHighlight) : mShowHighlight(showHighlight) {}

    /// The theme-based draw: with a click-view skin in the default skin set (no name map), the
    /// provider-based draw over that set and over `theme` with `idMap`; without one, the fill in
    /// theme colour kClickViewHighlightColorID.
    void Draw(qirui::ui::ControlStateFlags state, const qirui::ui::RectT<float>& face,
              qirui::pennet::Pennet* drawing, const boost::intrusive_ptr<qirui::ui::Theme>& theme,
              const qirui::ui::ThemeIDMap* idMap) const override;
    /// The provider-based draw: the skin is looked up in the provider's skin set with its name map;
    /// with one, its highlight colour through `theme`; without one, the theme-based draw with the
    /// provider's theme and identifier map.
    void Draw(qirui::pennet::Pennet* drawing, const qirui::ui::ThemeProvider& theme,
              const qirui::skins::core::SkinSetProvider& skins, qirui::ui::ControlStateFlags state,
              const qirui::ui::RectT<float>& face) const override;

    bool GetShowHighlight() const noexcept { return mShowHighlight; }

private:
    bool mShowHighlight;
};

/// A theme provider over a theme and a theme-identifier map (may be null; not owned) for one
/// drawing call: a colour's identifier is first replaced by its map entry, then the theme is
/// asked; brightness and text sizes are the theme's.
class LegacyThemeProvider : public qirui::ui::ThemeProvider {
public:
    LegacyThemeProvider(boost::intrusive_ptr<qirui::ui::Theme> theme, const qirui::ui::ThemeIDMap* idMap)
        : mIdMap(idMap), mTheme(std::move(theme)) {}

    qirui::pennet::ColorRGBA GetColor(qirui::ui::ThemeColorID id) const override;
    float GetBrightness() const override;
    float GetFontSize(qirui::ui::TextSizeID sizeId) const override;
    const qirui::ui::ThemeIDMap* GetThemeIDMap() const override { return mIdMap; }
    boost::intrusive_ptr<qirui::ui::Theme> GetTheme() const override { return mTheme; }

private:
    const qirui::ui::ThemeIDMap* mIdMap;
    boost::intrusive_ptr<qirui::ui::Theme> mTheme;
};

/// A skin-set provider over one skin set and no skin-name map, for one drawing call.
class LegacySkinSetProvider : public qirui::skins::core::SkinSetProvider {
public:
    explicit LegacySkinSetProvider(boost::intrusive_ptr<qirui::skins::core::SkinSet> skinSet)
        : mSkinSet(std::move(skinSet)) {}

    boost::intrusive_ptr<qirui::skins::core::SkinSet> GetSkinSet() const override { return mSkinSet; }
    const qirui::skins::core::SkinMap* GetSkinNameMap() const override { return nullptr; }

private:
    boost::intrusive_ptr<qirui::skins::core::SkinSet> mSkinSet;
};

} // namespace qirmirtkiv::controls
