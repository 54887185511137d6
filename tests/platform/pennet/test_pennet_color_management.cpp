/*
 * Checks how colour management hands a destination profile, application data and an output pointer
 * to one callback shared by the whole process, and also tests reference counting and the
 * conversion from HSB to RGB. The callback FillPixel notes its arguments in the global record
 * seen, and the tests read them back from there. The fixture clears that record and removes the
 * installed callback before each of its tests, then puts the earlier callback back, so a test has
 * to install FillPixel itself before it can expect calls.
 */
#include "pennet/Color.hpp"
#include "pennet/ColorManagement.hpp"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>

namespace pn = qirui::pennet;

namespace {

// The data is handed on by reference, so the test compares its address with the one the callback
// saw; the tag is not read back.
struct TaggedData : pn::OpaqueApplicationData {
    explicit TaggedData(int t) : tag(t) {}
    int tag;
};

// A global, because the callback is a plain function with no parameter for a context of its own.
// The pointers describe the latest call and may be followed only while the caller's objects still
// exist.
struct Seen {
    int calls = 0;
    const pn::ColorDestinationProfile* profile = nullptr;
    const pn::OpaqueApplicationData* data = nullptr;
    // Kept apart from data because type_info objects last until the program ends, so the type can
    // still be compared once the data object itself is gone.
    const std::type_info* dataType = nullptr;
    void* output = nullptr;
} seen;

// Writes the pixel A R G B = 255 51 102 153 in layout 4.
void FillPixel(const pn::ColorDestinationProfile& profile, const pn::OpaqueApplicationData& data,
               void* output) {
    ++seen.calls;
    seen.profile = &profile;
    seen.data = &data;
    seen.dataType = &typeid(data);
    seen.output = output;
    // Writes only with an output pointer and the ARGB layout: managing an image passes no output,
    // and a profile starts without a layout.
    if (output && profile.GetPixelLayout() == pn::kPixelLayoutARGB) {
        const unsigned char pixel[4] = {255, 51, 102, 153};
        std::memcpy(output, pixel, 4);
    }
}

class PennetColorManagement : public ::testing::Test {
protected:
    void SetUp() override {
        seen = {};
        // Setting null returns the callback in place before, which TearDown needs to restore it.
        previous_ = pn::SetColorManagementCallback(nullptr);
    }
    void TearDown() override { pn::SetColorManagementCallback(previous_); }

private:
    pn::ColorManagementCallback previous_ = nullptr;
};

TEST_F(PennetColorManagement, WithoutACallbackNothingIsWritten) {
    // The nines are a marker: had anything been written, even zeros, the comparison would fail.
    unsigned char pixel[4] = {9, 9, 9, 9};
    pn::AbstractVisual::Manage(pn::ColorDestinationProfile(), pn::OpaqueApplicationData(), pixel);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pixel), 4), std::string(4, '\x09'));
}

TEST_F(PennetColorManagement, ManagePassesItsArgumentsToTheCallback) {
    // Null, because SetUp has just removed the callback.
    EXPECT_EQ(pn::SetColorManagementCallback(&FillPixel), nullptr);
    EXPECT_EQ(pn::GetColorManagementCallback(), &FillPixel);
    pn::ColorDestinationProfile profile;
    EXPECT_EQ(profile.GetPixelLayout(), pn::kPixelLayoutNone);
    EXPECT_EQ(profile.GetDisplayID(), nullptr);
    EXPECT_EQ(profile.GetDepth(), 32u);
    int display = 0;
    profile.SetDisplayID(&display);
    profile.SetPixelLayout(pn::kPixelLayoutARGB);
    profile.SetDepth(24);
    const TaggedData data(7);
    // Starts at zero, so the values found later come from the callback: byte 0 becomes 255, and
    // byte 1 becomes 51, which is 51 / 255 = 0.2.
    unsigned char pixel[4] = {};
    pn::AbstractVisual::Manage(profile, data, pixel);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.profile, &profile);
    EXPECT_EQ(seen.data, &data);
    EXPECT_EQ(seen.output, pixel);
    EXPECT_EQ(seen.profile->GetDisplayID(), &display);
    EXPECT_EQ(seen.profile->GetDepth(), 24u);
    // Turned into components as a managed colour of the system does: bytes 1..3 colour, byte 0 alpha.
    EXPECT_EQ(pixel[1] / 255.0f, 0.2f);
    EXPECT_EQ(pixel[0], 255);
}

