// The static text adapter over the fixed-metrics font: every character 6 wide, a line 9 + 3 high.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/standard/UI_KivStaticTextAdapter.hpp"

namespace {

using namespace view_adapter_test;

// The tests build static text adapters from parameter dictionaries and check the control they own,
// the extents they measure and the layouts a new name asks for. Measuring runs in two steps:
// measure gives the width and sets the control's multi-line state, then measure_vertical replaces
// the height and baseline for the width that was placed. The expected sizes follow from the fixed
// font metrics, so a case can be checked by counting characters. Text hands out a reference to an
// adapter that the fixture builds.
class StaticText : public AdapterTest {
protected:
    UI_KivStaticTextAdapter& Text(dictionary_t parameters) {
        return Make<UI_KivStaticTextAdapter>(parameters);
    }
};

TEST_F(StaticText, ParametersSetTheControl) {
    // The rows set one parameter and spell out the full expected state, so a parameter that
    // disturbs an unrelated setting fails too. Rows without a name expect an empty value.
    const struct {
        const char* name;
        dictionary_t parameters;
        const char16_t* value;
        // 0 is left, 1 centre and 2 right; an alignment the control has no value for, such as
        // justify, falls back to 0.
        int alignment;
        bool shadow;
        bool enabled;
        const char16_t* style;
        // The custom size and the size id are separate settings: font_size fills only the first
        // and leaves the id at 0, theme_font_size fills only the second and leaves the size at 0.
        // 15.5 has an exact float form, so the comparison below needs no tolerance.
        float custom_size;
        ui::TextSizeID size_id;
    } cases[] = {
        {"defaults", {{name_t("name"), any_regular_t("Hello")}}, u"Hello", 0, false, true, u"", 0, 0},
        {"mnemonic marker", {{name_t("name"), any_regular_t("&Save")}}, u"Save", 0, false, true, u"", 0, 0},
        {"localized name",
         {{name_t("name"), any_regular_t("$$$/test/Title=Size")}},
         u"Size",
         0,
         false,
         true,
         u"",
         0,
         0},
        {"center", {{name_t("textAlignment"), any_regular_t("center")}}, u"", 1, false, true, u"", 0, 0},
        {"right", {{name_t("textAlignment"), any_regular_t("right")}}, u"", 2, false, true, u"", 0, 0},
        {"justify is left",
         {{name_t("textAlignment"), any_regular_t("justify")}},
         u"",
         0,
         false,
         true,
         u"",
         0,
         0},
        {"shadow", {{name_t("use_shadow"), any_regular_t(true)}}, u"", 0, true, true, u"", 0, 0},
        {"display_disable",
         {{name_t("display_disable"), any_regular_t(true)}},
         u"",
         0,
         false,
         false,
         u"",
         0,
         0},
        {"bold", {{name_t("bold"), any_regular_t(true)}}, u"", 0, false, true, u"Bold", 0, 0},
        {"font_size", {{name_t("font_size"), any_regular_t(15.5)}}, u"", 0, false, true, u"", 15.5f, 0},
        {"theme_font_size small",
         {{name_t("theme_font_size"), any_regular_t(name_t("small"))}},
         u"",
         0,
         false,
         true,
         u"",
         0,
         1},
        {"theme_font_size title",
         {{name_t("theme_font_size"), any_regular_t(name_t("title"))}},
         u"",
         0,
         false,
         true,
         u"",
         0,
         2},
        {"a wrong type is ignored", {{name_t("bold"), any_regular_t(1.0)}}, u"", 0, false, true, u"", 0, 0},
    };
    // The wrong-type row passes a number for bold and expects the default style: a mistyped
    // parameter is skipped without an error here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& control = Text(c.parameters).GetControl();
        EXPECT_EQ(control->GetValue(), c.value);
        EXPECT_EQ(control->GetAlignment(), c.alignment);
        EXPECT_EQ(control->GetTextHasShadow(), c.shadow);
        EXPECT_EQ(control->UI_IsEnabled(), c.enabled);
        EXPECT_EQ(control->GetFontStyleName(), c.style);
        EXPECT_EQ(control->GetCustomFontSize(), c.custom_size);
        EXPECT_EQ(control->GetFontSizeId(), c.size_id);
        // Even the display_disable row is shown: disabling greys no visibility flag, it changes
        // UI_IsEnabled alone.
        EXPECT_TRUE(control->UI_IsShown());
    }
}

