// The display text adapter: its name column, its value from a literal or a cell, the re-layout after
// each new value (but while the view is built) and after a name change, and its truncation reader.

#include <string>

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/standard/UI_KivDisplayTextAdapter.hpp"

namespace {

using namespace view_adapter_test;

// The tests make an adapter with Display, then change a cell with Set or call display directly,
// and read the control back. The inherited counter layouts tells how often the view was laid out
// again, and tests that need a fresh count set it to 0 after construction.
class DisplayText : public AdapterTest {
protected:
    UI_KivDisplayTextAdapter& Display(dictionary_t parameters) {
        return Make<UI_KivDisplayTextAdapter>(parameters);
    }
};

// The four known names map to 0 through 3 in the order of the rows below. An absent parameter, an
// unlisted name and a value that is a string instead of a name_t give 2, the number for
// end_ellipsis.
TEST(ReadTextTruncation, NamesTheToolkitsTruncations) {
    const struct {
        const char* name;
        dictionary_t parameters;
        int truncation;
    } cases[] = {
        {"absent", {}, 2},
        {"none", {{name_t("text_truncation"), any_regular_t(name_t("none"))}}, 0},
        {"end", {{name_t("text_truncation"), any_regular_t(name_t("end"))}}, 1},
        {"end_ellipsis", {{name_t("text_truncation"), any_regular_t(name_t("end_ellipsis"))}}, 2},
        {"path_ellipsis", {{name_t("text_truncation"), any_regular_t(name_t("path_ellipsis"))}}, 3},
        {"another name", {{name_t("text_truncation"), any_regular_t(name_t("middle"))}}, 2},
        {"a string is ignored", {{name_t("text_truncation"), any_regular_t("none")}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadTextTruncation(c.parameters), c.truncation);
        // A view may give names outside the table a truncation of its own; the others keep theirs.
        const int other = std::string(c.name) == "another name" ? 3 : c.truncation;
        // The second argument is a fallback for unlisted names alone. With it "middle" gives 3,
        // while an absent parameter and the string "none" still give 2.
        EXPECT_EQ(ReadTextTruncation(c.parameters, qirui::pennet::kTextTruncationPathEllipsis), other);
    }
}

// A parameter left out shows as an empty text, and a text of the form $$$/key=text shows the part
// after the equals sign. Replacing ^r stops after the first one, so "a^rb^rc" keeps its second ^r
// as plain characters.
TEST_F(DisplayText, ParametersSetTheNameAndTheValue) {
    const struct {
        const char* name;
        dictionary_t parameters;
        const char16_t* shown_name;
        const char16_t* value;
        int characters;
        int truncation;
        int gap;
    } cases[] = {
        {"name and value",
         {{name_t("name"), any_regular_t("Size")}, {name_t("value"), any_regular_t("10 cm")}},
         u"Size",
         u"10 cm",
         0,
         2,
         0},
        {"the label text takes the name's place",
         {{name_t("name"), any_regular_t("Size")}, {name_t("label"), any_regular_t("$$$/test/Width=Width")}},
         u"Width",
         u"",
         0,
         2,
         0},
        {"a localized name and value",
         {{name_t("name"), any_regular_t("$$$/test/Depth=Depth")},
          {name_t("value"), any_regular_t("$$$/test/Deep=very deep")}},
         u"Depth",
         u"very deep",
         0,
         2,
         0},
        {"the first ^r is a line feed",
         {{name_t("value"), any_regular_t("a^rb^rc")}},
         u"",
         u"a\nb^rc",
         0,
         2,
         0},
        {"characters and truncation",
         {{name_t("characters"), any_regular_t(5.0)},
          {name_t("text_truncation"), any_regular_t(name_t("path_ellipsis"))}},
         u"",
         u"",
         5,
         3,
         0},
        // The dialog theme's label spacing is 3: the gap between the name and the value.
        {"the layout theme's label spacing is the gap",
         {{name_t("layout_theme"), any_regular_t(name_t("dialog"))}},
         u"",
         u"",
         0,
         2,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder is shared by the cases, and a layout_theme parameter acts through it.
        // Clearing the theme first keeps a gap of 3 from reaching a case that expects 0, whatever
        // the order of the rows.
        Holder().SetLayoutTheme(name_t());
        const auto& control = Display(c.parameters).GetControl();
        EXPECT_EQ(control->GetName(), c.shown_name);
        EXPECT_EQ(control->GetValue(), c.value);
        EXPECT_EQ(control->GetCharacters(), c.characters);
        // The character count has to arrive at the inner value text as well as at the control,
        // because the value text is measured with it.
        EXPECT_EQ(control->GetValueText()->GetMeasureCharacters(), c.characters);
        EXPECT_EQ(control->GetValueText()->GetTextTruncation(), c.truncation);
        EXPECT_EQ(control->GetGap(), c.gap);
    }
}

// A literal is checked while the adapter is constructed: a name_t is taken as a cell to bind, a
// string as the text to show, and a number is refused with a message naming the view type.
TEST_F(DisplayText, AValueOfAnotherTypeFails) {
    try {
        Display({{name_t("value"), any_regular_t(4.0)}});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "display_text: Expected either a name or a string for value parameter");
    }
}

// The identifier serves twice, as the key for finding the control in the holder and as its node
// ID. The tooltip width of 0 is expected on the inner value text too, not just on the control that
// carries the tip.
TEST_F(DisplayText, TheControlGetsItsTooltipWithWidthZero) {
    const auto& control =
        Display({{name_t("alt"), any_regular_t("Tip")}, {name_t("identifier"), any_regular_t("d")}})
            .GetControl();
    EXPECT_EQ(Holder().GetControl(u"d"), control);
    EXPECT_EQ(control->UI_GetNodeID(), "d");
    EXPECT_EQ(control->UI_GetToolTip(), u"Tip");
    EXPECT_EQ(control->UI_GetToolTipWidth(), 0);
    EXPECT_EQ(control->GetValueText()->UI_GetToolTipWidth(), 0);
}

// Texts from a cell go through the same localization and ^r replacement as a literal value does.
TEST_F(DisplayText, ABoundValueFollowsItsCellAndLaysTheViewOutAgain) {
    ModelCell("value", any_regular_t("first"));
    const auto& control = Display({{name_t("value"), any_regular_t(name_t("value"))}}).GetControl();
    EXPECT_EQ(control->GetValue(), u"first");
    EXPECT_EQ(layouts, 0) << "the first display comes during construction";

    const struct {
        const char* value;
        const char16_t* shown;
        // A running total since construction, not a count for the single step.
        int layouts;
    } steps[] = {
        {"second", u"second", 1},
        {"x^ry", u"x\ny", 2},
        {"$$$/test/Third=third", u"third", 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        Set("value", any_regular_t(s.value));
        EXPECT_EQ(control->GetValue(), s.shown);
        EXPECT_EQ(layouts, s.layouts);
    }
}

// Building is counted by depth, so a nested script that ends does not end the building around it.
// New values reach the control throughout, and only the layout is held back.
TEST_F(DisplayText, AValueShownWhileTheViewIsBuiltLeavesTheLayoutToItsBuilder) {
    // A script's views are bound as they are made; the builder lays the whole view out at its end.
    ModelCell("value", any_regular_t("first"));
    const auto& control = Display({{name_t("value"), any_regular_t(name_t("value"))}}).GetControl();
    Holder().BeginBuilding();
    Holder().BeginBuilding(); // a script embedded in one of the views
    Set("value", any_regular_t("second"));
    Holder().EndBuilding();
    // One of the two BeginBuilding calls is still open here, so "third" is shown but the view is
    // not laid out.
    Set("value", any_regular_t("third"));
    EXPECT_EQ(control->GetValue(), u"third");
    EXPECT_EQ(layouts, 0);
    // Closing the outermost level does not lay the view out by itself: the total of 1 at the end
    // comes from setting "fourth".
    Holder().EndBuilding();
    Set("value", any_regular_t("fourth"));
    EXPECT_EQ(control->GetValue(), u"fourth");
    EXPECT_EQ(layouts, 1);
}

TEST_F(DisplayText, AnEqualValueIsShownOnce) {
    auto& adapter = Display({{name_t("value"), any_regular_t("same")}});
    // Starts the count after construction, so that it covers just the display calls that follow.
    layouts = 0;
    adapter.display("same"); // the literal was shown already
    EXPECT_EQ(layouts, 0);
    adapter.display("other");
    adapter.display("other");
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(adapter.GetControl()->GetValue(), u"other");
}

// The name v is in both sheets and the layout sheet wins. The name w is missing there, so the
// model sheet is used.
TEST_F(DisplayText, TheValueCellIsOnTheLayoutSheetWhenThatSheetHasIt) {
    ModelCell("v", any_regular_t("model"));
    LayoutCell("v", any_regular_t("layout"));
    ModelCell("w", any_regular_t("model only"));
    EXPECT_EQ(Display({{name_t("value"), any_regular_t(name_t("v"))}}).GetControl()->GetValue(), u"layout");
    EXPECT_EQ(Display({{name_t("value"), any_regular_t(name_t("w"))}}).GetControl()->GetValue(),
              u"model only");
}

// Binding shows the cell's value at once, so the failed cast already surfaces while the adapter is
// made. It is a bad_cast, unlike the runtime_error for a literal of the wrong type.
TEST_F(DisplayText, ABoundValueThatIsNoTextFails) {
    ModelCell("number", any_regular_t(4.0));
    EXPECT_THROW(Display({{name_t("value"), any_regular_t(name_t("number"))}}), tolvu::bad_cast);
}

// By default the view is laid out again when the new name is longer: "Size" to "Width" does it,
// while an equal length or a shorter name does not. The policy "always" does so even for a shorter
// name, and "never" refuses even for a longer one.
TEST_F(DisplayText, ANameChangeRelaysTheViewOutWhenTheNameGrows) {
    const struct {
        const char* policy; // null for the default
        const char* from;
        const char* to;
        int layouts;
    } cases[] = {
        {nullptr, "Size", "Width", 1}, // four to five characters
        {nullptr, "Width", "Depth", 0}, {nullptr, "Width", "Size", 0},
        {"always", "Width", "Size", 1}, {"never", "Size", "Height", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // The row's index makes the cell name unique, from name_0 on. The cells stay in the model
        // sheet from one row to the next, so a shared name would meet the cell of an earlier row.
        const std::string cell = std::string("name_") + std::to_string(&c - cases);
        ModelCell(cell.c_str(), any_regular_t(c.from));
        dictionary_t parameters{{name_t("name"), any_regular_t(name_t(cell.c_str()))}};
        // The parameter is left out for a null policy, so those rows test the adapter's own
        // default.
        if (c.policy) parameters[name_t("dialog_resize")] = any_regular_t(name_t(c.policy));
        auto& adapter = Display(parameters);
        EXPECT_EQ(adapter.GetControl()->GetName(), qircore::UTF8to16(c.from));
        // Drops the layouts counted for earlier rows and during construction, so the row's number
        // stands for the one change below.
        layouts = 0;
        Set(cell.c_str(), any_regular_t(c.to));
        EXPECT_EQ(adapter.GetControl()->GetName(), qircore::UTF8to16(c.to));
        // The label text kept by the adapter has to follow the cell together with the name shown
        // by the control.
        EXPECT_EQ(adapter.GetLabelText(), qircore::UTF8to16(c.to));
        EXPECT_EQ(layouts, c.layouts);
    }
}

// Measuring adds up 24 + 30 = 54 and reports 24 as a guide, so that views in a column can line up
// their name columns. Placing then takes the guide it is given in place of its own 24.
TEST_F(DisplayText, TheControlMeasuresAndPlacesItsNameColumnAndValue) {
    // The name "Size" is 24 wide and the value "10 cm" 30; no gap without a layout theme; one line
    // 12 high, plus 1.
    auto& adapter =
        Display({{name_t("name"), any_regular_t("Size")}, {name_t("value"), any_regular_t("10 cm")}});
    tolvu::extents_t extents;
    adapter.measure(extents);
    EXPECT_EQ(extents.horizontal.length, 54);
    EXPECT_EQ(extents.vertical.length, 13);
    EXPECT_EQ(extents.horizontal.guide_set, tolvu::guide_set_t{24}) << "the name column";

    tolvu::extents_t vertical;
    adapter.measure_vertical(vertical, Place(0, 0, 100, 0));
    EXPECT_EQ(vertical.vertical.length, 12) << "the value's one line in the 76 right of the name";

    tolvu::place_data_t place = Place(5, 6, 100, 20);
    // The aligned name column is 40 wide, so the value gets the remaining 100 - 40 = 60. Its
    // rectangle is relative to the control, which is why it starts at 40 and not at 45.
    place.horizontal.guide_set.push_back(40);
    adapter.place(place);
    EXPECT_EQ(adapter.GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{5, 6, 100, 20}));
    EXPECT_EQ(adapter.GetControl()->GetValueText()->UI_GetLocalRectF(true), (ui::RectT<float>{40, 0, 60, 20}))
        << "the value right of the aligned name column";
}

} // namespace
