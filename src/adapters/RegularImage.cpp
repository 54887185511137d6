/*
 * Wraps a regular value as application data and passes it to colour management, for an image
 * straight into the caller's output and for a colour by way of one local pixel.
 */
#include "adapters/RegularImage.hpp"

#include <array>
#include <cstdint>

namespace qirmirtkiv {

RegularApplicationData::~RegularApplicationData() = default;

RegularImage::~RegularImage() = default;

void RegularImage::ColorManage(const qirui::pennet::ColorDestinationProfile& destination,
                               void* output) const {
    const RegularApplicationData data(value_m);
    Manage(destination, data, output);
}

RegularColor::~RegularColor() = default;

qirui::pennet::ColorRGBA
RegularColor::Convert(const qirui::pennet::ColorDestinationProfile& destination) const {
    qirui::pennet::ColorDestinationProfile profile(destination);
    // The layout is set on a copy because the caller's destination is const.
    profile.SetPixelLayout(std::uint16_t{4});
    const RegularApplicationData data(value_m);
    std::array<std::uint8_t, 4> pixel{};
    Manage(profile, data, pixel.data());
    // Bytes 255, 51, 0, 102 give red 0.2, green 0, blue 0.4, alpha 1.
    return {pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f, pixel[0] / 255.0f};
}

} // namespace qirmirtkiv
