/*
 * Checks pixel images and pixel reordering: PNG decoding, size limits, buffer validation and
 * in-place swizzling. One small PNG held in memory feeds the decoding cases, and its damaged
 * variants are patched copies, so no test reads a file. The kind of exception is part of what is
 * checked: bytes that cannot be decoded give std::runtime_error, while sizes, strides and enum
 * values out of range give std::invalid_argument.
 */
#include "pennet/CairoSupplier.hpp"
#include "pennet/CairoSurface.hpp"
#include "pennet/Color.hpp"
#include "pennet/Image.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pn = qirui::pennet;

namespace {

// 2 x 1 pixels: opaque red, then blue at alpha 128.
const std::vector<unsigned char> kTwoPixelPNG = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x6a, 0x81, 0x31, 0xe1, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Returns the sample PNG with another width and height in its header. A PNG starts with an 8-byte
// signature, then the 4-byte length and 4-byte name of the IHDR chunk, so the width begins at byte
// 16 and the height at byte 20. The chunk's checksum and the pixel data stay those of the 2 x 1
// picture, so the result suits tests that expect a refusal, not a decoded image.
std::vector<unsigned char> WithSize(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> png = kTwoPixelPNG;
    for (int i = 0; i < 4; ++i) {
        // PNG stores the highest byte first: 16385 is 0x4001, so i = 0 to 3 writes 00 00 40 01.
        png[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    return png;
}

TEST(PennetImages, DecodesPNGBytes) {
    const auto image = pn::MakeImageFromPNG(kTwoPixelPNG.data(), kTwoPixelPNG.size());
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 1);
    // Two pixels of 4 bytes each, with no padding.
    EXPECT_EQ(image->GetStride(), 8);
    EXPECT_EQ(image->GetPixelFormat(), pn::kPixelFormatARGB32Premultiplied);
    EXPECT_EQ(pn::ReadPixel(*image, 0, 0), (pn::PixelRGBA8{255, 0, 0, 255}));
    // The image is premultiplied, yet ReadPixel gives straight colour: blue comes back as 255, not
    // scaled down to 128 by its alpha.
    EXPECT_EQ(pn::ReadPixel(*image, 1, 0), (pn::PixelRGBA8{0, 0, 255, 128}));
    // Valid x is 0 to 1 here, so 2 is the first column outside; a negative row is refused as well.
    EXPECT_THROW(pn::ReadPixel(*image, 2, 0), std::out_of_range);
    EXPECT_THROW(pn::ReadPixel(*image, 0, -1), std::out_of_range);
}

TEST(PennetImages, BadBytesGiveADecodeError) {
    // 40 bytes hold the signature and the whole IHDR chunk (bytes 8 to 32) and stop inside the
    // name of the IDAT chunk, so the size is readable but the pixels are absent.
    const std::vector<unsigned char> truncated(kTwoPixelPNG.begin(), kTwoPixelPNG.begin() + 40);
    std::vector<unsigned char> corrupt = kTwoPixelPNG;
    corrupt[45] ^= 0xFF; // inside the compressed pixels
    std::vector<unsigned char> notPNG = kTwoPixelPNG;
    // Byte 1 is the 'P' of the PNG signature.
    notPNG[1] = 'Q';
    const struct {
        const char* name;
        const unsigned char* data;
        std::size_t size;
    } cases[] = {
        {"null", nullptr, 0},
        {"empty", kTwoPixelPNG.data(), 0},
        {"truncated", truncated.data(), truncated.size()},
        {"corrupt", corrupt.data(), corrupt.size()},
        {"signature", notPNG.data(), notPNG.size()},
    };
    // All five inputs, null and empty included, must end in the same exception type and the same
    // message, so a caller needs one handler for them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            pn::MakeImageFromPNG(c.data, c.size);
            // ADD_FAILURE records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "pennet: cannot decode PNG image");
        }
    }
}

