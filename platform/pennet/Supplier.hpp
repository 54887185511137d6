#pragma once

// The draw supplier: the factory of fonts, pens, brushes, shaders, paths and images.

#include "pennet/Color.hpp"
#include "pennet/Font.hpp"
#include "pennet/Image.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Types.hpp"

#include "qircore/UString.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <string_view>

namespace qirui::pennet {

/// Makes what a surface draws with. Only fonts (and, if wanted, images) vary between suppliers;
/// pens, brushes, shaders and paths are the same for all. Everything made is counted and
/// outlives the supplier.
class SupplierInterface {
public:
    virtual ~SupplierInterface();

    /// A font of `family` (empty: the default family) in `style` (null or empty: the regular
    /// face; otherwise a style name such as "Bold", "Italic" or "Bold Italic") at `size` pixels.
    /// Throws std::invalid_argument for a size outside (0, 4096] or NaN.
    virtual boost::intrusive_ptr<FontInterface> MakeFont(std::u16string_view family,
                                                         const qircore::UString* style, float size) const = 0;

    /// An image decoded from `size` bytes at `data` of file type `type`. PNG only: JPEG throws
    /// std::runtime_error "pennet: JPEG images cannot be decoded", another type
    /// std::invalid_argument; otherwise as `MakeImageFromPNG`.
    virtual boost::intrusive_ptr<ImageInterface> MakeImageFromData(const void* data, std::size_t size,
                                                                   ImageFileType type) const;

    /// As the constructors of `Pen`, `SolidBrush`, `LinearShader` and `Path`.
    boost::intrusive_ptr<Pen> MakePen(const ColorRGBA& color, float width) const;
    boost::intrusive_ptr<SolidBrush> MakeSolidBrush(const ColorRGBA& color) const;
    boost::intrusive_ptr<LinearShader> MakeLinearShader(PointF start, const ColorRGBA& startColor, PointF end,
                                                        const ColorRGBA& endColor) const;
    boost::intrusive_ptr<Path> MakePath() const;

protected:
    SupplierInterface() = default;
    SupplierInterface(const SupplierInterface&) = default;
    SupplierInterface& operator=(const SupplierInterface&) = default;
};

} // namespace qirui::pennet
