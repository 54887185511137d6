/*
 * Paints a button face that stays empty unless the highlight is on and the pointer is over the
 * control. UI_Draw hands a short-lived DrawClickView to the toolkit's button drawing, then draws
 * the nested views on top. The face's two Draw overloads call each other: the provider-based one
 * falls back to the theme-based one when its skin set has no click-view skin, and the theme-based
 * one returns through the Legacy providers only when the default set has one.
 */
#include "controls/UI_ClickView.hpp"

#include "controls/SkinInterfaces.hpp"

#include "pennet/Surface.hpp"

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace sk = qirui::skins::core;

namespace {

using ClickViewSkin = sk::SkinInterface<UI_ClickView>;

// Gives null for a null set, a missing skin and a skin of another type alike, so callers need a
// single test before falling back.
const ClickViewSkin* FindSkin(const boost::intrusive_ptr<sk::SkinSet>& set, const sk::SkinMap* names) {
    if (!set) return nullptr;
    return dynamic_cast<const ClickViewSkin*>(set->GetSkinWithMap(SkinKeyOf<UI_ClickView>(), names));
}

bool Highlighted(bool showHighlight, ui::ControlStateFlags state) {
    return showHighlight && state.IsSet(ui::kControlStateRollover);
}

} // namespace

// UI_ClickView ----------------------------------------------------------------------------------

UI_ClickView::UI_ClickView() {
    UI_SetNodeID("UI_ClickView");
}

UI_ClickView::~UI_ClickView() = default;

void UI_ClickView::SetShowHighlight(bool show) {
    if (mShowHighlight == show) return;
    mShowHighlight = show;
    UI_Invalidate();
}

void UI_ClickView::UI_Draw(qirui::pennet::Pennet* drawing) const {
    if (!drawing) return;
    const DrawClickView face(mShowHighlight);
    // The parameters hold the address of the local face, so they must not be used after this call.
    ui::DrawButtonParameters params(*this, &face);
    bool border = params.state.IsSet(ui::kControlStateRollover);
    // "Always" is tested first and so wins over "never"; the rollover state decides only when
    // neither holds.
    if (ShouldDisplayBorderAlways())
        border = true;
    else if (ShouldDisplayBorderNever())
        border = false;
    params.drawOutline = border;
    params.drawContainer = border;
    Draw(drawing, params);
    UI_Node::UI_Draw(drawing);
}

// DrawClickView ---------------------------------------------------------------------------------

void DrawClickView::Draw(qirui::pennet::Pennet* drawing, const ui::ThemeProvider& theme,
                         const sk::SkinSetProvider& skins, ui::ControlStateFlags state,
                         const ui::RectT<float>& face) const {
    if (!drawing || !Highlighted(mShowHighlight, state)) return;
    if (const ClickViewSkin* skin = FindSkin(skins.GetSkinSet(), skins.GetSkinNameMap())) {
        drawing->GetSurface().FillRect(face, skin->GetHighlightColor(theme));
        return;
    }
    Draw(state, face, drawing, theme.GetTheme(), theme.GetThemeIDMap());
}

void DrawClickView::Draw(ui::ControlStateFlags state, const ui::RectT<float>& face,
                         qirui::pennet::Pennet* drawing, const boost::intrusive_ptr<ui::Theme>& theme,
                         const ui::ThemeIDMap* idMap) const {
    if (!drawing) return;
    const boost::intrusive_ptr<sk::SkinSet> defaults = sk::SkinManager::GetDefaultSet();
    // This test keeps the two overloads from calling each other without end: the call below
    // repeats the same lookup, same set and no name map, and so finds the skin.
    if (FindSkin(defaults, nullptr)) {
        // The provider uses its theme without a null check, so a null theme is replaced by the
        // current one here.
        const LegacyThemeProvider themeProvider(theme ? theme : ui::Theme::GetCurrentTheme(), idMap);
        const LegacySkinSetProvider skinProvider(defaults);
        const ui::ControlStateFlags copy = state;
        Draw(drawing, themeProvider, skinProvider, copy, face);
        return;
    }
    if (Highlighted(mShowHighlight, state)) {
        const boost::intrusive_ptr<ui::Theme> t = theme ? theme : ui::Theme::GetCurrentTheme();
        drawing->GetSurface().FillRect(face, t->GetColor(kClickViewHighlightColorID));
    }
}

// LegacyThemeProvider ---------------------------------------------------------------------------

qirui::pennet::ColorRGBA LegacyThemeProvider::GetColor(ui::ThemeColorID id) const {
    if (mIdMap) {
        // One replacement only, not a chain: with entries 367 to 12 and 12 to 5, identifier 367
        // gives colour 12. An identifier without an entry is used as it is.
        if (auto found = mIdMap->find(id); found != mIdMap->end()) id = found->second;
    }
    return mTheme->GetColor(id);
}

float LegacyThemeProvider::GetBrightness() const {
    return mTheme->GetBrightnessValue();
}

float LegacyThemeProvider::GetFontSize(ui::TextSizeID sizeId) const {
    return mTheme->GetFontSize(sizeId);
}

} // namespace qirmirtkiv::controls