TEST_F(StaticText, TheControlIsRegisteredUnderTheIdentifierWithTooltipAndScale) {
    auto& adapter = Text({{name_t("name"), any_regular_t("Hi")},
                          {name_t("identifier"), any_regular_t("caption")},
                          {name_t("alt"), any_regular_t("$$$/test/Tip=A tip")},
                          {name_t("scale"), any_regular_t(2.0)}});
    const auto& control = adapter.GetControl();
    // The same identifier serves two lookups: the holder finds the control by it, and the control
    // carries it as its node id.
    EXPECT_EQ(Holder().GetControl(u"caption"), control);
    EXPECT_EQ(control->UI_GetNodeID(), "caption");
    // The tooltip goes through localization like the name does: with no translation for the key,
    // the text after the equals sign is used.
    EXPECT_EQ(control->UI_GetToolTip(), u"A tip");
    EXPECT_EQ(control->UI_GetToolTipWidth(), 400);
    const ui::ScaleMatrixT<float>& m = control->UI_GetMatrix();
    // A single scale number sets both axes and leaves the offsets at 0. Comparing four floats in a
    // vector reports all of them in one failure.
    EXPECT_EQ((std::vector<float>{m.xOffset, m.yOffset, m.xScale, m.yScale}),
              (std::vector<float>{0, 0, 2, 2}));

    const auto& plain = Text({{name_t("name"), any_regular_t("Hi")}}).GetControl();
    EXPECT_EQ(plain->UI_GetToolTip(), u"") << "no alt, no tooltip";
    EXPECT_TRUE(plain->UI_GetMatrix().IsIdentity());
}

TEST_F(StaticText, MeasuresItsTextOrItsCharacterCount) {
    // A character count of 0 means no count, so the width comes from the text. "Hello" is 5 * 6 +
    // 1 = 31. A count of 5 measures twice as many zeros, 10 * 6 + 1 = 61, whatever the text says.
    const struct {
        const char* name;
        const char* text;
        // The count is cut to a whole number before it is doubled: 2.9 becomes 2, so 4 zeros give
        // 4 * 6 + 1 = 25. Doubling first would give 5 zeros and 31.
        double characters;
        int width;
        bool multiline;
    } cases[] = {
        {"its text, plus 1", "Hello", 0, 31, false},
        {"ten zeros for five characters, plus 1", "Hello", 5, 61, true},
        {"the text without its mnemonic marker", "&Save", 0, 25, false},
        {"a fraction of a character count truncates", "Hello", 2.9, 25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& adapter = Text(
            {{name_t("name"), any_regular_t(c.text)}, {name_t("characters"), any_regular_t(c.characters)}});
        tolvu::extents_t extents;
        adapter.measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, 0) << "the control's current height";
        // Giving a character count is also what makes the control multi-line, and this state is
        // read after measure because measure sets it.
        EXPECT_EQ(adapter.GetControl()->GetIsMultiline(), c.multiline);
        // The baseline of a line centred in a rectangle 0 high: (0 - 12) / 2 + 9.
        EXPECT_EQ(extents.vertical.guide_set, tolvu::guide_set_t{3});
        // The baseline is a vertical guide only; a text offers no horizontal guide for its
        // neighbours to align to.
        EXPECT_TRUE(extents.horizontal.guide_set.empty());
    }
}

TEST_F(StaticText, AnEmptyNameMeasuresNothing) {
    // The count of 5 would give a width of 61 if the name were present, so this shows that the
    // empty name is tested first.
    auto& adapter = Text({{name_t("characters"), any_regular_t(5.0)}});
    tolvu::extents_t extents;
    // The extents start with values no measure would leave by chance. Against zeros, a method that
    // cleared the extents would pass unnoticed.
    extents.horizontal.length = 7;
    extents.vertical.length = 9;
    extents.vertical.guide_set.push_back(4);
    const tolvu::extents_t given = extents;
    adapter.measure(extents);
    // The second step must leave the extents alone too, although it is given a real place of 100
    // by 20.
    adapter.measure_vertical(extents, Place(0, 0, 100, 20));
    EXPECT_EQ(extents, given);
}

