/*
 * Answers requests for colours, fonts and text sizes from a theme, falling back from explicitly
 * set values to built-in ones. One process-wide registry holds the current theme, the themes known
 * by name and the functions to call on a change; the static members and free functions work
 * through it. Clients and providers add their own layer, a custom size or an identifier map,
 * before they ask the theme. Setters only store values, so whoever changes a theme must call
 * NotifyThemeChanged afterwards.
 */
#include "qirui/Theme.hpp"

#include "qircore/SharedFunctions.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qirui::ui {

namespace {

// These identifiers are used both by the palette and by the lookup functions at the end of the
// file, so a changed number stays consistent between them.
constexpr ThemeColorID kDefaultTextColorID = 8;
constexpr ThemeColorID kDefaultTextDisabledColorID = 14;
constexpr ThemeColorID kContentBackgroundColorID = 27;
constexpr ThemeColorID kDisabledImageAlphaColorID = 28;

// The clamp lets the palette add and subtract offsets freely: at brightness 0.1, identifier 19
// asks for -0.05 and gets 0.
pennet::ColorRGBA Grey(float v, float alpha = 1) {
    v = std::clamp(v, 0.0f, 1.0f);
    return {v, v, v, alpha};
}

// The built-in palette: backgrounds follow the brightness, texts contrast with it.
pennet::ColorRGBA PaletteColor(ThemeColorID id, float b) {
    const bool light = b >= 0.5f;
    switch (id) {
    case kDefaultTextColorID:
        return Grey(light ? 0.1f : 0.9f);
    case kDefaultTextDisabledColorID:
        return Grey(light ? 0.55f : 0.45f);
    case kContentBackgroundColorID:
    case 10001:
        return Grey(b);
    case kDisabledImageAlphaColorID:
        return Grey(0, 0.4f);
    case 19:
        return Grey(b - 0.15f);
    // Steps towards the far end of the range, so the result stays within 0..1 without clamping:
    // brightness 0.75 gives 0.4 and 0.25 gives 0.6.
    case 232:
        return Grey(light ? b - 0.35f : b + 0.35f);
    case 277:
        return Grey(b + 0.05f);
    case 365:
    case 367:
        return {0.2f, 0.45f, 0.9f, 1};
    default:
        return Grey(0.5f);
    }
}

// A null `current` means that no theme is installed and `builtin` serves instead. `builtin` is
// made on demand and is not put in `registered`.
struct ThemeRegistry {
    boost::intrusive_ptr<Theme> builtin;
    boost::intrusive_ptr<Theme> current;
    std::vector<boost::intrusive_ptr<Theme>> registered;
    qircore::SharedFunctions<void()> changedFunctions;
    // How many functions were left when emptied ones were last dropped.
    std::size_t keptAtLastDrop = 0;
};

ThemeRegistry& Registry() {
    // A local static is built on the first call, so the registry is also usable from the
    // initializers of other static objects.
    static ThemeRegistry registry;
    return registry;
}

// One pass, keeping the order of the rest.
void DropEmptiedFunctions(ThemeRegistry& r) {
    // The copied pointers keep the remaining functions alive while the list is cleared and
    // refilled. If none was empty, the list is left untouched.
    std::vector<qircore::SharedFunctions<void()>::pointer_type> kept;
    kept.reserve(r.changedFunctions.size());
    for (const auto& f : r.changedFunctions)
        if (*f) kept.push_back(f);
    if (kept.size() != r.changedFunctions.size()) {
        r.changedFunctions.Clear();
        for (const auto& f : kept) r.changedFunctions.Add(f);
    }
    // Recorded even when nothing was dropped, because the next install measures the growth of the
    // list from this number.
    r.keptAtLastDrop = kept.size();
}

} // namespace

Theme::Theme(qircore::ImmutableString name) : mName(std::move(name)) {
    // Kind 0 is where the lookups of all other kinds end, so it gets both a name and a size from
    // the start.
    mFonts[0] = FontEntry{qircore::UTF8to16("DejaVu Sans"), 12.0f};
}

Theme::~Theme() = default;

