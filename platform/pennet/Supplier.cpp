/*
 * Builds pens, brushes, shaders and paths directly with their constructors, so an exception from
 * one of those reaches the caller unchanged. Image data is chosen by its declared type, and the
 * decoding itself is left to MakeImageFromPNG.
 */
#include "pennet/Supplier.hpp"

#include <stdexcept>

namespace qirui::pennet {

SupplierInterface::~SupplierInterface() = default;

boost::intrusive_ptr<ImageInterface> SupplierInterface::MakeImageFromData(const void* data, std::size_t size,
                                                                          ImageFileType type) const {
    // Only the declared type decides; the bytes are not inspected, so PNG data passed as
    // kImageFileTypeJPEG still throws.
    switch (type) {
    case kImageFileTypePNG:
        return MakeImageFromPNG(data, size);
    case kImageFileTypeJPEG:
        throw std::runtime_error("pennet: JPEG images cannot be decoded");
    default:
        throw std::invalid_argument("pennet: unknown image file type");
    }
}

boost::intrusive_ptr<Pen> SupplierInterface::MakePen(const ColorRGBA& color, float width) const {
    // The raw pointer converts to the intrusive_ptr, which adds the reference that keeps the
    // object alive.
    return new Pen(color, width);
}

boost::intrusive_ptr<SolidBrush> SupplierInterface::MakeSolidBrush(const ColorRGBA& color) const {
    return new SolidBrush(color);
}

boost::intrusive_ptr<LinearShader> SupplierInterface::MakeLinearShader(PointF start,
                                                                       const ColorRGBA& startColor,
                                                                       PointF end,
                                                                       const ColorRGBA& endColor) const {
    return new LinearShader(start, startColor, end, endColor);
}

boost::intrusive_ptr<Path> SupplierInterface::MakePath() const {
    return new Path();
}

} // namespace qirui::pennet