TEST_F(StaticText, MeasuresItsHeightForThePlacedWidth) {
    // The baseline is (height - 12) / 2 + 9, with a half rounded up: a height of 13 gives 9.5 and
    // so 10, a height of 12 gives 9. For the wrapped text the height used is 21 rather than 24, so
    // 4.5 + 9 = 13.5 becomes 14.
    const struct {
        const char* name;
        const char* text;
        // Here the count matters only for being nonzero, which selects the multi-line rules. The
        // wrap follows placed_width: at 60 a line holds 10 characters, so "three four" just fits
        // and the four words take two lines of 12.
        double characters;
        // The adjustment gives a multi-line text that fits on one line the same height and
        // baseline as a single-line one, 13 and 10 instead of 12 and 9, so the two line up side by
        // side.
        bool adjust;
        int placed_width;
        int height;
        int baseline;
    } cases[] = {
        // One line, ceil(9 + 3) + 1, whatever the width.
        {"single-line", "Hello", 0, true, 100, 13, 10},
        {"single-line, narrow", "Hello world", 0, true, 20, 13, 10},
        // A multi-line text narrower than its place: ceil(9 + 3 + 1) with the adjustment, else the
        // wrapped height of one line.
        {"multi-line fits, adjusted", "Hello", 5, true, 100, 13, 10},
        {"multi-line fits, not adjusted", "Hello", 5, false, 100, 12, 9},
        // Exactly as wide as the place is not narrower: the wrapped height.
        {"multi-line as wide as its place", "Hello", 5, true, 30, 12, 9},
        // "one two" and "three four" at 10 characters a line; the baseline rectangle is capped at 21.
        {"multi-line wraps", "one two three four", 5, true, 60, 24, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& adapter = Text({{name_t("name"), any_regular_t(c.text)},
                              {name_t("characters"), any_regular_t(c.characters)},
                              {name_t("adjust_baseline_for_single_line_text"), any_regular_t(c.adjust)}});
        tolvu::extents_t extents;
        // This must come before measure_vertical: it sets the multi-line state that decides which
        // height rule applies. It also leaves a baseline of its own in the guide set, and the
        // check below expects that one to be replaced, not joined by a second.
        adapter.measure(extents);
        adapter.measure_vertical(extents, Place(0, 0, c.placed_width, 0));
        EXPECT_EQ(extents.vertical.length, c.height);
        EXPECT_EQ(extents.vertical.guide_set, tolvu::guide_set_t{c.baseline});
    }
}

TEST_F(StaticText, TheLayoutEngineMeasuresItsHeightForItsColumnWidth) {
    auto& adapter = Text(
        {{name_t("name"), any_regular_t("one two three four")}, {name_t("characters"), any_regular_t(5.0)}});
    // The poly is given the adapter's address, not a copy, so the engine measures and places this
    // very adapter and the control can be inspected afterwards.
    auto* item = new tolvu::poly<tolvu::placeable_twopass>(&adapter);
    tolvu::assemblage_cleanup_ptr(Holder().GetAssemblage(), item);
    tolvu::kiv_t engine;
    // The engine is handed the two-pass interface, which lets it ask for the height after the
    // column width is known. With one pass the height could not depend on the wrap.
    engine.insert_item({}, tolvu::layout_attributes_t(), false, tolvu::poly_placeable_twopass_cast(*item),
                       false);
    // No test code calls measure or place here; the rectangle checked below is the result of the
    // engine's own calls in the right order.
    engine.evaluate(0, 0, 0);
    // Ten zeros plus 1 wide; the text wraps at 61 into "one two" and "three four".
    EXPECT_EQ(adapter.GetControl()->UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 61, 24}));
}

TEST_F(StaticText, PlacesTheControlAtThePlacesPosition) {
    auto& adapter = Text({{name_t("name"), any_regular_t("Hi")}});
    // A negative position is raised to 0 on both axes while the size stays: (-3, -1, 40, 13) ends
    // as (0, 0, 40, 13), not as a rectangle cut to 37 by 12.
    const struct {
        tolvu::place_data_t place;
        ui::RectT<float> rect;
    } cases[] = {
        {Place(12, 7, 40, 13), {12, 7, 40, 13}},
        {Place(-3, -1, 40, 13), {0, 0, 40, 13}},
    };
    for (const auto& c : cases) {
        adapter.place(c.place);
        EXPECT_EQ(adapter.GetControl()->UI_GetLocalRectF(true), c.rect);
    }
}

