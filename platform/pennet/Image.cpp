/*
 * Turns PNG bytes into owned pixels, and reads single pixels back out of an image.
 * MakeImageFromPNG checks the header bytes itself, lets cairo pull the file through
 * ReadFromMemory, then paints the result into a RasterImage, so callers get one pixel layout
 * whatever the PNG held. ReadPixel works on any image and undoes the premultiplication.
 */
#include "pennet/Image.hpp"

#include "pennet/Surface_impl.hpp"

#include <cairo.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace qirui::pennet {

namespace {

// Both limits count: 16384 x 16384 would be 2^28 pixels, so an image of full width may be at most
// 4096 high. At 4 bytes a pixel the area limit is 256 MiB.
constexpr int kMaxRasterSide = 16384;
constexpr long long kMaxRasterPixels = 1LL << 26;

// Takes long long so that unsigned 32-bit header values arrive unchanged: 0xFFFFFFFF stays
// 4294967295 and does not turn into -1.
void CheckRasterSize(long long width, long long height) {
    detail::CheckPixelSize("image", width, height, kMaxRasterSide, kMaxRasterPixels);
}

[[noreturn]] void CannotDecode() {
    throw std::runtime_error("pennet: cannot decode PNG image");
}

struct MemoryReader {
    const unsigned char* next;
    std::size_t left;
};

// A request for more bytes than are left fails without copying any, so a truncated file ends as an
// error status on the decoded surface.
cairo_status_t ReadFromMemory(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<MemoryReader*>(closure);
    if (length > reader->left) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->next, length);
    reader->next += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const noexcept { cairo_destroy(cr); }
};

} // namespace

ImageInterface::~ImageInterface() = default;

RasterImage::RasterImage(int width, int height) : mWidth(width), mHeight(height) {
    CheckRasterSize(width, height);
    mPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

BufferImage::BufferImage(const std::uint8_t* pixels, int width, int height, int stride, PixelFormat format)
    : mPixels(pixels), mWidth(width), mHeight(height), mStride(stride) {
    if (!pixels) throw std::invalid_argument("pennet: a buffer image needs pixels");
    detail::CheckPixelSize("image", width, height, 32767);
    // The size check has run by now, so width * 4 is at most 131068 and cannot overflow.
    if (stride < width * 4 || stride % 4 != 0) throw std::invalid_argument("pennet: bad image stride");
    if (format != kPixelFormatARGB32Premultiplied)
        throw std::invalid_argument("pennet: unsupported pixel format");
}

boost::intrusive_ptr<RasterImage> MakeImageFromPNG(const void* data, std::size_t size) {
    // The 24 bytes required below are the signature (8), chunk length (4), chunk type (4), width
    // (4) and height (4). PNG puts the IHDR chunk first, with 13 bytes of data.
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The size is checked before the decoder allocates anything for the pixels.
    if (!bytes || size < 24 || std::memcmp(bytes, kSignature, 8) != 0 || BigEndian32(bytes + 8) != 13 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        CannotDecode();
    CheckRasterSize(BigEndian32(bytes + 16), BigEndian32(bytes + 20));

    MemoryReader reader{bytes, size};
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> decoded(
        cairo_image_surface_create_from_png_stream(&ReadFromMemory, &reader));
    if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) CannotDecode();
    const int width = cairo_image_surface_get_width(decoded.get());
    const int height = cairo_image_surface_get_height(decoded.get());

    // The target surface borrows this image's pixels, so the image is declared first and outlives
    // it.
    boost::intrusive_ptr<RasterImage> image(new RasterImage(width, height));
    // Painting onto a format-6 surface converts whatever format the decoder chose.
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> target(cairo_image_surface_create_for_data(
        image->GetMutablePixelData(), CAIRO_FORMAT_ARGB32, width, height, image->GetStride()));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(target.get()));
    // SOURCE copies colour and alpha as they are instead of blending them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), decoded.get(), 0, 0);
    cairo_paint(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) CannotDecode();
    // Makes sure pending drawing has reached the image's memory before the caller reads it.
    cairo_surface_flush(target.get());
    return image;
}

PixelRGBA8 ReadPixel(const ImageInterface& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        throw std::out_of_range("pennet: pixel outside the image");
    std::uint32_t word;
    std::memcpy(&word,
                image.GetPixelData() + static_cast<std::size_t>(y) * image.GetStride() +
                    static_cast<std::size_t>(x) * 4,
                4);
    const unsigned a = word >> 24;
    // Fully transparent pixels carry no colour, and dividing by their alpha would be a division by
    // zero.
    if (a == 0) return {};
    auto unpremultiply = [a](unsigned c) {
        // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives 16384 / 128 = 128. A component
        // above its alpha would exceed 255, hence the cap.
        const unsigned v = (c * 255 + a / 2) / a;
        return static_cast<std::uint8_t>(v > 255 ? 255 : v);
    };
    return {unpremultiply((word >> 16) & 0xFF), unpremultiply((word >> 8) & 0xFF), unpremultiply(word & 0xFF),
            static_cast<std::uint8_t>(a)};
}

} // namespace qirui::pennet
