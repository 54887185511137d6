/*
 * Answers a colour for the current brightness by interpolating between key values sorted by key,
 * with the colours set by hand laid over them. The base Theme stores the set colours and the
 * brightness; mSetColors records which identifiers have one, so GetColor knows when to pass over
 * the keys, and a change of brightness drops those that are not independent. GetSourceBrightness
 * goes the other way, from the brightness of a colour back to a position along the keys.
 */
#include "qirui/KeyframeThemeEditor.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace qirui::ui {

namespace {

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

pennet::ColorRGBA KeyValue::GetColor() const {
    return pennet::HSBtoRGB(mHue, mSaturation, mBrightness, mAlpha);
}

KeyframeThemeEditor::KeyframeThemeEditor(std::uint32_t colorCount, std::uint32_t fontCount)
    : Theme(qircore::ImmutableString::CreateStatic("keyframe")), mColorCount(colorCount),
      mFontCount(fontCount) {}

KeyframeThemeEditor::~KeyframeThemeEditor() = default;

void KeyframeThemeEditor::CheckKeyed(ThemeColorID id) const {
    if (id >= mColorCount)
        throw std::out_of_range("KeyframeThemeEditor: colour " + std::to_string(id) + " takes no key values");
}

void KeyframeThemeEditor::ClearColorKeyValue(ThemeColorID id) {
    CheckKeyed(id);
    mKeys.erase(id);
}

void KeyframeThemeEditor::SetColorKeyValue(ThemeColorID id, float key, const KeyValue& value) {
    CheckKeyed(id);
    // The range test is negated so that NaN, which fails both comparisons, is rejected too; as a
    // key it would break the map's ordering.
    if (!(key >= 0.0f && key <= 1.0f)) throw std::invalid_argument("KeyframeThemeEditor: a key lies in 0..1");
    Keys& keys = mKeys[id];
    keys.insert_or_assign(key, value);
}

std::vector<std::pair<float, KeyValue>> KeyframeThemeEditor::GetColorKeyValues(ThemeColorID id) const {
    const auto found = mKeys.find(id);
    if (found == mKeys.end()) return {};
    return {found->second.begin(), found->second.end()};
}

void KeyframeThemeEditor::SetIndependent(ThemeColorID id, bool independent) {
    if (independent)
        mIndependent.insert(id);
    else
        mIndependent.erase(id);
}

float KeyframeThemeEditor::GetSourceBrightness(ThemeColorID id, const pennet::ColorRGBA& color) const {
    const float target = std::max({color.red, color.green, color.blue});
    const auto found = mKeys.find(id);
    if (found == mKeys.end() || found->second.empty())
        return std::isnan(target) ? 0.0f : std::clamp(target, 0.0f, 1.0f);
    const Keys& keys = found->second;
    // The map is not empty here, so std::next is valid; with a single key the body never runs and
    // the nearest-key search below answers.
    for (auto at = keys.begin(), next = std::next(at); next != keys.end(); ++at, ++next) {
        const float from = at->second.GetBrightness();
        const float to = next->second.GetBrightness();
        if (target < std::min(from, to) || target > std::max(from, to)) continue;
        // A flat segment would divide by zero below; every point of it fits, so its lower key is
        // taken.
        if (from == to) return at->first;
        // With keys 0.2 and 0.6 of brightness 0.3 and 0.7, a target of 0.4 lies a quarter of the
        // way and gives 0.3.
        return Mix(at->first, next->first, (target - from) / (to - from));
    }
    auto nearest = keys.begin();
    for (auto at = keys.begin(); at != keys.end(); ++at)
        if (std::fabs(at->second.GetBrightness() - target) <
            std::fabs(nearest->second.GetBrightness() - target))
            nearest = at;
    return nearest->first;
}

pennet::ColorRGBA KeyframeThemeEditor::GetColor(ThemeColorID id) const {
    if (mSetColors.count(id)) return Theme::GetColor(id);
    const auto found = mKeys.find(id);
    if (found == mKeys.end() || found->second.empty()) return Theme::GetColor(id);
    const Keys& keys = found->second;
    const float b = GetBrightnessValue();
    // The first key strictly above b, so the one before it is at or below b.
    const auto above = keys.upper_bound(b);
    if (above == keys.begin()) return above->second.GetColor();
    const auto below = std::prev(above);
    if (above == keys.end() || below->first == b) return below->second.GetColor();
    const float t = (b - below->first) / (above->first - below->first);
    const KeyValue& x = below->second;
    const KeyValue& y = above->second;
    // Hue is mixed as a plain number: halfway between 350 and 10 degrees lies 180, not 0.
    return pennet::HSBtoRGB(Mix(x.GetHue(), y.GetHue(), t), Mix(x.GetSaturation(), y.GetSaturation(), t),
                            Mix(x.GetBrightness(), y.GetBrightness(), t), Mix(x.GetAlpha(), y.GetAlpha(), t));
}

void KeyframeThemeEditor::SetColor(ThemeColorID id, const pennet::ColorRGBA& color) {
    Theme::SetColor(id, color);
    mSetColors.insert(id);
}

void KeyframeThemeEditor::SetBrightnessValue(float brightness) {
    const float before = GetBrightnessValue();
    Theme::SetBrightnessValue(brightness);
    // The stored value is read back, so setting the same brightness again keeps the set colours.
    if (GetBrightnessValue() == before) return;
    for (auto at = mSetColors.begin(); at != mSetColors.end();) {
        if (IsIndependent(*at)) {
            ++at;
            continue;
        }
        ForgetColor(*at);
        // erase gives the next element, so only the branch that keeps a colour advances the
        // iterator.
        at = mSetColors.erase(at);
    }
}

} // namespace qirui::ui
