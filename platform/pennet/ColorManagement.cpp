/*
 * Keeps one process-wide callback in an atomic pointer and forwards managed colours and images to
 * it.
 */
#include "pennet/ColorManagement.hpp"

#include <atomic>

namespace qirui::pennet {

namespace {

std::atomic<ColorManagementCallback> gCallback{nullptr};

} // namespace

OpaqueApplicationData::~OpaqueApplicationData() = default;
ColorDestinationProfile::~ColorDestinationProfile() = default;
AbstractVisual::~AbstractVisual() = default;

ColorManagementCallback SetColorManagementCallback(ColorManagementCallback callback) noexcept {
    // Swapping in one atomic step gives each of several concurrent callers the callback it really
    // replaced.
    return gCallback.exchange(callback);
}

ColorManagementCallback GetColorManagementCallback() noexcept {
    return gCallback.load();
}

void AbstractVisual::Manage(const ColorDestinationProfile& destination, const OpaqueApplicationData& data,
                            void* output) {
    // Loaded once into a local, so the null test and the call see the same pointer even if another
    // thread replaces it.
    if (const ColorManagementCallback callback = gCallback.load()) callback(destination, data, output);
}

void ManagedImage::ColorManage(const ColorDestinationProfile& destination, void* output) const {
    Manage(destination, OpaqueApplicationData(), output);
}

} // namespace qirui::pennet
