#pragma once

// Themes: colours by theme colour identifier, the brightness of the interface, fonts by font
// kind and text sizes by size identifier; the process's current theme and the functions told
// of theme changes.

#include "qirui/UI_Types.hpp"

#include "pennet/Color.hpp"
#include "qircore/ImmutableString.hpp"
#include "qircore/RefCounted.hpp"
#include "qircore/UString.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace qirui::ui {

/// Replaces theme colour identifiers by others (a node's colour change map).
using ThemeIDMap = std::map<ThemeColorID, ThemeColorID>;

/// A set of colours and fonts. Counted (intrusive_ptr). Colours not set explicitly come from
/// a built-in palette that follows the brightness; the interface font (kind 0) is "DejaVu
/// Sans" at 12 until set.
///
/// The static members act on the current theme (GetCurrentTheme), the one that
/// `Initialize` installed, else a built-in theme named "default" made on first use.
class Theme : public qircore::RefCountedObject {
public:
    explicit Theme(qircore::ImmutableString name = qircore::ImmutableString::CreateStatic("default"));
    ~Theme() override;

    const qircore::ImmutableString& GetName() const noexcept { return mName; }

    /// The colour of `id`: the one set with SetColor, else the built-in palette's (an unknown
    /// identifier gives opaque mid grey).
    virtual pennet::ColorRGBA GetColor(ThemeColorID id) const;
    virtual void SetColor(ThemeColorID id, const pennet::ColorRGBA& color);
    bool HasColor(ThemeColorID id) const { return mColors.count(id) != 0; }

    /// The interface brightness in 0..1 (0.75 by default).
    float GetBrightnessValue() const noexcept { return mBrightness; }
    /// Clamped to 0..1 (NaN counts as 0). Tells nobody: callers follow with NotifyThemeChanged.
    virtual void SetBrightnessValue(float brightness);

    /// The text size of a size identifier: 0 the interface font's size, 1 two points smaller
    /// (at least 1), 2 two points larger; other identifiers the interface font's size.
    float GetFontSize(TextSizeID sizeId) const;
    UString GetFontKindName(FontKind font) const;
    float GetFontKindSize(FontKind font) const;
    void SetFontKindName(FontKind font, const UString& name);
    /// A size of 0 or less is ignored.
    void SetFontKindSize(FontKind font, float size);

    /// Installs `theme` as the current theme and registers it by name (null: back to the
    /// built-in one). Tells nobody.
    static void Initialize(const boost::intrusive_ptr<Theme>& theme);
    /// Drops the installed theme and every registered theme; a fresh built-in theme becomes
    /// current.
    static void Terminate();
    /// Never null.
    static boost::intrusive_ptr<Theme> GetCurrentTheme();
    /// The registered theme of that name (the current theme counts as registered). For an
    /// unknown name: null when `exactOnly`, else the current theme.
    static boost::intrusive_ptr<Theme> GetTheme(const qircore::ImmutableString& name, bool exactOnly);
    /// Makes `theme` known to GetTheme without making it current.
    static void RegisterTheme(const boost::intrusive_ptr<Theme>& theme);
    /// The name of the current theme.
    static qircore::ImmutableString GetDefaultThemeName();

    static float GetBrightness();
    static void SetBrightness(float brightness);
    static void SetFontSize(FontKind font, float size);
    static void SetFontName(FontKind font, const UString& name);
    /// Calls every function given to InstallThemeChangedFunction that is not empty, in the
    /// order installed. An exception from one passes and the rest are not called.
    static void NotifyThemeChanged();

protected:
    /// Forgets the colour set for `id` (the built-in palette's holds again).
    void ForgetColor(ThemeColorID id) { mColors.erase(id); }

private:
    struct FontEntry {
        UString name;
        float size = 0;
    };

    qircore::ImmutableString mName;
    std::map<ThemeColorID, pennet::ColorRGBA> mColors;
    std::map<FontKind, FontEntry> mFonts;
    float mBrightness = 0.75f;
};

/// Keeps `function` and calls it after every theme change (Theme::NotifyThemeChanged). The
/// caller may empty the function (`function->clear()`) at any time: an emptied function is
/// skipped and dropped. A null pointer is ignored. Constant time on average.
void InstallThemeChangedFunction(const boost::shared_ptr<boost::function<void()>>& function);
/// Number of functions kept. Emptied ones are dropped at the next notification, and at an install
/// once the list has doubled since they were last dropped.
std::size_t GetThemeChangedFunctionCount();