TEST_F(PennetColorManagement, ImageProfilesCarryBoundsAndSubregion) {
    pn::SetColorManagementCallback(&FillPixel);
    const pn::ImageDestinationProfile profile({-3, 4, 100, 50}, {0, 0, 10, 5});
    pn::ManagedImage image;
    EXPECT_TRUE(image.IsManaged());
    image.ColorManage(profile, nullptr);
    ASSERT_EQ(seen.calls, 1);
    // The callback receives a reference to the base type. The cast succeeds only if the image
    // profile was passed on itself and not copied into a plain ColorDestinationProfile, which
    // would lose the bounds.
    const auto* asImage = dynamic_cast<const pn::ImageDestinationProfile*>(seen.profile);
    ASSERT_NE(asImage, nullptr);
    EXPECT_EQ(asImage->GetBounds(), (pn::RectI{-3, 4, 100, 50}));
    EXPECT_EQ(asImage->GetSubregion(), (pn::RectI{0, 0, 10, 5}));
    EXPECT_EQ(asImage->GetDisplayID(), nullptr);
    EXPECT_EQ(*seen.dataType, typeid(pn::OpaqueApplicationData)); // no data of its own
    EXPECT_EQ(seen.output, nullptr);

    // The managed colours of the system copy a destination and change its layout.
    pn::ColorDestinationProfile copy = profile;
    // The copy holds only the base part of the image profile, without bounds or subregion. It
    // takes over the depth of 32, and setting its layout must leave the original at none.
    copy.SetPixelLayout(pn::kPixelLayoutARGB);
    EXPECT_EQ(copy.GetDepth(), 32u);
    EXPECT_EQ(profile.GetPixelLayout(), pn::kPixelLayoutNone);
    // ... naming the layout by its number.
    pn::ColorDestinationProfile byNumber;
    byNumber.SetPixelLayout(4);
    EXPECT_EQ(byNumber.GetPixelLayout(), pn::kPixelLayoutARGB);
}

TEST_F(PennetColorManagement, UnmanagedColoursConvertToThemselves) {
    // Installed although no call is expected, so that the zero count at the end means the colour
    // skipped the callback, not that there was none.
    pn::SetColorManagementCallback(&FillPixel);
    const boost::intrusive_ptr<pn::AbstractColor> color(new pn::UnManagedRGBA({0.25f, 0.5f, 0.75f, 1}));
    EXPECT_FALSE(color->IsManaged());
    EXPECT_EQ(color->Convert(pn::ImageDestinationProfile({}, {})), (pn::ColorRGBA{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(PennetColorManagement, SettingReturnsThePreviousCallback) {
    pn::SetColorManagementCallback(&FillPixel);
    EXPECT_EQ(pn::SetColorManagementCallback(nullptr), &FillPixel);
    EXPECT_EQ(pn::GetColorManagementCallback(), nullptr);
}

TEST(PennetVisuals, CountedReferencesDeleteTheLastOwner) {
    // Static, because a member function of a local class cannot use an automatic variable of the
    // enclosing function.
    static int destroyed = 0;
    struct Probe : pn::AbstractColor {
        ~Probe() override { ++destroyed; }
        bool IsManaged() const override { return true; }
        pn::ColorRGBA Convert(const pn::ColorDestinationProfile&) const override { return {}; }
    };
    {
        boost::intrusive_ptr<pn::AbstractColor> a(new Probe);
        // Made from the raw pointer on purpose: the count lives in the object, so both pointers
        // share it. It goes from 1 to 2 here, back to 1 at the reset, and to 0 at the end of the
        // block, where the object is deleted through its AbstractVisual base.
        boost::intrusive_ptr<pn::AbstractVisual> b(a.get());
        EXPECT_EQ(a->GetRefCount(), 2);
        a.reset();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(PennetHSB, ConvertsToRGB) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Hue is in degrees and wraps, so 360 acts as 0 and -120 as 240; NaN counts as 0. In the last
    // row the lowest component is 0.8 x (1 - 0.5) = 0.4. Hue 200 lies a third into the sector from
    // 180 to 240, where green falls: 0.8 x (1 - 0.5 / 3) = 0.6667.
    const struct {
        float h, s, b, a;
        pn::ColorRGBA expected;
    } cases[] = {
        {0, 0, 0.5f, 1, {0.5f, 0.5f, 0.5f, 1}}, // grey, as the brightness monitor asks
        {0, 1, 1, 1, {1, 0, 0, 1}},
        {60, 1, 1, 1, {1, 1, 0, 1}},
        {120, 1, 1, 0.5f, {0, 1, 0, 0.5f}},
        {240, 1, 1, 1, {0, 0, 1, 1}},
        {30, 1, 1, 1, {1, 0.5f, 0, 1}},
        {360, 1, 1, 1, {1, 0, 0, 1}},
        {-120, 1, 1, 1, {0, 0, 1, 1}},
        {0, 2, -1, 1, {0, 0, 0, 1}}, // clamped
        {nan, 1, 1, 1, {1, 0, 0, 1}},
        {200, 0.5f, 0.8f, 1, {0.4f, 0.66666669f, 0.8f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + " " + std::to_string(c.s) + " " + std::to_string(c.b));
        const pn::ColorRGBA got = pn::HSBtoRGB(c.h, c.s, c.b, c.a);
        EXPECT_NEAR(got.red, c.expected.red, 1e-6);
        EXPECT_NEAR(got.green, c.expected.green, 1e-6);
        EXPECT_NEAR(got.blue, c.expected.blue, 1e-6);
        // Alpha takes no part in the conversion, so it is compared exactly, while the colours may
        // be off by rounding.
        EXPECT_EQ(got.alpha, c.expected.alpha);
    }
}

} // namespace