pennet::ColorRGBA Theme::GetColor(ThemeColorID id) const {
    const auto found = mColors.find(id);
    // Palette colours are computed on each call, so they follow a brightness change at once, while
    // colours set explicitly stay as they are.
    return found != mColors.end() ? found->second : PaletteColor(id, mBrightness);
}

void Theme::SetColor(ThemeColorID id, const pennet::ColorRGBA& color) {
    mColors[id] = color;
}

void Theme::SetBrightnessValue(float brightness) {
    // NaN is tested first because it compares false with both bounds and std::clamp would hand it
    // back unchanged.
    mBrightness = std::isnan(brightness) ? 0.0f : std::clamp(brightness, 0.0f, 1.0f);
}

float Theme::GetFontSize(TextSizeID sizeId) const {
    // With the default size of 12, identifier 1 gives 10 and identifier 2 gives 14. With a base of
    // 2, identifier 1 gives 1 instead of 0.
    const float base = GetFontKindSize(0);
    switch (sizeId) {
    case 1:
        return std::max(1.0f, base - 2.0f);
    case 2:
        return base + 2.0f;
    default:
        return base;
    }
}

UString Theme::GetFontKindName(FontKind font) const {
    const auto found = mFonts.find(font);
    // Finding an entry is not enough: setting only the size of a kind creates an entry with an
    // empty name. Such a kind takes the name of kind 0, and the recursion stops there.
    if (found != mFonts.end() && !found->second.name.empty()) return found->second.name;
    return font == 0 ? UString() : GetFontKindName(0);
}

float Theme::GetFontKindSize(FontKind font) const {
    const auto found = mFonts.find(font);
    // A kind that was given only a name has size 0 here and takes the size of kind 0.
    if (found != mFonts.end() && found->second.size > 0) return found->second.size;
    return font == 0 ? 12.0f : GetFontKindSize(0);
}

void Theme::SetFontKindName(FontKind font, const UString& name) {
    mFonts[font].name = name;
}

void Theme::SetFontKindSize(FontKind font, float size) {
    if (size > 0) mFonts[font].size = size;
}

void Theme::Initialize(const boost::intrusive_ptr<Theme>& theme) {
    ThemeRegistry& r = Registry();
    // A theme installed earlier is not unregistered, so GetTheme still finds it by name unless the
    // new theme has the same name.
    r.current = theme;
    if (theme) RegisterTheme(theme);
}

void Theme::Terminate() {
    ThemeRegistry& r = Registry();
    // Only the registry's references are released; a theme that others still hold lives on. The
    // change functions stay installed.
    r.current.reset();
    r.registered.clear();
    r.builtin.reset(); // made afresh, with its defaults, on the next request
}

boost::intrusive_ptr<Theme> Theme::GetCurrentTheme() {
    ThemeRegistry& r = Registry();
    if (r.current) return r.current;
    // Stored in the registry so that changes made through the static setters last from one call to
    // the next.
    if (!r.builtin) r.builtin = new Theme();
    return r.builtin;
}

boost::intrusive_ptr<Theme> Theme::GetTheme(const qircore::ImmutableString& name, bool exactOnly) {
    const boost::intrusive_ptr<Theme> current = GetCurrentTheme();
    // Checked before the registered themes because the built-in theme is not among them. The
    // current theme therefore also wins over a registered one of the same name.
    if (current->GetName() == name) return current;
    for (const auto& theme : Registry().registered)
        if (theme->GetName() == name) return theme;
    return exactOnly ? nullptr : current;
}

void Theme::RegisterTheme(const boost::intrusive_ptr<Theme>& theme) {
    if (!theme) return;
    auto& registered = Registry().registered;
    // One theme per name: a later registration replaces an earlier one of the same name.
    std::erase_if(registered, [&](const auto& t) { return t->GetName() == theme->GetName(); });
    // Registering the same theme again leaves a single entry, now at the end.
    registered.push_back(theme);
}

qircore::ImmutableString Theme::GetDefaultThemeName() {
    return GetCurrentTheme()->GetName();
}