TEST_F(StaticText, ANameChangeRelaysTheViewOutAsTheResizePolicySays) {
    // By default a layout is asked for only when the new text needs more than the control has, and
    // equal is enough room. "Hello!" needs 6 * 6 + 1 = 37: one layout at a width of 31, none at
    // 37. For the multi-line rows, "Hello world" is 66 wide and wraps at 61, so 24 + 1 = 25
    // exceeds 13; "Hi there" needs 12 + 1 = 13 and fits.
    const struct {
        const char* name;
        const char* policy; // "dialog_resize", or null for none
        double characters;
        ui::RectT<float> rect; // the control's rectangle before the change
        const char* text;
        int layouts;
    } cases[] = {
        // Single-line: the new width is its text's plus 1, its height one line (12).
        {"shorter text fits", nullptr, 0, {0, 0, 31, 13}, "Hi", 0},
        {"longer text is wider", nullptr, 0, {0, 0, 31, 13}, "Hello!", 1},
        {"as wide as the control", nullptr, 0, {0, 0, 37, 13}, "Hello!", 0},
        {"one line is higher than the control", nullptr, 0, {0, 0, 100, 11}, "Hi", 1},
        {"an unknown policy is if_new_name_larger", "sometimes", 0, {0, 0, 31, 13}, "Hello!", 1},
        {"never", "never", 0, {0, 0, 31, 13}, "Hello world", 0},
        {"always, even when it fits", "always", 0, {0, 0, 31, 13}, "Hi", 1},
        // Multi-line: the width stays the control's; the wrapped height plus 1 decides.
        {"multi-line wraps to two lines", nullptr, 5, {0, 0, 61, 13}, "Hello world", 1},
        {"multi-line stays one line", nullptr, 5, {0, 0, 61, 13}, "Hi there", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // c is a reference into the array, so the pointer difference is the row's index. It gives
        // each row a cell of its own, and a Set cannot reach an adapter bound by an earlier row.
        const std::string cell = std::string("title_") + std::to_string(&c - cases);
        ModelCell(cell.c_str(), any_regular_t("Hello"));
        // A name_t as the name refers to a cell, whose value becomes the text; a string would be
        // the text itself.
        dictionary_t parameters{{name_t("name"), any_regular_t(name_t(cell.c_str()))},
                                {name_t("characters"), any_regular_t(c.characters)}};
        // The key is left out for a null policy, which tests the default rather than an empty
        // policy.
        if (c.policy) parameters[name_t("dialog_resize")] = any_regular_t(name_t(c.policy));
        auto& adapter = Text(parameters);
        EXPECT_EQ(adapter.GetControl()->GetValue(), u"Hello");
        tolvu::extents_t extents;
        adapter.measure(extents); // sets the multi-line state
        // The rectangle is set by hand in place of a layout, since the decision compares the new
        // text with the control's current size.
        adapter.GetControl()->UI_SetLocalRectF(c.rect);
        // Reset after the setup so that the count covers the name change alone.
        layouts = 0;
        Set(cell.c_str(), any_regular_t(c.text));
        // The text changes under every policy, "never" included; the policy decides only about the
        // layout.
        EXPECT_EQ(adapter.GetControl()->GetValue(), qircore::UTF8to16(c.text));
        EXPECT_EQ(adapter.GetName(), qircore::UTF8to16(c.text));
        EXPECT_EQ(layouts, c.layouts);
    }
}

TEST_F(StaticText, AnEqualNameChangesNothing) {
    ModelCell("title", any_regular_t("Hello"));
    auto& adapter = Text({{name_t("name"), any_regular_t(name_t("title"))},
                          {name_t("dialog_resize"), any_regular_t(name_t("always"))}});
    layouts = 0;
    adapter.SetDynamicName(any_regular_t("Hello"));
    EXPECT_EQ(layouts, 0);
    adapter.SetDynamicName(any_regular_t("$$$/test/Greeting=Hello")); // localizes to the same text
    EXPECT_EQ(layouts, 0);
    // The counter is not reset in between, so 1 also confirms that the two equal names added
    // nothing.
    adapter.SetDynamicName(any_regular_t("Bye"));
    EXPECT_EQ(layouts, 1);
    // A changed name must be text. Unlike a mistyped bold parameter, a number is not ignored here
    // but throws.
    EXPECT_THROW(adapter.SetDynamicName(any_regular_t(3.0)), tolvu::bad_cast);
}

} // namespace
