// The group box (frames, insets, its header's measure, alignment and the opening of the frame around
// it), the divider's size by orientation, the place holder's box and the guide consumer's guides.

#include <memory>
#include <string>
#include <vector>

#include "adapters/standard/UI_KivGroupBoxAdapter.hpp"
#include "adapters/standard/UI_KivStructureAdapters.hpp"
#include "adapters/structure_test_support.hpp"
#include "hosting/UI_LayoutTheme.hpp"

namespace {

using namespace adapter_test;
using namespace structure_test;

// A header widget of a fixed size that records where it was placed.
struct header_t {
    std::int32_t width, height;
    std::vector<std::int32_t> guides;
    // A pointer, because the group receives a copy of the header inside a poly. A plain member
    // would be filled in that copy, where the test could not read it. The target must outlive the
    // group's last place.
    tolvu::place_data_t* placed;
    void measure(tolvu::extents_t& e) {
        e.horizontal.length = width;
        e.vertical.length = height;
        // Guides are appended, not assigned, so the extents should come in empty; a second measure
        // into the same extents would double them.
        for (std::int32_t g : guides) e.horizontal.guide_set.push_back(g);
    }
    void place(const tolvu::place_data_t& p) { *placed = p; }
};

// The tests build an adapter from a dictionary, measure it, place it in a box of a chosen size and
// compare the numbers. A group's result also depends on the layout theme, which is looked up while
// the group is built, so Theme has to run before Group. The fixture keeps the last place given to
// a header, which is how a test sees where the group put it.
class StructureAdapters : public AdapterTest {
protected:
    // A layout theme "test" whose "group" entry has the label spacing and the left and right margins.
    void Theme(std::int32_t labelSpacing, std::int32_t left, std::int32_t right) {
        UI_LayoutTheme theme(false);
        ThemeEntry entry;
        entry.theme = name_t("test");
        // This has to match the container name that Group passes to Make, or the lookup fails as
        // in the test of the missing entry.
        entry.container = name_t("group");
        entry.margin_left = left;
        entry.margin_right = right;
        entry.label_spacing = labelSpacing;
        theme.AddThemeEntry(entry, false);
        // Two steps are needed: the manager gets the theme's entries, and the holder picks by name
        // which theme its adapters use.
        UI_KivManager::Instance().SetLayoutTheme(theme);
        holder->SetLayoutTheme(name_t("test"));
    }
    // Without a header the group is left as Make built it. The header parameters are a dictionary
    // of their own, read for the header's alignment and not for the group's.
    UI_KivGroupBoxAdapter* Group(const dictionary_t& p, header_t* header = nullptr,
                                 const dictionary_t& headerParameters = dictionary_t()) {
        auto* group = Make<UI_KivGroupBoxAdapter>(p, "group");
        if (header)
            group->SetHeader(std::make_unique<tolvu::poly<tolvu::placeable>>(*header), headerParameters);
        return group;
    }
    // Only the lengths are set; positions and guides keep their defaults, and tests that need them
    // add them afterwards.
    static tolvu::place_data_t Place(std::int32_t width, std::int32_t height) {
        tolvu::place_data_t p;
        p.horizontal.length = width;
        p.vertical.length = height;
        return p;
    }
    // Shared by the headers of a test and overwritten by each place, so it must be read before the
    // next group is placed.
    tolvu::place_data_t placed;
};

TEST_F(StructureAdapters, TheGroupsFramesAreItsParametersAndTheHeadersHeight) {
    // The pairs are left and right for the horizontal slice, top and bottom for the vertical one.
    // The sides are independent of each other, unlike the bottom, which counts only with a top
    // frame: 0 and 8 give {0, 0}, 4 and 8 give {4, 8}.
    const struct {
        double top, bottom, left, right;
        tolvu::edge_pair_t horizontal, vertical;
    } cases[] = {
        {0, 0, 0, 0, {0, 0}, {0, 0}},
        {0, 8, 0, 0, {0, 0}, {0, 0}}, // without a top frame the bottom frame is dropped
        {4, 8, 0, 0, {0, 0}, {4, 8}},
        {0, 0, 3, 5, {3, 5}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.bottom << " " << c.left << " " << c.right);
        UI_KivGroupBoxAdapter* group = Group(parameters({{"topFrame", any_regular_t(c.top)},
                                                         {"bottomFrame", any_regular_t(c.bottom)},
                                                         {"leftFrame", any_regular_t(c.left)},
                                                         {"rightFrame", any_regular_t(c.right)}}));
        tolvu::extents_t extents;
        group->measure(extents);
        EXPECT_EQ(extents.horizontal.frame, c.horizontal);
        EXPECT_EQ(extents.vertical.frame, c.vertical);
        // A group without a header asks for no length of its own; its frames are reported apart
        // from the length and not added to it.
        EXPECT_EQ(extents.horizontal.length, 0);
        EXPECT_EQ(extents.vertical.length, 0);
    }
}

TEST_F(StructureAdapters, TheGroupsOutlineBoxAndItsInsets) {
    UI_KivGroupBoxAdapter* group = Group(parameters({{"name", any_regular_t(tolvu::string_t("Options"))},
                                                     {"insetLeft", any_regular_t(2)},
                                                     {"insetTop", any_regular_t(3)},
                                                     {"insetRight", any_regular_t(4)},
                                                     {"insetBottom", any_regular_t(5)},
                                                     {"identifier", any_regular_t(tolvu::string_t("g"))}}));
    const auto& box = group->GetOutlineBox();
    // The inset's rectangle holds left, top, right and bottom, not a position and a size. The
    // later check of the inset's y is therefore one of the top inset.
    EXPECT_EQ(box->GetInset(), (qirui::ui::RectT<float>{2, 3, 4, 5}));
    EXPECT_EQ(group->GetNameText(), u"Options");
    EXPECT_EQ(box->UI_GetNodeID(), "g");
    EXPECT_EQ(holder->GetControl(u"g"), box);
    EXPECT_EQ(box->UI_GetParentNode(), top.get());
    // A name alone is stored as text and makes no header; that takes a call to SetHeader.
    EXPECT_FALSE(group->HasHeader());
    EXPECT_EQ(group->GetGroupLabelSpacing(), 0u) << "no layout theme";
    group->place(Place(200, 80));
    EXPECT_EQ(box->UI_GetLocalRectF(true), (qirui::ui::RectT<float>{0, 0, 200, 80}));
    // Checked again because placing can rewrite the top inset. It does so for a header, and
    // without one the parameter's 3 has to survive.
    EXPECT_EQ(box->GetInset(), (qirui::ui::RectT<float>{2, 3, 4, 5}));
}

TEST_F(StructureAdapters, TheHeaderWidensTheGroupAndSetsItsTopInsetAndFrame) {
    Theme(3, 8, 6);
    // The header and the theme use different numbers, so a mix-up of the two margins or of width
    // and height shows in the results.
    header_t header{60, 16, {}, &placed};
    UI_KivGroupBoxAdapter* group = Group(parameters({{"bottomFrame", any_regular_t(8)}}), &header);
    EXPECT_EQ(group->GetGroupLabelSpacing(), 3u);
    tolvu::extents_t extents;
    group->measure(extents);
    // This is 60 + 24 = 84. The theme's margins of 8 and 6 take no part in the width, although
    // they do move the header when it is placed.
    EXPECT_EQ(extents.horizontal.length, 60 + 3 * (3 + 5));
    // The header's height of 16 takes the place of the top frame. The bottom frame of 8 is still
    // dropped, since the topFrame parameter itself is absent.
    EXPECT_EQ(extents.vertical.frame, (tolvu::edge_pair_t{16, 0}));
    group->place(Place(200, 80));
    // 16 / 2 = 8 puts the outline's top edge level with the middle of the header.
    EXPECT_EQ(group->GetOutlineBox()->GetInset().y, 8) << "half the header's height";
    EXPECT_EQ(placed.horizontal.position, 8) << "at the theme's left margin";
    EXPECT_EQ(placed.horizontal.length, 60);
    EXPECT_EQ(placed.vertical.length, 16);
}

TEST_F(StructureAdapters, TheHeaderIsAlignedAndTheFrameOpensAroundIt) {
    Theme(3, 8, 6);
    // Left starts at the left margin, 8. Right ends at the right margin: 200 - 6 - 60 = 134. Fill
    // spans between both: 200 - 14 = 186. Centre ignores the margins: (200 - 60) / 2 = 70, where
    // centring between them would give 71. No parameter and align_proportional both act as left.
    const struct {
        const char* horizontal; // null: no "horizontal" parameter
        std::vector<std::int32_t> guides;
        std::int32_t position, length;
        // The opening is the header widened by the label spacing on both sides: for a header at 8
        // and 60 wide, 8 - 3 = 5 and 60 + 2 * 3 = 66. Its height is the header's. Here the
        // rectangle is a position and a size, unlike the inset.
        qirui::ui::RectT<float> clip;
    } cases[] = {
        {nullptr, {}, 8, 60, {5, 0, 66, 16}},
        {"align_center", {}, 70, 60, {67, 0, 66, 16}},
        {"align_left", {}, 8, 60, {5, 0, 66, 16}},
        {"align_right", {}, 200 - 6 - 60, 60, {131, 0, 66, 16}},
        {"align_fill", {}, 8, 200 - 6 - 8, {5, 0, 192, 16}},
        {"align_proportional", {}, 8, 60, {5, 0, 66, 16}},
        // The header's first guide on the group's first guide (30): at 30 - 10.
        {nullptr, {10}, 20, 60, {17, 0, 66, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.horizontal ? c.horizontal : "none");
        header_t header{60, 16, c.guides, &placed};
        dictionary_t header_parameters;
        if (c.horizontal) header_parameters[name_t("horizontal")] = any_regular_t(name_t(c.horizontal));
        UI_KivGroupBoxAdapter* group = Group(parameters({}), &header, header_parameters);
        tolvu::extents_t extents;
        group->measure(extents);
        tolvu::place_data_t place = Place(200, 80);
        // The guide is present in all the rows, yet it moves only the header that has a guide
        // itself. For that one it overrides the left margin: 30 - 10 = 20 instead of 8.
        place.horizontal.guide_set.push_back(30);
        group->place(place);
        EXPECT_EQ(placed.horizontal.position, c.position);
        EXPECT_EQ(placed.horizontal.length, c.length);
        EXPECT_EQ(group->GetOutlineBox()->GetLocalClipRect(), c.clip);
    }
}

TEST_F(StructureAdapters, AHeaderNearerTheEdgeThanTheLabelSpacingOpensTheFrameFromANegativePosition) {
    // No left margin: the header starts at 0, so the opening starts 3 before it.
    Theme(3, 0, 0);
    header_t header{60, 16, {}, &placed};
    UI_KivGroupBoxAdapter* group = Group(parameters({}), &header);
    tolvu::extents_t extents;
    group->measure(extents);
    group->place(Place(200, 80));
    // The start is not raised to 0. If it were while the width stayed 66, the opening would reach
    // 3 too far on the right of the header.
    EXPECT_EQ(group->GetOutlineBox()->GetLocalClipRect(), (qirui::ui::RectT<float>{-3, 0, 66, 16}));
}

TEST_F(StructureAdapters, AGroupUnderALayoutThemeWithoutItsEntryFails) {
    // A theme without entries, so the lookup of "group" must miss. This differs from having no
    // layout theme at all, which is allowed and gives a label spacing of 0.
    UI_LayoutTheme theme(false);
    UI_KivManager::Instance().SetLayoutTheme(theme);
    holder->SetLayoutTheme(name_t("bare"));
    try {
        // The error comes while the group is being built, before a measure or place. The try block
        // is used instead of EXPECT_THROW because the message is checked too.
        Group(parameters({}));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Undefined Theme Entry");
    }
}

TEST_F(StructureAdapters, TheSeparatorsSizeFollowsItsOrientation) {
    // minLength runs along the line and minThickness across it, so the orientation decides which
    // becomes the width. Both default to 2. A length of 100 gives 100 by 2 when horizontal and 2
    // by 100 when vertical. The thickness 3.5 becomes 4, and a length passed as a string is
    // ignored, leaving 2.
    const struct {
        dictionary_t p;
        bool vertical;
        int width, height;
    } cases[] = {
        {parameters({}), false, 2, 2},
        {parameters({{"minLength", any_regular_t(100)}}), false, 100, 2},
        {parameters({{"minLength", any_regular_t(100)}, {"orientation", any_regular_t(name_t("vertical"))}}),
         true, 2, 100},
        {parameters(
             {{"minLength", any_regular_t(100)}, {"orientation", any_regular_t(name_t("horizontal"))}}),
         false, 100, 2},
        {parameters(
             {{"minThickness", any_regular_t(3.5)}, {"orientation", any_regular_t(name_t("vertical"))}}),
         true, 4, 2},
        {parameters({{"minLength", any_regular_t(tolvu::string_t("100"))}}), false, 2, 2},
    };
    for (const auto& c : cases) {
        auto* divider = Make<UI_KivDividerAdapter>(c.p, "separator");
        EXPECT_EQ(divider->IsVertical(), c.vertical);
        tolvu::extents_t extents;
        divider->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
    }
    auto* divider = Make<UI_KivDividerAdapter>(parameters({}), "separator");
    // Placing uses the given rectangle as it is: the divider stretches to 150 although its own
    // minimum is 2.
    tolvu::place_data_t place = Place(150, 2);
    place.horizontal.position = 10;
    divider->place(place);
    EXPECT_EQ(divider->GetDivider()->UI_GetLocalRectF(true), (qirui::ui::RectT<float>{10, 0, 150, 2}));
}

TEST_F(StructureAdapters, ThePlaceHolderIsABoxOfItsSizeWithItsName) {
    // A negative size counts as 0, and for that side alone: -5 by 30 becomes 0 by 30.
    const struct {
        dictionary_t p;
        int width, height;
    } cases[] = {
        {parameters({}), 0, 0},
        {parameters({{"width", any_regular_t(120)}, {"height", any_regular_t(40)}}), 120, 40},
        {parameters({{"width", any_regular_t(-5)}, {"height", any_regular_t(30)}}), 0, 30},
    };
    for (const auto& c : cases) {
        // A copy, since the row is const and the entries common to all rows are added to it.
        dictionary_t p = c.p;
        p[name_t("name")] = any_regular_t(tolvu::string_t("Preview"));
        p[name_t("alt")] = any_regular_t(tolvu::string_t("Comes later"));
        // Given on purpose: the two last checks show that a place holder ignores its identifier,
        // where a group box registers under it.
        p[name_t("identifier")] = any_regular_t(tolvu::string_t("box"));
        auto* place_holder = Make<UI_KivPlaceHolderAdapter>(p, "placeholder");
        tolvu::extents_t extents;
        place_holder->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
        const auto& box = place_holder->GetPlaceHolder();
        // The box has its size although place was never called, so it does not depend on a layout
        // to be visible.
        EXPECT_EQ(box->UI_GetLocalRectF(true),
                  (qirui::ui::RectT<float>{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
        EXPECT_EQ(box->GetText(), u"Preview");
        EXPECT_EQ(box->GetToolTip(), u"Comes later");
        EXPECT_EQ(box->UI_GetParentNode(), top.get());
        EXPECT_EQ(box->UI_GetNodeID(), "") << "no node identifier";
        EXPECT_EQ(holder->GetControl(u"box"), nullptr) << "not registered";
    }
}

TEST_F(StructureAdapters, TheGuideConsumerReportsItsCountsOfGuidesAtZero) {
    // The numbers are counts, not positions: 2 yields two guides, both at 0. A negative count
    // yields none and must not wrap around to a huge size.
    const struct {
        dictionary_t p;
        std::size_t horizontal, vertical;
    } cases[] = {
        {parameters({}), 0, 0},
        {parameters({{"consume_horizontal", any_regular_t(2)}}), 2, 0},
        {parameters({{"consume_vertical", any_regular_t(3)}, {"consume_horizontal", any_regular_t(-1)}}), 0,
         3},
    };
    for (const auto& c : cases) {
        auto* consumer = Make<UI_KivGuideConsumerAdapter>(c.p, "guide_consumer");
        tolvu::extents_t extents;
        consumer->measure(extents);
        EXPECT_EQ(extents.horizontal.guide_set.size(), c.horizontal);
        EXPECT_EQ(extents.vertical.guide_set.size(), c.vertical);
        // An empty set passes this loop without a check, which is why the sizes are compared
        // first.
        for (std::int32_t g : extents.horizontal.guide_set) EXPECT_EQ(g, 0);
        for (std::int32_t g : extents.vertical.guide_set) EXPECT_EQ(g, 0);
    }
}

} // namespace