float Theme::GetBrightness() {
    return GetCurrentTheme()->GetBrightnessValue();
}
void Theme::SetBrightness(float brightness) {
    GetCurrentTheme()->SetBrightnessValue(brightness);
}
void Theme::SetFontSize(FontKind font, float size) {
    GetCurrentTheme()->SetFontKindSize(font, size);
}
void Theme::SetFontName(FontKind font, const UString& name) {
    GetCurrentTheme()->SetFontKindName(font, name);
}

void Theme::NotifyThemeChanged() {
    ThemeRegistry& r = Registry();
    DropEmptiedFunctions(r);
    r.changedFunctions.Send();
}

void InstallThemeChangedFunction(const boost::shared_ptr<boost::function<void()>>& function) {
    // If the last drop kept 4 functions, the next one happens when an install finds 8 in the list.
    // With a baseline of 0 the test always holds, so the very first install already runs a drop on
    // the empty list.
    ThemeRegistry& r = Registry();
    // Every view installs one: emptied functions are dropped once the list has doubled since the
    // last drop, so that an install costs constant time on average however many views live.
    if (r.changedFunctions.size() >= 2 * r.keptAtLastDrop) DropEmptiedFunctions(r);
    r.changedFunctions.Add(function);
}

std::size_t GetThemeChangedFunctionCount() {
    return Registry().changedFunctions.size();
}

UString GetFontName(FontKind font) {
    return Theme::GetCurrentTheme()->GetFontKindName(font);
}
float GetFontSize(FontKind font) {
    return Theme::GetCurrentTheme()->GetFontKindSize(font);
}
std::int32_t GetIconType() {
    // Uses the same bound as the palette: at exactly 0.5 the texts are dark and the icon type is
    // the light one.
    return Theme::GetBrightness() < 0.5f ? kIconTypeDark : kIconTypeLight;
}

ThemeProvider::~ThemeProvider() = default;

pennet::ColorRGBA ThemeMapProvider::GetColor(ThemeColorID id) const {
    if (mMap) {
        const auto found = mMap->find(id);
        // The map is applied once and its result is not looked up again, so a map of 8 to 14 and
        // 14 to 8 swaps the two colours instead of looping.
        if (found != mMap->end()) id = found->second;
    }
    return mTheme->GetColor(id);
}

ThemeClient::~ThemeClient() = default;

boost::intrusive_ptr<Theme> ThemeClient::UI_GetCurrentTheme() const {
    return Theme::GetCurrentTheme();
}

float ThemeClient::GetThemeFontSize(TextSizeID sizeId) const {
    const auto found = mCustomSizes.find(sizeId);
    // Asks through the virtual UI_GetCurrentTheme, so a client that overrides it gets the sizes of
    // its own theme.
    return found != mCustomSizes.end() ? found->second : UI_GetCurrentTheme()->GetFontSize(sizeId);
}

void ThemeClient::SetCustomFontSize(TextSizeID sizeId, float size) {
    // NaN fails this comparison too and so removes the custom size; removing one that was never
    // set does nothing.
    if (size > 0)
        mCustomSizes[sizeId] = size;
    else
        mCustomSizes.erase(sizeId);
}

ThemeColorID ThemeClient::GetDefaultTextColorID() noexcept {
    return kDefaultTextColorID;
}
ThemeColorID ThemeClient::GetDefaultTextDisabledColorID() noexcept {
    return kDefaultTextDisabledColorID;
}

} // namespace qirui::ui

namespace qirui::skins::core::utilities {

ui::ThemeColorID GetDefaultTextColorID(const SkinSet*) noexcept {
    return ui::kDefaultTextColorID;
}
ui::ThemeColorID GetDefaultTextDisabledColorID(const SkinSet*) noexcept {
    return ui::kDefaultTextDisabledColorID;
}
ui::ThemeColorID GetContentBackgroundColorID(const SkinSet*) noexcept {
    return ui::kContentBackgroundColorID;
}
ui::ThemeColorID GetDefaultDisabledImageAlphaColorID(const SkinSet*) noexcept {
    return ui::kDisabledImageAlphaColorID;
}

} // namespace qirui::skins::core::utilities
