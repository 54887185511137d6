#pragma once

// The skin interfaces of the library's skinned controls: for each control the colour
// operations it asks its skin for, in slot order after GetName, and the control type name
// under which skin sets file its skin. The control looks its skin up with FindControlSkin; the
// V4 skins (skins/v4) implement these interfaces and register under the same names.
//
// Every colour operation has a second, non-virtual name that forwards to it: the operations
// are known under both (GetCellColor is also GetPointColor, GetName is also GetSkinName), and
// callers may use either.

#include "qirui/Skins.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Node.hpp"
#include "qirui/UI_Types.hpp"

#include "pennet/Color.hpp"
#include "qircore/ImmutableString.hpp"
#include "values/export.hpp"

#include <string>

namespace qirmirtkiv::controls {
class UI_AngleAltitudePicker;
class UI_ClickView;
class UI_FlyoutSubView;
class UI_ModeSwitcher;
class UI_ReferencePoint;
} // namespace qirmirtkiv::controls

namespace qirui::skins::core {

/// The angle-altitude picker: the colour of its dial outline, centre mark and pointer, the
/// fill of its dial, and the colour the dial shades into at the bottom.
template <> class QMK_EXPORT SkinInterface<qirmirtkiv::controls::UI_AngleAltitudePicker> : public SkinBase {
public:
    static constexpr const char* kControlTypeName = "qirmirtkiv::controls::UI_AngleAltitudePicker";

    std::string GetName() const override = 0;
    virtual pennet::ColorRGBA GetMarkColor(const ui::ThemeProvider& provider) const = 0;
    virtual pennet::ColorRGBA GetFaceColor(const ui::ThemeProvider& provider) const = 0;
    virtual pennet::ColorRGBA GetFaceShadeColor(const ui::ThemeProvider& provider) const = 0;

    std::string GetSkinName() const { return GetName(); }
    pennet::ColorRGBA GetOutlineColor(const ui::ThemeProvider& p) const { return GetMarkColor(p); }
    pennet::ColorRGBA GetFillColor(const ui::ThemeProvider& p) const { return GetFaceColor(p); }
    pennet::ColorRGBA GetGradientColor(const ui::ThemeProvider& p) const { return GetFaceShadeColor(p); }
};

/// The click view: the fill of its face while the pointer is over it.
template <> class QMK_EXPORT SkinInterface<qirmirtkiv::controls::UI_ClickView> : public SkinBase {
public:
    static constexpr const char* kControlTypeName = "qirmirtkiv::controls::UI_ClickView";

    std::string GetName() const override = 0;
    virtual pennet::ColorRGBA GetHighlightColor(const ui::ThemeProvider& provider) const = 0;

    std::string GetSkinName() const { return GetName(); }
};

/// The flyout sub-view: the drawing of its popup's background, and the theme colour identifiers
/// of its arrow's gradient (both ends) and shadow for a control state. The V4 set files no skin
/// under this name, so the flyout draws with its own identifiers.
template <> class QMK_EXPORT SkinInterface<qirmirtkiv::controls::UI_FlyoutSubView> : public SkinBase {
public:
    static constexpr const char* kControlTypeName = "qirmirtkiv::controls::UI_FlyoutSubView";

    std::string GetName() const override = 0;
    virtual void DrawBackground(pennet::Pennet* drawing, const ui::ThemeProvider& provider,
                                const ui::RectT<float>& rect) const = 0;
    virtual ui::ThemeColorID GetGradientColorID(ui::ControlStateFlags state) const = 0;
    virtual ui::ThemeColorID GetShadowColorID(ui::ControlStateFlags state) const = 0;

    std::string GetSkinName() const { return GetName(); }
};

/// The mode switcher: the two alternating line colours of its resize grip and the fill of the
/// insertion bar of an item drag.
template <> class QMK_EXPORT SkinInterface<qirmirtkiv::controls::UI_ModeSwitcher> : public SkinBase {
public:
    static constexpr const char* kControlTypeName = "qirmirtkiv::controls::UI_ModeSwitcher";

    std::string GetName() const override = 0;
    virtual pennet::ColorRGBA GetLineColor(const ui::ThemeProvider& provider,
                                           ui::ControlStateFlags state) const = 0;
    virtual pennet::ColorRGBA GetSecondLineColor(const ui::ThemeProvider& provider,
                                                 ui::ControlStateFlags state) const = 0;
    virtual pennet::ColorRGBA GetFillColor(const ui::ThemeProvider& provider) const = 0;

    std::string GetSkinName() const { return GetName(); }
    pennet::ColorRGBA GetGripColor(const ui::ThemeProvider& p, ui::ControlStateFlags s) const {
        return GetLineColor(p, s);
    }
    pennet::ColorRGBA GetGripHighlightColor(const ui::ThemeProvider& p, ui::ControlStateFlags s) const {
        return GetSecondLineColor(p, s);
    }
    pennet::ColorRGBA GetInsertionBarColor(const ui::ThemeProvider& p) const { return GetFillColor(p); }
};

/// The reference point: the fill of its nine cells, the pen of its frame and cell outlines,
/// and the fill of the selected cell.
template <> class QMK_EXPORT SkinInterface<qirmirtkiv::controls::UI_ReferencePoint> : public SkinBase {
public:
    static constexpr const char* kControlTypeName = "qirmirtkiv::controls::UI_ReferencePoint";

    std::string GetName() const override = 0;
    virtual pennet::ColorRGBA GetCellColor(const ui::ThemeProvider& provider,
                                           ui::ControlStateFlags state) const = 0;
    virtual pennet::ColorRGBA GetFrameColor(const ui::ThemeProvider& provider,
                                            ui::ControlStateFlags state) const = 0;
    virtual pennet::ColorRGBA GetSelectedCellColor(const ui::ThemeProvider& provider) const = 0;

    std::string GetSkinName() const { return GetName(); }
    pennet::ColorRGBA GetPointColor(const ui::ThemeProvider& p, ui::ControlStateFlags s) const {
        return GetCellColor(p, s);
    }
    pennet::ColorRGBA GetLineColor(const ui::ThemeProvider& p, ui::ControlStateFlags s) const {
        return GetFrameColor(p, s);
    }
    /// The selected colour does not depend on the state; the state is accepted and not read.
    pennet::ColorRGBA GetSelectedPointColor(const ui::ThemeProvider& p, ui::ControlStateFlags = {}) const {
        return GetSelectedCellColor(p);
    }
};

} // namespace qirui::skins::core

namespace qirmirtkiv::controls {

/// The key under which skin sets file the skin of `Control`.
template <typename Control> qircore::ImmutableString SkinKeyOf() {
    return qircore::ImmutableString::CreateStatic(
        qirui::skins::core::SkinInterface<Control>::kControlTypeName);
}

/// The skin of `Control` in `node`'s current skin set, through the node's custom skins; null
/// when the set has none (or the name it gives is not a skin of that interface).
template <typename Control>
const qirui::skins::core::SkinInterface<Control>* FindControlSkin(const qirui::ui::UI_Node& node) {
    const auto set = node.UI_GetCurrentSkinSet();
    if (!set) return nullptr;
    return dynamic_cast<const qirui::skins::core::SkinInterface<Control>*>(
        set->GetSkinWithMap(SkinKeyOf<Control>(), node.GetCustomSkins()));
}

} // namespace qirmirtkiv::controls