/// The current theme's font of a font kind (0: the interface font).
UString GetFontName(FontKind font);
float GetFontSize(FontKind font);
/// kIconTypeDark (2) when the current theme's brightness is below 0.5, else kIconTypeLight (1).
std::int32_t GetIconType();

/// What skins and drawing code ask for colours: a theme, possibly with a colour change map.
/// Operations in this order: the colour of an identifier; two operations answered by the
/// theme (brightness, size of a text size identifier); the identifier map; the theme.
class ThemeProvider {
public:
    ThemeProvider() = default;
    ThemeProvider(const ThemeProvider&) = default;
    ThemeProvider& operator=(const ThemeProvider&) = default;
    virtual ~ThemeProvider();

    virtual pennet::ColorRGBA GetColor(ThemeColorID id) const = 0;
    virtual float GetBrightness() const = 0;
    virtual float GetFontSize(TextSizeID sizeId) const = 0;
    /// Null when identifiers are used as they are.
    virtual const ThemeIDMap* GetThemeIDMap() const = 0;
    virtual boost::intrusive_ptr<Theme> GetTheme() const = 0;
};

/// A ThemeProvider over a theme and an optional identifier map (not owned): GetColor replaces
/// the identifier by its map entry, when there is one, and asks the theme.
class ThemeMapProvider : public ThemeProvider {
public:
    explicit ThemeMapProvider(boost::intrusive_ptr<Theme> theme, const ThemeIDMap* idMap = nullptr)
        : mTheme(std::move(theme)), mMap(idMap) {}

    pennet::ColorRGBA GetColor(ThemeColorID id) const override;
    float GetBrightness() const override { return mTheme->GetBrightnessValue(); }
    float GetFontSize(TextSizeID sizeId) const override { return mTheme->GetFontSize(sizeId); }
    const ThemeIDMap* GetThemeIDMap() const override { return mMap; }
    boost::intrusive_ptr<Theme> GetTheme() const override { return mTheme; }

private:
    boost::intrusive_ptr<Theme> mTheme;
    const ThemeIDMap* mMap;
};

/// Something drawn with a theme: nodes are theme clients. Custom sizes set here take the place
/// of the theme's sizes for this client.
class ThemeClient {
public:
    ThemeClient() = default;
    ThemeClient(const ThemeClient&) = default;
    ThemeClient& operator=(const ThemeClient&) = default;
    virtual ~ThemeClient();

    /// The theme the client draws with; the current theme by default.
    virtual boost::intrusive_ptr<Theme> UI_GetCurrentTheme() const;

    pennet::ColorRGBA GetThemeColor(ThemeColorID id) const { return UI_GetCurrentTheme()->GetColor(id); }
    UString GetThemeFontName(FontKind font) const { return UI_GetCurrentTheme()->GetFontKindName(font); }
    /// The custom size of `sizeId` when one was set, else the theme's.
    float GetThemeFontSize(TextSizeID sizeId) const;
    /// A size of 0 or less removes the custom size.
    void SetCustomFontSize(TextSizeID sizeId, float size);

    static ThemeColorID GetDefaultTextColorID() noexcept;
    static ThemeColorID GetDefaultTextDisabledColorID() noexcept;

private:
    std::map<TextSizeID, float> mCustomSizes;
};

} // namespace qirui::ui

namespace qirui::skins::core {
class SkinSet;
} // namespace qirui::skins::core

namespace qirui::skins::core::utilities {

/// Theme colour identifiers of the standard roles. The skin set may name other identifiers; the
/// stand-in's sets do not, so the argument (null allowed) is not consulted.
ui::ThemeColorID GetDefaultTextColorID(const SkinSet* skinSet = nullptr) noexcept;
ui::ThemeColorID GetDefaultTextDisabledColorID(const SkinSet* skinSet = nullptr) noexcept;
ui::ThemeColorID GetContentBackgroundColorID(const SkinSet* skinSet = nullptr) noexcept;
ui::ThemeColorID GetDefaultDisabledImageAlphaColorID(const SkinSet* skinSet = nullptr) noexcept;

} // namespace qirui::skins::core::utilities
