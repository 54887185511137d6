#pragma once

// The keyframe theme: a theme whose colours follow the interface brightness through key values.
//
// Each colour identifier below the theme's colour count may hold key values: at a key (a
// brightness in 0..1) the colour is the key's hue, saturation, brightness and alpha. Between two
// keys each of the four components is interpolated linearly; below the first key the first holds,
// above the last the last. A colour without key values comes from the built-in palette.
//
// A colour set with SetColor takes the place of its key values. An independent colour keeps the
// colour set for it whatever the brightness; for any other colour it holds only until the
// brightness changes, and then the key values (or the palette) decide again.

#include "qirui/Theme.hpp"

#include "pennet/Color.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace qirui::ui {

/// The colour at one key: hue in degrees, saturation, brightness and alpha in 0..1, and a mark
/// that the theme's files carry with the key (kept and given back; no colour depends on it).
class KeyValue {
public:
    KeyValue(float hue, float saturation, float brightness, float alpha, bool mark) noexcept
        : mHue(hue), mSaturation(saturation), mBrightness(brightness), mAlpha(alpha), mMark(mark) {}

    float GetHue() const noexcept { return mHue; }
    float GetSaturation() const noexcept { return mSaturation; }
    float GetBrightness() const noexcept { return mBrightness; }
    float GetAlpha() const noexcept { return mAlpha; }
    bool GetMark() const noexcept { return mMark; }
    /// The colour of the four components (pennet::HSBtoRGB).
    pennet::ColorRGBA GetColor() const;

    friend bool operator==(const KeyValue&, const KeyValue&) = default;

private:
    float mHue;
    float mSaturation;
    float mBrightness;
    float mAlpha;
    bool mMark;
};

class KeyframeThemeEditor : public Theme {
public:
    /// A theme named "keyframe" whose colour identifiers 0 .. colorCount - 1 may hold key values;
    /// `fontCount`, the number of the theme's font kinds, is kept for the host (GetFontCount).
    KeyframeThemeEditor(std::uint32_t colorCount, std::uint32_t fontCount);
    ~KeyframeThemeEditor() override;

    std::uint32_t GetColorCount() const noexcept { return mColorCount; }
    std::uint32_t GetFontCount() const noexcept { return mFontCount; }

    /// Removes every key value of `id`. Throws std::out_of_range for an identifier at or above the
    /// colour count.
    void ClearColorKeyValue(ThemeColorID id);
    /// Adds the key value of `id` at `key`, replacing one at the same key. Throws std::out_of_range
    /// for an identifier at or above the colour count and std::invalid_argument for a key outside
    /// 0..1 (NaN included).
    void SetColorKeyValue(ThemeColorID id, float key, const KeyValue& value);
    /// The key values of `id` by increasing key.
    std::vector<std::pair<float, KeyValue>> GetColorKeyValues(ThemeColorID id) const;

    void SetIndependent(ThemeColorID id, bool independent);
    bool IsIndependent(ThemeColorID id) const { return mIndependent.count(id) != 0; }

    /*
        The theme brightness at which colour `id` would have the brightness (the largest component)
        of `color`: found along the brightness components of its key values, the first brightness
        that gives it; the key whose brightness comes nearest when none does. A colour without key
        values answers the brightness of `color` itself, clamped to 0..1.
    */
    float GetSourceBrightness(ThemeColorID id, const pennet::ColorRGBA& color) const;

    /// The colour set for `id` while it holds, else the one of its key values at the theme's
    /// brightness, else the palette's.
    pennet::ColorRGBA GetColor(ThemeColorID id) const override;
    void SetColor(ThemeColorID id, const pennet::ColorRGBA& color) override;
    /// A change of the brightness drops the colours set for colours that are not independent.
    void SetBrightnessValue(float brightness) override;

private:
    using Keys = std::map<float, KeyValue>;

    void CheckKeyed(ThemeColorID id) const;

    std::uint32_t mColorCount;
    std::uint32_t mFontCount;
    std::map<ThemeColorID, Keys> mKeys;
    std::set<ThemeColorID> mIndependent;
    std::set<ThemeColorID> mSetColors;
};

} // namespace qirui::ui
