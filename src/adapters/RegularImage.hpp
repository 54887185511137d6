#pragma once

// A colour and an image whose content is a regular value: drawing hands the value to the host's
// colour management, which turns it into a pixel or into pixels for the display under the control.
// A host's colour-management callback reads the value from the RegularApplicationData it is handed.

#include <utility>

#include "pennet/ColorManagement.hpp"
#include "values/any_regular.hpp"
#include "values/export.hpp"

namespace qirmirtkiv {

/// The application data that carries a copy of a regular value to the colour-management callback.
struct QMK_EXPORT RegularApplicationData : qirui::pennet::OpaqueApplicationData {
    explicit RegularApplicationData(tolvu::any_regular_t value) : value(std::move(value)) {}
    ~RegularApplicationData() override;

    tolvu::any_regular_t value; ///< what the callback reads
};

/// A managed image made from a value; counted by intrusive_ptr.
class QMK_EXPORT RegularImage : public qirui::pennet::AbstractImage {
public:
    explicit RegularImage(tolvu::any_regular_t value) : value_m(std::move(value)) {}
    ~RegularImage() override;

    bool IsManaged() const override { return true; }
    /// Hands the destination, a RegularApplicationData over a copy of the value and `output`
    /// unchanged to the colour management (AbstractVisual::Manage).
    void ColorManage(const qirui::pennet::ColorDestinationProfile& destination, void* output) const override;

    const tolvu::any_regular_t& GetValue() const noexcept { return value_m; }

private:
    tolvu::any_regular_t value_m;
};

/// A managed colour made from a value; counted by intrusive_ptr.
class QMK_EXPORT RegularColor : public qirui::pennet::AbstractColor {
public:
    explicit RegularColor(tolvu::any_regular_t value) : value_m(std::move(value)) {}
    ~RegularColor() override;

    bool IsManaged() const override { return true; }
    /// Hands a copy of the destination with the pixel layout 4, a RegularApplicationData over a
    /// copy of the value and one 32-bit pixel to the colour management; the pixel's bytes from the
    /// lowest address are alpha, red, green and blue, each divided by 255. The pixel starts at 0,
    /// so a colour management that writes nothing (no host callback) gives transparent black.
    qirui::pennet::ColorRGBA
    Convert(const qirui::pennet::ColorDestinationProfile& destination) const override;

    const tolvu::any_regular_t& GetValue() const noexcept { return value_m; }

private:
    tolvu::any_regular_t value_m;
};

} // namespace qirmirtkiv
