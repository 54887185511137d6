// The static image adapter: its size and frames, its label, the pictures a cell value names (which
// must stay inside the resource folder) and the colour-managed images a cell value becomes.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/RegularImage.hpp"
#include "adapters/standard/UI_KivStaticImageAdapter.hpp"

namespace {

using namespace view_adapter_test;

// The pictures have different sizes, 16 by 16, 24 by 8 and 12 by 12, so the size a control shows
// tells which file it has loaded; 0 by 0 stands for no picture.
class StaticImage : public AdapterTest {
protected:
    StaticImage() {
        WritePng("icon.png", 16, 16);
        WritePng("sub/wide.png", 24, 8);
        WritePng("secret.png", 12, 12, false); // beside the resource folder, not in it
    }
    UI_KivStaticImageAdapter& Image(dictionary_t parameters) {
        return Make<UI_KivStaticImageAdapter>(parameters);
    }

    static std::pair<int, int> Measured(UI_KivStaticImageAdapter& adapter) {
        tolvu::extents_t extents;
        adapter.measure(extents);
        return {extents.horizontal.length, extents.vertical.length};
    }
    static std::pair<int, int> Picture(const UI_KivStaticImageAdapter& adapter) {
        const ui::RectT<std::int32_t> r = adapter.GetControl()->GetImageRect();
        return {r.width, r.height};
    }
};

TEST_F(StaticImage, MeasuresItsPictureWithItsFrames) {
    const any_regular_t icon("icon.png");
    const any_regular_t yes(true);
    // A border adds 2 to each dimension, so 16 becomes 18; padding adds another 2 and gives 20,
    // but only together with a border. Without a picture the default 50 takes its place: 50 + 2 =
    // 52. A missing width or height falls back to 50 by itself, as the case with only a width
    // shows.
    const struct {
        const char* name;
        dictionary_t parameters;
        std::pair<int, int> size;
    } cases[] = {
        {"no size, no picture", {}, {50, 50}},
        {"its own size",
         {{name_t("width"), any_regular_t(30.0)}, {name_t("height"), any_regular_t(20.0)}},
         {30, 20}},
        {"a negative size is 0", {{name_t("width"), any_regular_t(-5.0)}}, {0, 50}},
        {"a picture", {{name_t("image"), icon}}, {16, 16}},
        {"border", {{name_t("image"), icon}, {name_t("border"), yes}}, {18, 18}},
        {"border and padding",
         {{name_t("image"), icon}, {name_t("border"), yes}, {name_t("use_padding"), yes}},
         {20, 20}},
        {"padding without border adds nothing",
         {{name_t("image"), icon}, {name_t("use_padding"), yes}},
         {16, 16}},
        {"border without picture", {{name_t("border"), yes}}, {52, 52}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& adapter = Image(c.parameters);
        EXPECT_EQ(Measured(adapter), c.size);
    }
}

TEST_F(StaticImage, WithoutALabelTheControlsLeftEdgeIsItsGuide) {
    auto& adapter = Image({{name_t("image"), any_regular_t("icon.png")}});
    tolvu::extents_t extents;
    adapter.measure(extents);
    // A guide is given even without a label: the set holds 0 and is not empty.
    EXPECT_EQ(extents.horizontal.guide_set, tolvu::guide_set_t{0});
    adapter.place(Place(12, 3, 16, 16));
    EXPECT_EQ(adapter.GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{12, 3, 16, 16}));
    adapter.measure(extents);
    EXPECT_EQ(extents.horizontal.guide_set, tolvu::guide_set_t{0}) << "guides count from the item's own edge";
}

TEST_F(StaticImage, ALabelTakesItsColumnLeftOfThePicture) {
    // "Pic" is 18 wide; no layout theme, so no label spacing.
    auto& adapter = Image({{name_t("image"), any_regular_t("icon.png")},
                           {name_t("label"), any_regular_t("Pic")},
                           {name_t("identifier"), any_regular_t("img")}});
    ASSERT_TRUE(adapter.HasLabel());
    EXPECT_EQ(Holder().GetControl(u"img_label"), adapter.GetTextLabel());
    tolvu::extents_t extents;
    adapter.measure(extents);
    // The label's 18 and the picture's 16 make 34, and the guide sits where the picture begins, at
    // 18.
    EXPECT_EQ(extents.horizontal.length, 34);
    EXPECT_EQ(extents.horizontal.guide_set, tolvu::guide_set_t{18});
    tolvu::place_data_t place = Place(0, 0, 40, 16);
    // The label column is widened here from the measured 18 to 20. The picture starts at the guide
    // it is handed, not at the measured one, and takes the rest of the width: 40 - 20 = 20. The
    // vertical guide of 12 does not move it.
    place.horizontal.guide_set.push_back(20);
    place.vertical.guide_set.push_back(12);
    adapter.place(place);
    EXPECT_EQ(adapter.GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{20, 0, 20, 16}));
}

