#pragma once

// Raster images: decoded from PNG bytes, owned pixels, or a view over a caller's buffer.

#include "pennet/Color.hpp"

#include "qircore/RefCounted.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qirui::pennet {

/// A drawable raster image in pixel format 6 (`kPixelFormatARGB32Premultiplied`). Counted by
/// intrusive_ptr. The label is free text that recording surfaces write into their log.
class ImageInterface : public qircore::RefCountedObject {
public:
    ~ImageInterface() override;

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual PixelFormat GetPixelFormat() const = 0;
    /// Bytes from one row to the next; at least 4 x width, a multiple of 4.
    virtual int GetStride() const = 0;
    /// The first row; GetHeight() rows of GetStride() bytes.
    virtual const std::uint8_t* GetPixelData() const = 0;

    const std::string& GetLabel() const noexcept { return mLabel; }
    void SetLabel(std::string label) { mLabel = std::move(label); }

protected:
    ImageInterface() = default;

private:
    std::string mLabel;
};

/// An image that owns its pixels (stride 4 x width), transparent black when made.
class RasterImage final : public ImageInterface {
public:
    /// Throws std::invalid_argument unless 0 < width, height <= 16384 and width x height <= 2^26.
    RasterImage(int width, int height);

    int GetWidth() const override { return mWidth; }
    int GetHeight() const override { return mHeight; }
    PixelFormat GetPixelFormat() const override { return kPixelFormatARGB32Premultiplied; }
    int GetStride() const override { return mWidth * 4; }
    const std::uint8_t* GetPixelData() const override { return mPixels.data(); }
    std::uint8_t* GetMutablePixelData() noexcept { return mPixels.data(); }

private:
    int mWidth;
    int mHeight;
    std::vector<std::uint8_t> mPixels;
};

/// An image over pixels the caller owns and keeps alive and unchanged while the image is drawn.
class BufferImage final : public ImageInterface {
public:
    /// Throws std::invalid_argument for null pixels, a size outside 1..32767, a stride below
    /// 4 x width or not a multiple of 4, or a format other than 6.
    BufferImage(const std::uint8_t* pixels, int width, int height, int stride, PixelFormat format);

    int GetWidth() const override { return mWidth; }
    int GetHeight() const override { return mHeight; }
    PixelFormat GetPixelFormat() const override { return kPixelFormatARGB32Premultiplied; }
    int GetStride() const override { return mStride; }
    const std::uint8_t* GetPixelData() const override { return mPixels; }

private:
    const std::uint8_t* mPixels;
    int mWidth;
    int mHeight;
    int mStride;
};

/// Decodes a PNG file held in memory. Throws std::runtime_error with "pennet: cannot decode PNG
/// image" for bytes that are not a well-formed PNG (null data included), and
/// std::invalid_argument for an image larger than `RasterImage` allows.
boost::intrusive_ptr<RasterImage> MakeImageFromPNG(const void* data, std::size_t size);

/// One pixel with its colour not premultiplied, each component 0..255.
struct PixelRGBA8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    friend constexpr bool operator==(const PixelRGBA8&, const PixelRGBA8&) = default;
};

/// The pixel at column x, row y. Throws std::out_of_range outside the image.
PixelRGBA8 ReadPixel(const ImageInterface& image, int x, int y);

} // namespace qirui::pennet
