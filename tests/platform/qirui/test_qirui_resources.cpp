// Resources, custom settings and image caches.

#include "qirui_test_support.hpp"

#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/ResourceManager.hpp"

#include "pennet/CairoSurface.hpp"

#include <boost/any.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qirui_test {
namespace {

// Fixture with a folder of its own that holds one resource file. Only the test that adds this
// folder to a resource manager reads from it; the others use it as a place to write PNG files.
class Resources : public QiruiTest {
protected:
    Resources() {
        // The process number keeps test processes that run side by side out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("qirui_resources_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before a test can read it.
        std::ofstream(folder / "layout.kiv", std::ios::binary) << "dialog()";
    }
    // Takes everything in the folder along, including the picture that Png leaves there.
    ~Resources() override { std::filesystem::remove_all(folder); }

    // The characters alone, without a closing zero, as they would be read from the file.
    static std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

    /// A 3 x 2 PNG of one colour, written by pennet.
    std::vector<unsigned char> Png(const pn::ColorRGBA& color) const {
        pn::CairoSurface surface(3, 2);
        surface.FillRect({0, 0, 3, 2}, color);
        // The same file is overwritten by each call. That is enough, because the bytes are
        // returned and not the path.
        const std::filesystem::path file = folder / "made.png";
        surface.WriteToPNG(file.string());
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder;
};

TEST_F(Resources, ResourcesComeFromMemoryThenFromFolders) {
    ui::ResourceManager resources;
    resources.AddResourceFolder(qircore::UTF8to16(folder.string()));
    EXPECT_TRUE(resources.HasResource(u"layout", u"kiv"));
    EXPECT_EQ(resources.GetResource(u"layout", u"kiv"), Bytes("dialog()"));
    // Name and type are looked up together, and the type is the file's extension: "layout.mrt"
    // does not exist.
    EXPECT_FALSE(resources.HasResource(u"layout", u"mrt"));
    EXPECT_TRUE(resources.GetResource(u"layout", u"mrt").empty()) << "a missing resource is empty";
    EXPECT_FALSE(resources.HasResource(u"", u"kiv"));
    resources.SetResource(u"layout", u"kiv", Bytes("panel()"));
    EXPECT_EQ(resources.GetResource(u"layout", u"kiv"), Bytes("panel()")) << "memory first";
    // Removes the entry in memory only. The file in the folder was hidden by it, not replaced, and
    // shows again.
    resources.RemoveResource(u"layout", u"kiv");
    EXPECT_EQ(resources.GetResource(u"layout", u"kiv"), Bytes("dialog()"));
}

TEST_F(Resources, CustomSettingsHoldAnyValue) {
    ui::CustomSettingsManager* settings = manager->GetCustomSettingsManager();
    const auto key = qircore::ImmutableString::CreateStatic(
        "qirmirtkiv.kiv_interface.ApplyMarginAndSpacingToNonCreatingControls.");
    boost::any value;
    // A key that was never set is reported by the result, so a caller can tell it from a stored
    // false.
    EXPECT_FALSE(settings->GetValue(key, value));
    settings->SetValue(key, true);
    // The second key is a separate string with the same text; keys are compared by their text, not
    // by where they are stored.
    ASSERT_TRUE(settings->GetValue(qircore::ImmutableString::CreateDynamic(key.view()), value));
    EXPECT_TRUE(boost::any_cast<bool>(value));
    // A second value replaces the first and may have another type, so the reader has to know which
    // type to expect.
    settings->SetValue(key, std::string("yes"));
    settings->GetValue(key, value);
    // any_cast does not convert: a stored string is not a bool, and the mismatch throws.
    EXPECT_THROW(boost::any_cast<bool>(value), boost::bad_any_cast);
}

TEST_F(Resources, TheImageCacheKeepsWhatItDecoded) {
    qirui::utility::PennetImageResourceCache cache;
    // With neither data nor a cached picture the answer is null and not an exception.
    EXPECT_EQ(cache.GetImage(nullptr, 0, nullptr, "icon", pn::kImageFileTypePNG), nullptr);
    const std::vector<unsigned char> red = Png({1, 0, 0, 1});
    const pn::ImageInterface* image =
        cache.GetImage(red.data(), red.size(), &supplier, "icon", pn::kImageFileTypePNG);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetLabel(), "icon");
    // No data this time, so the picture can only come from the cache. The same pointer shows that
    // it was not decoded again.
    EXPECT_EQ(cache.GetImage(nullptr, 0, nullptr, "icon", pn::kImageFileTypePNG), image);
    EXPECT_EQ(cache.FindImage(nullptr, "icon", pn::kImageFileTypePNG), image);
    EXPECT_EQ(cache.GetImage("icon"), image);
    // The variant is part of the key; asking for one that is not there does not fall back to the
    // plain picture.
    EXPECT_EQ(cache.FindImage(nullptr, "icon", pn::kImageFileTypePNG,
                              qircore::ImmutableString::CreateStatic("dark")),
              nullptr)
        << "another variant";
    // Bytes that are no picture throw, unlike missing data. The count below shows that the failed
    // name is not kept.
    EXPECT_THROW(cache.GetImage("bad", std::vector<unsigned char>{1, 2, 3}), std::runtime_error);
    EXPECT_EQ(cache.GetImageCount(), 1u);
}

TEST_F(Resources, TheImageCacheLoadsFromAResourceManager) {
    ui::ResourceManager resources;
    resources.SetResource(u"SP_Flyout_SM_N", u"png", Png({0, 0, 1, 1}));
    qirui::utility::PennetImageResourceCache cache;
    const pn::ImageInterface* image =
        cache.GetImage(&resources, &supplier, "SP_Flyout_SM_N", pn::kImageFileTypePNG,
                       qircore::ImmutableString::sNullString);
    ASSERT_NE(image, nullptr);
    // Blue as put into the resource, so the picture went through the resource manager and the
    // decoder unchanged.
    EXPECT_EQ(pn::ReadPixel(*image, 0, 0), (pn::PixelRGBA8{0, 0, 255, 255}));
    // A name the resource manager does not have gives null here, while the node manager's GetImage
    // in the next test throws for it.
    EXPECT_EQ(cache.GetImage(&resources, &supplier, "missing", pn::kImageFileTypePNG), nullptr);
}

TEST_F(Resources, TheNodeManagersOwnImages) {
    manager->GetResourceManager()->SetResource(u"arrow", u"png", Png({0, 1, 0, 1}));
    const pn::ImageInterface* image = manager->GetImage(nullptr, "arrow", pn::kImageFileTypePNG);
    ASSERT_NE(image, nullptr);
    // The second request returns the same picture, so the manager caches it as well.
    EXPECT_EQ(manager->GetImage(nullptr, "arrow", pn::kImageFileTypePNG), image);
    // Caught by hand because the message is checked too, with the missing name in it.
    try {
        manager->GetImage(nullptr, "nothing", pn::kImageFileTypePNG);
        // Reached only when nothing was thrown; without it the test would pass silently.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "qirui: no image resource 'nothing'");
    }
}

} // namespace
} // namespace qirui_test
