#pragma once

// Colour-managed colours and images, destination profiles and the process-wide
// colour-management callback through which a host turns managed values into pixels.

#include "pennet/Color.hpp"
#include "pennet/Types.hpp"

#include "qircore/RefCounted.hpp"

#include <cstdint>

namespace qirui::pennet {

/// Data an application hands through `AbstractVisual::Manage` to its own callback; the drawing
/// layer never looks inside. Applications derive from it.
class OpaqueApplicationData {
public:
    OpaqueApplicationData() = default;
    OpaqueApplicationData(const OpaqueApplicationData&) = default;
    OpaqueApplicationData& operator=(const OpaqueApplicationData&) = default;
    virtual ~OpaqueApplicationData();
};

/// Where managed colours go: a display, a pixel layout and a bit depth. Copyable; a copy of an
/// `ImageDestinationProfile` through this type keeps only these three fields.
class ColorDestinationProfile {
public:
    ColorDestinationProfile() = default;
    ColorDestinationProfile(const ColorDestinationProfile&) = default;
    ColorDestinationProfile& operator=(const ColorDestinationProfile&) = default;
    virtual ~ColorDestinationProfile();

    /// The display the colours are meant for; null (the default) for none.
    const void* GetDisplayID() const noexcept { return mDisplayID; }
    void SetDisplayID(const void* display) noexcept { mDisplayID = display; }
    /// Byte order of the pixel the callback writes; `kPixelLayoutNone` by default.
    PixelLayout GetPixelLayout() const noexcept { return mPixelLayout; }
    void SetPixelLayout(PixelLayout layout) noexcept { mPixelLayout = layout; }
    /// The layout by its number (4 is `kPixelLayoutARGB`); any 16-bit value is kept as given.
    void SetPixelLayout(std::uint16_t layout) noexcept { mPixelLayout = static_cast<PixelLayout>(layout); }
    /// Bits per pixel; 32 by default.
    std::uint32_t GetDepth() const noexcept { return mDepth; }
    void SetDepth(std::uint32_t depth) noexcept { mDepth = depth; }

private:
    const void* mDisplayID = nullptr;
    PixelLayout mPixelLayout = kPixelLayoutNone;
    std::uint32_t mDepth = 32;
};

/// A destination that is an image: its bounds and the part of it to fill, in whole pixels
/// (x, y, width, height). It has no display.
class ImageDestinationProfile : public ColorDestinationProfile {
public:
    ImageDestinationProfile(const RectI& bounds, const RectI& subregion) noexcept
        : mBounds(bounds), mSubregion(subregion) {}

    const RectI& GetBounds() const noexcept { return mBounds; }
    const RectI& GetSubregion() const noexcept { return mSubregion; }

private:
    RectI mBounds;
    RectI mSubregion;
};

/// The colour-management callback: given the destination, the application's data and the
/// untyped output (for a colour, one pixel in the profile's layout), it fills the output.
using ColorManagementCallback = void (*)(const ColorDestinationProfile& destination,
                                         const OpaqueApplicationData& data, void* output);

/// Installs the process-wide callback (null removes it) and returns the one it replaces.
ColorManagementCallback SetColorManagementCallback(ColorManagementCallback callback) noexcept;
ColorManagementCallback GetColorManagementCallback() noexcept;

/// Base of colours and images that may need colour management; counted by intrusive_ptr.
class AbstractVisual : public qircore::RefCountedObject {
public:
    /// Calls the installed callback with the three arguments; without one it writes nothing.
    /// Whatever the callback throws passes through.
    static void Manage(const ColorDestinationProfile& destination, const OpaqueApplicationData& data,
                       void* output = nullptr);

    ~AbstractVisual() override;

protected:
    AbstractVisual() = default;
};

/// A colour as the drawing layer gets it: managed ones ask the callback, others know their value.
class AbstractColor : public AbstractVisual {
public:
    virtual bool IsManaged() const = 0;
    /// The colour's components for `destination`.
    virtual ColorRGBA Convert(const ColorDestinationProfile& destination) const = 0;
};

/// A colour that needs no management: `Convert` returns it whatever the destination.
class UnManagedRGBA final : public AbstractColor {
public:
    explicit UnManagedRGBA(const ColorRGBA& color) noexcept : mColor(color) {}

    bool IsManaged() const override { return false; }
    ColorRGBA Convert(const ColorDestinationProfile&) const override { return mColor; }
    const ColorRGBA& GetColor() const noexcept { return mColor; }

private:
    ColorRGBA mColor;
};

/// An image whose pixels may come from colour management.
class AbstractImage : public AbstractVisual {
public:
    virtual bool IsManaged() const = 0;
    /// Produces the image for `destination` into the toolkit's untyped `output`.
    virtual void ColorManage(const ColorDestinationProfile& destination, void* output) const = 0;
};

/// A managed image with no content of its own: `ColorManage` hands the destination and the
/// output to the callback with empty application data. Callers with data of their own call
/// `Manage` on it directly.
class ManagedImage : public AbstractImage {
public:
    bool IsManaged() const override { return true; }
    void ColorManage(const ColorDestinationProfile& destination, void* output) const override;
};

} // namespace qirui::pennet