TEST_F(StaticImage, DisplayDisableDrawsAtTheThemesDisabledAlpha) {
    EXPECT_EQ(Image({}).GetControl()->GetAlpha(), 1);
    EXPECT_EQ(Image({{name_t("display_disable"), any_regular_t(true)}}).GetControl()->GetAlpha(), 0.4f);
}

TEST_F(StaticImage, ACellValueNamesThePictures) {
    // The fixture writes no d.png. The set holds the names whether or not a file is there, and the
    // picture shown is that of "normal".
    dictionary_t pressed{{name_t("normal"), any_regular_t("icon.png")},
                         {name_t("down"), any_regular_t("d.png")}};
    const struct {
        const char* name;
        any_regular_t value;
        // Lists the states to check, not necessarily the whole set. Missing states are filled in:
        // rollover from normal, down_rollover from down, and each dark_ state from the one without
        // the prefix, so dark_down becomes d.png in the second case.
        std::vector<std::pair<const char*, const char*>> set;
        std::pair<int, int> picture;
    } cases[] = {
        {"a name for every state",
         any_regular_t("icon.png"),
         {{"normal", "icon.png"},
          {"rollover", "icon.png"},
          {"down", "icon.png"},
          {"down_rollover", "icon.png"},
          {"dark_normal", "icon.png"},
          {"dark_rollover", "icon.png"},
          {"dark_down", "icon.png"},
          {"dark_down_rollover", "icon.png"}},
         {16, 16}},
        {"a set is completed",
         any_regular_t(pressed),
         {{"normal", "icon.png"},
          {"rollover", "icon.png"},
          {"down", "d.png"},
          {"down_rollover", "d.png"},
          {"dark_normal", "icon.png"},
          {"dark_rollover", "icon.png"},
          {"dark_down", "d.png"},
          {"dark_down_rollover", "d.png"}},
         {16, 16}},
        {"a folder of the resource folder",
         any_regular_t("sub/wide.png"),
         {{"normal", "sub/wide.png"}},
         {24, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& adapter = Image({});
        EXPECT_EQ(Picture(adapter), (std::pair<int, int>{0, 0}));
        adapter.display(c.value);
        for (const auto& [state, image] : c.set) {
            SCOPED_TRACE(state);
            EXPECT_EQ(tolvu::get_value(adapter.GetImageSet(), name_t(state)), any_regular_t(image));
        }
        EXPECT_EQ(Picture(adapter), c.picture);
        EXPECT_EQ(Measured(adapter), c.picture);
    }
}

TEST_F(StaticImage, AnEqualValueIsShownOnce) {
    auto& adapter = Image({});
    const auto& control = adapter.GetControl();
    // Making the control may already have invalidated it, so the counts are taken relative to this
    // one: one more for icon.png, none for its repeat, one more for wide.png.
    const std::size_t before = control->GetInvalidateCount();
    adapter.display(any_regular_t("icon.png"));
    adapter.display(any_regular_t("icon.png"));
    EXPECT_EQ(control->GetInvalidateCount(), before + 1);
    adapter.display(any_regular_t("sub/wide.png"));
    EXPECT_EQ(control->GetInvalidateCount(), before + 2);
    EXPECT_EQ(Picture(adapter), (std::pair<int, int>{24, 8}));
}

TEST_F(StaticImage, NamesFromACellStayInsideTheResourceFolder) {
    // This path names an existing file inside the folder and is still refused for being absolute.
    // The string is kept in a variable because names holds only the pointer from c_str().
    const std::string absolute = (resources() / "icon.png").string();
    // The second name enters a real subfolder first and then climbs out of the root. The drive and
    // share forms must be refused even on a platform where a backslash is an ordinary character in
    // a file name.
    const char* names[] = {"../secret.png", "sub/../../secret.png", absolute.c_str(),
                           "C:\\icon.png",  "C:icon.png",           "\\\\server\\share\\icon.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto& adapter = Image({});
        adapter.display(any_regular_t(name));
        EXPECT_EQ(Picture(adapter), (std::pair<int, int>{0, 0}));
        EXPECT_EQ(Measured(adapter), (std::pair<int, int>{50, 50})) << "no picture: the control's own size";
        adapter.display(any_regular_t(dictionary_t{{name_t("normal"), any_regular_t("icon.png")},
                                                   {name_t("rollover"), any_regular_t(name)}}));
        EXPECT_EQ(Picture(adapter), (std::pair<int, int>{16, 16})) << "the confined state still shows";
    }
}

TEST_F(StaticImage, ANameFromTheScriptKeepsItsFolderLookup) {
    // A literal of the script may name the resource folder's parent.
    auto& adapter = Image({{name_t("image"), any_regular_t("../secret.png")}});
    // 12 by 12 is the size of secret.png, so the picture was found beside the folder. The
    // confinement applies to cell values, not to the image parameter.
    EXPECT_EQ(Picture(adapter), (std::pair<int, int>{12, 12}));
    // Once a cell names the pictures, the same name is refused, though the cache holds it.
    adapter.display(any_regular_t("../secret.png"));
    EXPECT_EQ(Picture(adapter), (std::pair<int, int>{0, 0}));
}

TEST_F(StaticImage, AColorManagedImageIsTheValue) {
    auto& adapter = Image({{name_t("color_managed"), any_regular_t(true)}});
    const auto& control = adapter.GetControl();
    control->SetValueUnknown();
    const dictionary_t ramp{{name_t("w"), any_regular_t(0.5)}};
    // With color_managed set, a value is wrapped whole in a RegularImage: this dictionary is not
    // read as image names by state, and the string further down is not looked up as a file.
    adapter.display(any_regular_t(ramp));
    const auto* image = dynamic_cast<const RegularImage*>(control->GetImage().get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetValue(), any_regular_t(ramp));
    EXPECT_TRUE(control->IsValueKnown());
    EXPECT_TRUE(adapter.GetImageSet().empty()) << "no image names";

    adapter.display(any_regular_t(ramp));
    EXPECT_EQ(control->GetImage().get(), image) << "an equal value is shown once";
    adapter.display(any_regular_t("other"));
    const auto* other = dynamic_cast<const RegularImage*>(control->GetImage().get());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, image);
    EXPECT_EQ(other->GetValue(), any_regular_t("other"));
}

TEST(RegularImage, HandsItsValueToTheColorManagement) {
    // The callback lambda captures nothing and so cannot reach local variables; statics are how it
    // hands back what it was given.
    static any_regular_t seen;
    static void* output_seen = nullptr;
    // The callback is set for the whole program, not for one image. The previous one is kept and
    // put back right after the call, so that later tests do not run into a lambda that writes
    // these statics.
    const auto previous = qirui::pennet::SetColorManagementCallback(
        [](const qirui::pennet::ColorDestinationProfile&, const qirui::pennet::OpaqueApplicationData& data,
           void* output) {
            // A dynamic_cast to a reference throws std::bad_cast when data is of another class, so
            // wrong data cannot pass unnoticed.
            seen = dynamic_cast<const RegularApplicationData&>(data).value;
            output_seen = output;
        });
    const boost::intrusive_ptr<RegularImage> image(new RegularImage(any_regular_t("pixels")));
    EXPECT_TRUE(image->IsManaged());
    int output = 0;
    image->ColorManage(qirui::pennet::ColorDestinationProfile(), &output);
    qirui::pennet::SetColorManagementCallback(previous);
    EXPECT_EQ(seen, any_regular_t("pixels"));
    EXPECT_EQ(output_seen, &output);
    // seen is static and outlives the test; clearing it keeps the value from living on until the
    // program ends.
    seen = any_regular_t();
}

} // namespace
