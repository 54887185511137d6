// The adapter base: its common parameters and bindings, labels and baselines, image sets, the
// resource names it accepts from cells, localization and the shared readers.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "adapter_test_support.hpp"
#include "adapters/ImageSet.hpp"
#include "adapters/Localization.hpp"
#include "adapters/Resources.hpp"
#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/WidgetParameterReaders.hpp"
#include "qircore/Localizer.hpp"
#include "values/type_info.hpp"

namespace {

using namespace adapter_test;

/// The base on its own, with a label updater so that name changes reach the label.
class PlainAdapter : public UI_KivNodeAdapterBase {
public:
    // Has the parameter list that Make passes to an adapter, but uses only the dictionary and the
    // token. The using declarations below make the base's members public here, so tests can read
    // what the constructor stored.
    PlainAdapter(name_t, const dictionary_t& p, const WidgetNode&, const FactoryToken& token)
        : UI_KivNodeAdapterBase(p, token, true) {}
    using UI_KivNodeAdapterBase::dialog_resize_m;
    using UI_KivNodeAdapterBase::height_m;
    using UI_KivNodeAdapterBase::identifier_m;
    using UI_KivNodeAdapterBase::label_updater_m;
    using UI_KivNodeAdapterBase::scale_matrix_m;
    using UI_KivNodeAdapterBase::spacing_override_m;
    using UI_KivNodeAdapterBase::theme_font_size_m;
    using UI_KivNodeAdapterBase::width_m;
};

class AdapterBase : public AdapterTest {
protected:
    // The tests bind to these two cells: title is an input that starts as "One", and hover has no
    // initial value, so what is found in it later was written by the adapter.
    AdapterBase() : AdapterTest("sheet s { interface: title: \"One\"; hover; }") {}
};

TEST_F(AdapterBase, CommonParametersAndTheirDefaults) {
    PlainAdapter* a = Make<PlainAdapter>(parameters({}));
    // An empty identifier counts as none: both adapters get a generated one, and the two must
    // differ because controls are looked up by it.
    PlainAdapter* b = Make<PlainAdapter>(parameters({{"identifier", any_regular_t(tolvu::string_t(""))}}));
    EXPECT_FALSE(a->GetIdentifier().empty());
    EXPECT_FALSE(b->GetIdentifier().empty());
    EXPECT_NE(a->GetIdentifier(), b->GetIdentifier());
    EXPECT_EQ(a->dialog_resize_m, 2);
    EXPECT_EQ(a->theme_font_size_m, -1);

    // Each case sets one key and checks all three fields, so a key that disturbs another field is
    // noticed. Unknown names fall back to the defaults 2 and -1. A width counts only as a positive
    // number and is cut to an integer, 80.7 giving 80; otherwise it stays 0.
    const struct {
        const char* key;
        any_regular_t value;
        int dialog_resize, theme_font_size, width;
    } cases[] = {
        {"dialog_resize", any_regular_t(name_t("always")), 0, -1, 0},
        {"dialog_resize", any_regular_t(name_t("never")), 1, -1, 0},
        {"dialog_resize", any_regular_t(name_t("sometimes")), 2, -1, 0},
        {"theme_font_size", any_regular_t(name_t("small")), 2, 1, 0},
        {"theme_font_size", any_regular_t(name_t("title")), 2, 2, 0},
        {"theme_font_size", any_regular_t(name_t("huge")), 2, -1, 0},
        {"width", any_regular_t(0), 2, -1, 0},
        {"width", any_regular_t(-5), 2, -1, 0},
        {"width", any_regular_t(80.7), 2, -1, 80},
        {"width", any_regular_t(tolvu::string_t("80")), 2, -1, 0}, // another type: ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        PlainAdapter* x = Make<PlainAdapter>(parameters({{c.key, c.value}}));
        EXPECT_EQ(x->dialog_resize_m, c.dialog_resize);
        EXPECT_EQ(x->theme_font_size_m, c.theme_font_size);
        EXPECT_EQ(x->width_m, c.width);
    }
    // One number scales both axes.
    PlainAdapter* scaled = Make<PlainAdapter>(parameters({{"scale", any_regular_t(2)}}));
    EXPECT_EQ(scaled->scale_matrix_m.xScale, 2);
    EXPECT_EQ(scaled->scale_matrix_m.yScale, 2);
    // Unlike a width of the wrong type, which is ignored, a name or label of the wrong type stops
    // the construction.
    EXPECT_THROW(Make<PlainAdapter>(parameters({{"name", any_regular_t(3)}})), tolvu::bad_cast);
    EXPECT_THROW(Make<PlainAdapter>(parameters({{"label", any_regular_t(true)}})), tolvu::bad_cast);
}

TEST_F(AdapterBase, ALiteralNameIsLocalizedAndALiteralLabelIsNot) {
    // Puts translated text in angle brackets, which makes it visible that the name went through
    // localization and the label, given in the same key form, did not.
    AngleLocalizer localizer;
    PlainAdapter* a =
        Make<PlainAdapter>(parameters({{"name", any_regular_t(tolvu::string_t("$$$/t/n=Width"))},
                                       {"label", any_regular_t(tolvu::string_t("$$$/t/l=Label"))}}));
    EXPECT_EQ(a->GetName(), u"<Width>");
    EXPECT_EQ(a->GetLabelText(), u"$$$/t/l=Label");
}

TEST_F(AdapterBase, ANameGivenAsACellFollowsThatCell) {
    // A string would be the text itself; a name refers to a cell of the sheet.
    PlainAdapter* a = Make<PlainAdapter>(parameters({{"name", any_regular_t(name_t("title"))}}));
    EXPECT_EQ(a->GetName(), u"One");
    // Only the model is touched: the recalculation carries the new value to the adapter through
    // its binding.
    model->set_input_cell(name_t("title"), any_regular_t(tolvu::string_t("Two")));
    model->recalculate();
    EXPECT_EQ(a->GetName(), u"Two");
    // A cell that the sheet does not have is an error at construction, not an empty name.
    EXPECT_THROW(Make<PlainAdapter>(parameters({{"name", any_regular_t(name_t("missing"))}})),
                 std::logic_error);
}

TEST_F(AdapterBase, HoverWritesTheHoverValueIntoTheHoverCell) {
    PlainAdapter* a = Make<PlainAdapter>(parameters({{"value_hover", any_regular_t(7)}}));
    // The message carries no node and a default event, so the 7 found in the cell can only come
    // from value_hover.
    qirui::ui::UI_HoverMessage over(nullptr, qirui::ui::MouseEvent());
    a->SetHover(&over);
    EXPECT_EQ(model->lookup_variable(name_t("hover")), any_regular_t(7));
}

TEST_F(AdapterBase, LabelsAreAtLeastTenWideAndFourteenHigh) {
    PlainAdapter* a = Make<PlainAdapter>(parameters({{"identifier", any_regular_t(tolvu::string_t("w"))}}));
    ASSERT_TRUE(a->CreateLabel(parent, *token, u"a"));
    const auto rect = a->GetTextLabel()->UI_GetLocalRectF(false);
    EXPECT_EQ(rect.width, 10); // one character is 6 wide
    EXPECT_EQ(rect.height, 14);
    // The label is registered under the adapter's identifier with "_label" appended.
    EXPECT_EQ(holder->GetControl(u"w_label"), a->GetTextLabel());

    PlainAdapter* b = Make<PlainAdapter>(parameters({}));
    // An empty text makes no label and answers false, and the adapter can still be given one
    // afterwards. At 6 pixels a character "Width:" is 36 wide, and "Height:" then widens the label
    // to 42.
    EXPECT_FALSE(b->CreateLabel(parent, *token, u""));
    ASSERT_TRUE(b->CreateLabel(parent, *token, u"Width:"));
    EXPECT_EQ(b->GetTextLabel()->UI_GetLocalRectF(false).width, 36);
    b->UpdateLabel(u"Height:");
    EXPECT_EQ(b->GetTextLabel()->UI_GetLocalRectF(false).width, 42);
    b->UpdateLabel(u""); // cannot be emptied
    EXPECT_EQ(b->GetLabelText(), u"Height:");
}

/// A layout item that counts its measurements, so a test sees when the view is laid out again.
struct counting_item_t {
    // Points to the test's counter, because the item itself is moved or copied into a poly and is
    // out of the test's reach.
    int* measured;
    void measure(tolvu::extents_t&) { ++*measured; }
    void place(const tolvu::place_data_t&) {}
};

TEST_F(AdapterBase, ANameChangeRelaysOutTheViewAsTheResizePolicySays) {
    int measured = 0;
    auto* item = new tolvu::poly<tolvu::placeable>(counting_item_t{&measured});
    // The holder's assemblage owns the item and deletes it, so it is still alive whenever the
    // engine measures it during the test.
    holder->GetAssemblage().push_back([item] { delete item; });
    holder->GetKivEngine().insert_item({}, tolvu::layout_attributes_t(), false, *item, false);

    const struct {
        const char* policy;
        const char* first;
        const char* second;
        int relayouts;
    } cases[] = {
        {"if_new_name_larger", "ab", "abcdefg", 1}, // grows past the label: relayout
        {"if_new_name_larger", "abcdefg", "ab", 0},
        {"always", "abcdefg", "ab", 1},
        {"never", "ab", "abcdefghij", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        PlainAdapter* a =
            Make<PlainAdapter>(parameters({{"dialog_resize", any_regular_t(name_t(c.policy))}}));
        a->CreateLabel(parent, *token, qircore::UTF8to16(c.first));
        // Without this updater a new name would not reach the label, and the last check of each
        // case would fail.
        a->label_updater_m = [a](qircore::UString& text) { a->UpdateLabel(text); };
        // The first name is set before the counter is cleared, so that only the change to the
        // second name is counted. The label text has to follow under each policy, even where no
        // relayout happens.
        a->SetDynamicName(any_regular_t(tolvu::string_t(c.first)));
        measured = 0;
        a->SetDynamicName(any_regular_t(tolvu::string_t(c.second)));
        EXPECT_EQ(measured, c.relayouts);
        EXPECT_EQ(a->GetLabelText(), qircore::UTF8to16(c.second));
    }
}

TEST(AdapterReaders, AlignSlicesMakesTheFirstGuidesMeet) {
    const struct {
        // The slice with the smaller guide is shifted until the guides meet, and the result covers
        // both. For 20 with guide 12 against 30 with guide 20 the shift is 8: 20 becomes 28, the
        // larger length is 30 and the guide 20. In the last case a shift of 9 would overflow, so
        // the length stays at INT32_MAX.
        int into_length, into_guide, other_length, other_guide, length, guide;
    } cases[] = {{20, 15, 14, 11, 20, 15},
                 {20, 12, 30, 20, 30, 20},
                 {14, 11, 20, 15, 20, 15},
                 // A length past what the layout holds stays at the largest one.
                 {INT32_MAX, 11, 30, 20, INT32_MAX, 20}};
    for (const auto& c : cases) {
        tolvu::extents_t::slice_t into, other;
        into.length = c.into_length;
        into.guide_set.push_back(c.into_guide);
        other.length = c.other_length;
        other.guide_set.push_back(c.other_guide);
        UI_KivNodeAdapterBase::AlignSlices(into, other);
        EXPECT_EQ(into.length, c.length);
        EXPECT_EQ(into.guide_set[0], c.guide);
    }
}

// Writes the eight states in a fixed order with a space after each. A missing state leaves only
// its space, so a gap in the set shows in the compared text.
std::string set_text(const ImageSet& set) {
    std::string text;
    for (const char* key : {"normal", "rollover", "down", "down_rollover", "dark_normal", "dark_rollover",
                            "dark_down", "dark_down_rollover"}) {
        tolvu::string_t value;
        auto found = set.find(name_t(key));
        if (found != set.end()) found->second.cast(value);
        text += std::string(value.c_str()) + " ";
    }
    return text;
}

// Down falls back to normal, and a rollover state to its state without rollover. Dark states copy
// the light ones unless there is a dark normal picture, which then fills the other dark states.
// Without a normal picture nothing is filled in and the answer is false.
TEST(AdapterReaders, ImageSetsAreCompletedFromTheStatesTheyHave) {
    auto set_of = [](std::initializer_list<std::pair<const char*, const char*>> entries) {
        ImageSet set;
        for (const auto& [k, v] : entries) set[name_t(k)] = any_regular_t(tolvu::string_t(v));
        return set;
    };
    const struct {
        ImageSet set;
        bool complete;
        const char* expected;
    } cases[] = {
        {set_of({{"normal", "a.png"}}), true, "a.png a.png a.png a.png a.png a.png a.png a.png "},
        {set_of({{"normal", "n.png"}, {"down", "d.png"}}), true,
         "n.png n.png d.png d.png n.png n.png d.png d.png "},
        {set_of({{"normal", "n.png"}, {"dark_normal", "k.png"}}), true,
         "n.png n.png n.png n.png k.png k.png k.png k.png "},
        {set_of({{"down", "d.png"}}), false, "  d.png      "},
    };
    for (const auto& c : cases) {
        // Completion changes the set in place, so it works on a copy of the constant case.
        ImageSet set = c.set;
        EXPECT_EQ(CompleteImageSet(set), c.complete);
        EXPECT_EQ(set_text(set), c.expected);
    }
    ImageSet from_name;
    // An image given as a name is not taken as a file name; only the string form yields a set.
    EXPECT_FALSE(ReadImageSet(parameters({{"image", any_regular_t(name_t("a.png"))}}), from_name));
    ImageSet from_text;
    EXPECT_TRUE(ReadImageSet(parameters({{"image", any_regular_t(tolvu::string_t("a.png"))}}), from_text));
    // The value 3 is the rollover bit 2 together with the bit for down, and the dark icon type
    // adds the "dark_" prefix.
    EXPECT_EQ(SelectStateImageName(qirui::ui::ControlStateFlags(3), qirui::ui::kIconTypeDark),
              name_t("dark_down_rollover"));
    EXPECT_EQ(SelectStateImageName(qirui::ui::ControlStateFlags(2), qirui::ui::kIconTypeLight),
              name_t("rollover"));
}

// Both slashes count as separators. "sub/../../x" is refused because it goes down one folder and
// up two; absolute paths, drive letters, host paths and the empty name are refused as well.
TEST(AdapterReaders, NamesFromCellsStayInsideTheResourceFolder) {
    const struct {
        const char* name;
        bool confined;
    } cases[] = {{"a.png", true},       {"sub/pic.png", true},  {"sub\\pic.png", true},
                 {"../pic.png", false}, {"sub/../../x", false}, {"/etc/passwd", false},
                 {"C:\\x.png", false},  {"\\\\host\\x", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsConfinedResourceName(c.name), c.confined) << c.name;
}

// The two alignment readers differ in key and type: textAlignment is a string and text_alignment a
// name. Both give 0 for a word they do not know.
TEST(AdapterReaders, TextAlignmentAndEditFlags) {
    EXPECT_EQ(ReadTextAlignment(parameters({{"textAlignment", any_regular_t(tolvu::string_t("center"))}})),
              1);
    EXPECT_EQ(ReadTextAlignment(parameters({{"textAlignment", any_regular_t(tolvu::string_t("justify"))}})),
              0);
    EXPECT_EQ(ReadTextAlignmentName(parameters({{"text_alignment", any_regular_t(name_t("right"))}})), 2);
    EXPECT_EQ(ReadTextAlignmentName(parameters({{"text_alignment", any_regular_t(name_t("default"))}})), 0);
    // Each true key adds its own bit, here 1 and 4 together; a key that is present but false adds
    // nothing.
    EXPECT_EQ(ReadTextEditFlags(
                  parameters({{"multiLine", any_regular_t(true)}, {"vertical_scroll", any_regular_t(true)}})),
              5u);
    EXPECT_EQ(ReadTextEditFlags(parameters({{"allowTab", any_regular_t(false)}})), 0u);
}

// The text is replaced in place, and the result tells whether that happened; a text without a key
// is left as it was.
TEST(AdapterReaders, LocalizeStringKeepsTheTextWithoutATranslation) {
    AngleLocalizer localizer;
    qircore::UString key = u"$$$/a/b=Text";
    EXPECT_TRUE(LocalizeString(key));
    EXPECT_EQ(key, u"<Text>");
    qircore::UString plain = u"plain";
    EXPECT_FALSE(LocalizeString(plain));
    EXPECT_EQ(plain, u"plain");
    EXPECT_THROW(ThrowLocalizedRuntimeError("$$$/a/e=Broken."), std::runtime_error);
}

} // namespace
