#include "adapters/RegularImage.hpp"

namespace qirmirtkiv {

RegularApplicationData::~RegularApplicationData() = default;

RegularImage::~RegularImage() = default;

void RegularImage::ColorManage(const qirui::pennet::ColorDestinationProfile& destination,
                               void* output) const {
    const RegularApplicationData data(value_m);
    Manage(destination, data, output);
}

} // namespace qirmirtkiv