TEST(PennetImages, OversizedImagesAreRefusedBeforeDecoding) {
    // 16385 is one over the side limit. 10000 x 10000 keeps both sides within 16384, but its
    // 100000000 pixels exceed the limit of 67108864. A zero side is refused too.
    for (const auto& [w, h] : {std::array<std::uint32_t, 2>{16385, 1}, {1, 100000}, {10000, 10000}, {0, 1}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const auto png = WithSize(w, h);
        // A decoding failure would be std::runtime_error, which is not related to
        // std::invalid_argument, so the type shows that the size check came first.
        EXPECT_THROW(pn::MakeImageFromPNG(png.data(), png.size()), std::invalid_argument);
    }
}

// A picture too large says how large it is and what the limit is.
TEST(PennetImages, SizeErrorsGiveTheSizeAndTheLimit) {
    // Runs `make` and returns the text of its std::invalid_argument, or "no error" if nothing was
    // thrown. Any other exception passes through and fails the test. The parameter is `auto`
    // because each lambda passed in has its own type.
    const auto message = [](auto make) -> std::string {
        try {
            make();
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "no error";
    };
    const auto tall = WithSize(1, 100000);
    // The calls run while this array is being filled. 9000 x 9000 breaks only the pixel limit
    // (81000000), and surfaces have their own side limit of 32767 with no pixel count in the
    // message.
    const struct {
        std::string text, expected;
    } cases[] = {
        {message([] { pn::RasterImage(16385, 2); }),
         "pennet: image size out of range: 16385 x 2 pixels (at most 16384 on a side and 67108864 pixels)"},
        {message([] { pn::RasterImage(9000, 9000); }),
         "pennet: image size out of range: 9000 x 9000 pixels (at most 16384 on a side and 67108864 pixels)"},
        {message([&] { pn::MakeImageFromPNG(tall.data(), tall.size()); }),
         "pennet: image size out of range: 1 x 100000 pixels (at most 16384 on a side and 67108864 pixels)"},
        {message([] { pn::CairoSurface(40000, 30); }),
         "pennet: surface size out of range: 40000 x 30 pixels (at most 32767 on a side)"},
        {message([] { pn::CairoSurface(0, 30); }),
         "pennet: surface size out of range: 0 x 30 pixels (at most 32767 on a side)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(PennetImages, SupplierDecodesOnlyPNG) {
    const pn::CairoSupplier supplier(pn::FixedFontMetrics{});
    EXPECT_EQ(supplier.MakeImageFromData(kTwoPixelPNG.data(), kTwoPixelPNG.size(), pn::kImageFileTypePNG)
                  ->GetWidth(),
              2);
    try {
        // The type argument decides, not the bytes: valid PNG data announced as JPEG is still
        // refused.
        supplier.MakeImageFromData(kTwoPixelPNG.data(), kTwoPixelPNG.size(), pn::kImageFileTypeJPEG);
        ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "pennet: JPEG images cannot be decoded");
    }
    // 9 names no file type, so this is a bad argument rather than a format that cannot be decoded.
    EXPECT_THROW(supplier.MakeImageFromData(kTwoPixelPNG.data(), kTwoPixelPNG.size(),
                                            static_cast<pn::ImageFileType>(9)),
                 std::invalid_argument);
}

TEST(PennetImages, RasterAndBufferImagesCheckTheirSize) {
    const pn::RasterImage blank(3, 2);
    EXPECT_EQ(blank.GetStride(), 12);
    // The last pixel of a new image already reads as the default pixel, without anything being
    // drawn.
    EXPECT_EQ(pn::ReadPixel(blank, 2, 1), pn::PixelRGBA8{});
    EXPECT_THROW(pn::RasterImage(0, 1), std::invalid_argument);
    EXPECT_THROW(pn::RasterImage(16385, 1), std::invalid_argument);
    EXPECT_THROW(pn::RasterImage(9000, 9000), std::invalid_argument);

    const std::vector<std::uint8_t> pixels(64);
    // Rows may be padded: 2 pixels need 8 bytes, and a stride of 16 is accepted. Two such rows
    // take 32 of the 64 bytes.
    EXPECT_NO_THROW(pn::BufferImage(pixels.data(), 2, 2, 16, pn::kPixelFormatARGB32Premultiplied));
    EXPECT_THROW(pn::BufferImage(nullptr, 2, 2, 8, pn::kPixelFormatARGB32Premultiplied),
                 std::invalid_argument);
    // A stride of 6 is shorter than the 8 bytes of a row, so rows would overlap.
    EXPECT_THROW(pn::BufferImage(pixels.data(), 2, 2, 6, pn::kPixelFormatARGB32Premultiplied),
                 std::invalid_argument);
    EXPECT_THROW(pn::BufferImage(pixels.data(), 2, 2, 8, static_cast<pn::PixelFormat>(1)),
                 std::invalid_argument);
}

TEST(PennetImages, LabelsAreFreeText) {
    pn::RasterImage image(1, 1);
    EXPECT_EQ(image.GetLabel(), "");
    image.SetLabel("SP_Flyout_SM_N");
    EXPECT_EQ(image.GetLabel(), "SP_Flyout_SM_N");
}

TEST(PennetSwizzle, ReordersFourBytePixelsInPlace) {
    const struct {
        pn::PixelLayout from, to;
        std::array<std::uint8_t, 8> expected; // from the pixels R G B A = 1 2 3 4 and 5 6 7 8
    } cases[] = {
        {pn::kPixelLayoutRGBA, pn::kPixelLayoutBGRA, {3, 2, 1, 4, 7, 6, 5, 8}},
        {pn::kPixelLayoutRGBA, pn::kPixelLayoutARGB, {4, 1, 2, 3, 8, 5, 6, 7}},
        {pn::kPixelLayoutRGBA, pn::kPixelLayoutABGR, {4, 3, 2, 1, 8, 7, 6, 5}},
        {pn::kPixelLayoutRGBA, pn::kPixelLayoutRGBA, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        std::array<std::uint8_t, 8> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
        // The count is in pixels, not bytes: 2 pixels cover the 8 bytes.
        pn::inplace_swizzle(pixels.data(), 2, c.from, c.to);
        EXPECT_EQ(pixels, c.expected);
        // Swapping the layouts must undo the change. RGBA to ARGB is the telling case: it rotates
        // the bytes, so applying it twice would not restore them, unlike the two reversals.
        pn::inplace_swizzle(pixels.data(), 2, c.to, c.from);
        EXPECT_EQ(pixels, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
    // Neither side is RGBA here: A R G B = 4 1 2 3 must become B G R A = 3 2 1 4.
    std::array<std::uint8_t, 4> argb = {4, 1, 2, 3};
    pn::inplace_swizzle(argb.data(), 1, pn::kPixelLayoutARGB, pn::kPixelLayoutBGRA);
    EXPECT_EQ(argb, (std::array<std::uint8_t, 4>{3, 2, 1, 4}));
}

TEST(PennetSwizzle, RejectsUnknownLayoutsAndMissingPixels) {
    std::array<std::uint8_t, 4> pixel = {1, 2, 3, 4};
    // kPixelLayoutNone is a named value but describes no byte order, so it is refused like the
    // unknown value 2.
    EXPECT_THROW(pn::inplace_swizzle(pixel.data(), 1, pn::kPixelLayoutNone, pn::kPixelLayoutRGBA),
                 std::invalid_argument);
    EXPECT_THROW(pn::inplace_swizzle(pixel.data(), 1, pn::kPixelLayoutRGBA, static_cast<pn::PixelLayout>(2)),
                 std::invalid_argument);
    EXPECT_THROW(pn::inplace_swizzle(nullptr, 1, pn::kPixelLayoutRGBA, pn::kPixelLayoutBGRA),
                 std::invalid_argument);
    // With no pixels to touch, a null pointer is accepted.
    EXPECT_NO_THROW(pn::inplace_swizzle(nullptr, 0, pn::kPixelLayoutRGBA, pn::kPixelLayoutBGRA));
}

} // namespace
