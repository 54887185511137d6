// The file picker adapter: what its parameters make of the control, the filter records (from UTF-8,
// localized descriptions), the path both ways with the dialog answered by the scripted user, and a
// path the control already showed not sent again.

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivFilePickerAdapter.hpp"
#include "qirui/FileDialogs.hpp"

namespace {

using namespace graphic_test;
using ui::FileDialogFilterInfo;
using ui::UI_FilePicker;

any_regular_t Filter(const char* description, const char* name) {
    return dict({{"file_filter_description", str(description)}, {"file_filter_name", str(name)}});
}

class FilePickerAdapter : public GraphicTest {
protected:
    FilePickerAdapter()
        : GraphicTest("sheet s { interface: path: ''; "
                      "filters: [{file_filter_description: 'Text', file_filter_name: 'txt'}]; }") {}
    // The dialog handler is set through a free function and is not part of the fixture. An empty
    // one takes its place here, so that none outlives the test that used it.
    ~FilePickerAdapter() override { ui::SetFileDialogHandler({}); }

    /// An adapter whose controller is `sent`: what it would write into its cell.
    UI_KivFilePickerAdapter* Recording(const dictionary_t& p = {}) {
        // Nothing displays a sent path back to this adapter, unlike the one bound to a cell in
        // ThePathBothWays. The tests of what counts as a new path rest on that.
        auto* adapter = Make<UI_KivFilePickerAdapter>(p);
        adapter->monitor([this](const std::string& path) { sent.push_back(path); });
        return adapter;
    }
    /// The user clicks the picker and the dialog answers `path`.
    void Choose(UI_FilePicker& picker, const char* path) {
        // The answer is set before the click, because the dialog is answered while the click is
        // handled. The rectangle gives the picker an area to be clicked, as the tests of this
        // fixture never place their adapters.
        user.AnswerFileDialog(std::string_view(path));
        picker.UI_SetLocalRectF({0, 0, 240, 20});
        user.Click(&picker);
    }

    // Puts angle brackets around what it localizes, so "<Pick>" in an expected value shows that
    // the text went through it. A text without a "$$$" key, such as "Pictures", comes out as it
    // was.
    AngleLocalizer localizer;
    std::vector<std::string> sent;
};

TEST_F(FilePickerAdapter, TheParametersAsTheControlTakesThem) {
    // A parameter of the wrong type counts as absent and gives the default: the string "12" leaves
    // 30 characters. Numbers are truncated, 12.9 to 12, and a pick type other than 1 or 2 becomes
    // 0.
    const struct {
        const char* name;
        dictionary_t parameters;
        std::int32_t characters;
        const char16_t* pick_name;
        std::int32_t pick_type;
        const char16_t* title;
        bool wants_focus;
    } cases[] = {
        {"the defaults", {}, 30, u"", 0, u"", true},
        {"given",
         parameters({{"characters", num(12.9)},
                     {"pick_name", str("$$$/p/Pick=Pick")},
                     {"pick_type", num(2)},
                     {"pick_title", str("$$$/p/T=Save as")},
                     {"wants_focus", any_regular_t(false)}}),
         12, u"<Pick>", 2, u"<Save as>", false},
        {"a folder", parameters({{"pick_type", num(1)}}), 30, u"", 1, u"", true},
        {"an unknown type is 0", parameters({{"pick_type", num(7)}}), 30, u"", 0, u"", true},
        {"a negative type is 0", parameters({{"pick_type", num(-1)}}), 30, u"", 0, u"", true},
        {"other types are absent",
         parameters({{"characters", str("12")},
                     {"pick_name", num(1)},
                     {"pick_type", str("1")},
                     {"pick_title", num(3)}}),
         30, u"", 0, u"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UI_FilePicker& picker = *Make<UI_KivFilePickerAdapter>(c.parameters)->GetControl();
        EXPECT_EQ(picker.GetCharacters(), c.characters);
        EXPECT_EQ(picker.GetPickName(), c.pick_name);
        EXPECT_EQ(picker.pickType, c.pick_type);
        EXPECT_EQ(picker.GetPickTitle(), c.title);
        EXPECT_EQ(picker.UI_WantsKeyboardFocus(), c.wants_focus);
    }
}

TEST_F(FilePickerAdapter, TheFilterRecords) {
    using records = std::vector<FileDialogFilterInfo>;
    // Each record expected has three texts, the name filling the last two. In the second row the
    // bytes c3 a9 and e2 82 ac are one character each in UTF-8, so five bytes become two UTF-16
    // units.
    const struct {
        const char* name;
        dictionary_t parameters;
        records filters;
    } cases[] = {
        {"the description localized, the name twice",
         parameters({{"filters", arr({Filter("$$$/f/Text=Text", "txt"), Filter("Pictures", "png;jpg")})}}),
         {{u"<Text>", u"txt", u"txt"}, {u"Pictures", u"png;jpg", u"png;jpg"}}},
        {"texts in any script survive",
         parameters({{"filters", arr({Filter("Bilder \xc3\xa9\xe2\x82\xac", "b\xc3\xa9")})}}),
         {{u"Bilder \u00e9\u20ac", u"b\u00e9", u"b\u00e9"}}},
        {"an empty array sets an empty list", parameters({{"filters", arr({})}}), {}},
        {"a number is ignored", parameters({{"filters", num(3)}}), {}},
        {"a string is ignored", parameters({{"filters", str("filters")}}), {}},
        {"a cell of the model sheet", parameters({{"filters", nm("filters")}}), {{u"Text", u"txt", u"txt"}}},
        {"a save dialog reads them",
         parameters({{"pick_type", num(2)}, {"filters", arr({Filter("T", "t")})}}),
         {{u"T", u"t", u"t"}}},
        {"a folder dialog does not look at them, malformed or not",
         parameters({{"pick_type", num(1)}, {"filters", arr({num(1)})}}),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An exception would end the test here, so the folder row, whose only element is a number,
        // also shows that its elements are never read.
        EXPECT_EQ(Make<UI_KivFilePickerAdapter>(c.parameters)->GetControl()->GetFilter(), c.filters);
    }
}

TEST_F(FilePickerAdapter, AMalformedFilterSetsNothing) {
    // The bad element always follows the good one, "A". An adapter that stored records while
    // reading would leave "A" in the list, which the check after the failing change would notice.
    const struct {
        const char* name;
        any_regular_t element;
    } cases[] = {
        {"no dictionary", num(1)},
        {"no description", dict({{"file_filter_name", str("txt")}})},
        {"no name", dict({{"file_filter_description", str("Text")}})},
        {"a name that is no string",
         dict({{"file_filter_description", str("T")}, {"file_filter_name", num(1)}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(
            Make<UI_KivFilePickerAdapter>(parameters({{"filters", arr({Filter("A", "a"), c.element})}})),
            tolvu::bad_cast)
            << "an unknown pick type reads them too";
        // The same elements again, now as a change to a bound cell: the adapter starts with the
        // valid list of the sheet and has to keep it when the new one throws.
        auto* adapter = Make<UI_KivFilePickerAdapter>(parameters({{"filters", nm("filters")}}));
        EXPECT_THROW(Set("filters", arr({Filter("A", "a"), c.element})), tolvu::bad_cast);
        EXPECT_EQ(adapter->GetControl()->GetFilter(),
                  (std::vector<FileDialogFilterInfo>{{u"Text", u"txt", u"txt"}}))
            << "the list before the failing change stays";
        // The next round binds another adapter to this cell and reads it at once, so a valid list
        // has to be there first.
        Set("filters", arr({Filter("Text", "txt")}));
    }
    // A name is taken as a cell to bind, so an unknown one is an error, while a number or a string
    // given directly is ignored.
    EXPECT_THROW(Make<UI_KivFilePickerAdapter>(parameters({{"filters", nm("nowhere")}})), std::logic_error);
}

TEST_F(FilePickerAdapter, ThePathBothWays) {
    auto* adapter = Make<UI_KivFilePickerAdapter>(parameters({{"pick_title", str("Open")}}));
    UI_FilePicker& picker = *adapter->GetControl();
    // Declared after the adapter, whose raw pointer the functions below capture. As a local it is
    // destroyed before the members of the fixture.
    assemblage_t bindings;
    // The view carries the cell to display and the controller carries the adapter's setter to the
    // cell. A dialog answer therefore goes from the click to the setter, into the cell and back to
    // display.
    attach_function_view<std::string>(bindings, *model, name_t("path"),
                                      [adapter](const std::string& path) { adapter->display(path); });
    attach_function_controller<std::string>(
        bindings, *model, name_t("path"),
        [adapter](const tolvu::typed_setter_t<std::string>& setter) { adapter->monitor(setter); },
        [adapter](bool enabled) { adapter->enable(enabled); });

    Set("path", str("/data/caf\xc3\xa9.txt"));
    EXPECT_EQ(picker.GetValue(), u"/data/caf\u00e9.txt") << "from UTF-8";
    EXPECT_EQ(adapter->GetPath(), "/data/caf\xc3\xa9.txt");

    Choose(picker, "/data/\xc3\xa9t\xc3\xa9.txt");
    EXPECT_EQ(Cell("path"), str("/data/\xc3\xa9t\xc3\xa9.txt")) << "the dialog's answer, as UTF-8";
    ASSERT_EQ(user.GetShownFileDialogs().size(), 1u);
    EXPECT_EQ(user.GetShownFileDialogs()[0].title, u"Open");
    // The dialog was opened before its answer was known, so its path is the one displayed earlier
    // and not the one just chosen.
    EXPECT_EQ(user.GetShownFileDialogs()[0].path, u"/data/caf\u00e9.txt") << "the dialog starts at the path";

    // Set before the click, like an answer. The count of 2 proves that a dialog did open, so the
    // unchanged cell is not simply the result of a click that did nothing.
    user.CancelFileDialog();
    user.Click(&picker);
    EXPECT_EQ(user.GetShownFileDialogs().size(), 2u);
    EXPECT_EQ(Cell("path"), str("/data/\xc3\xa9t\xc3\xa9.txt")) << "a cancelled dialog changes nothing";
    adapter->enable(false);
    EXPECT_TRUE(picker.IsDisabled());
    adapter->enable(true);
    EXPECT_FALSE(picker.IsDisabled());
    EXPECT_THROW(Set("path", num(1)), tolvu::bad_cast) << "a path is a string";
    EXPECT_TRUE(reports.empty());
}

TEST_F(FilePickerAdapter, OnlyAPathOtherThanTheLastDisplayedIsSent) {
    UI_KivFilePickerAdapter* adapter = Recording();
    UI_FilePicker& picker = *adapter->GetControl();
    adapter->display("/a.txt");
    Choose(picker, "/a.txt");
    EXPECT_TRUE(sent.empty()) << "the control sends the same path again; the adapter does not";
    // The last displayed path stays "/a.txt" through both answers, so both differ from it and both
    // are sent. With a bound cell the first would be displayed back and the second held back.
    Choose(picker, "/b.txt");
    Choose(picker, "/b.txt");
    EXPECT_EQ(sent, (std::vector<std::string>{"/b.txt", "/b.txt"}))
        << "no display came back: compared with the last displayed path, not the last sent";

    // The control's text up to its first zero.
    sent.clear();
    // The length is given because the literal has a zero inside: 6 characters, the zero and 4 more
    // make 11. Measured up to the zero, the value would lose its tail and the test its point.
    picker.SetValue(qircore::UString(u"/c.txt\0rest", 11));
    // The message is made by hand, as setting the value reports nothing by itself; exactly one
    // path is expected after the clear.
    ui::UI_ControlChangedMessage changed(&picker);
    adapter->HandlePathChanged(&changed);
    EXPECT_EQ(sent, std::vector<std::string>{"/c.txt"});

    // Without a controller the control changes and nothing is sent.
    auto* view_only = Make<UI_KivFilePickerAdapter>({});
    Choose(*view_only->GetControl(), "/d.txt");
    EXPECT_EQ(view_only->GetControl()->GetValue(), u"/d.txt");
    // The one path is still "/c.txt" from above.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(FilePickerAdapter, ItsLabelMeasureAndRegistration) {
    auto* plain =
        Make<UI_KivFilePickerAdapter>(parameters({{"characters", num(10)}, {"identifier", str("p")}}));
    EXPECT_EQ(holder->GetControl(u"p"), plain->GetControl());
    EXPECT_EQ(plain->GetControl()->UI_GetNodeID(), "p");
    EXPECT_FALSE(plain->HasLabel());
    tolvu::extents_t control_extents;
    plain->GetControl()->measure(control_extents);
    // Ten zeros and the field's margins, the gap, "..." and the button's margins; a line and 8.
    EXPECT_EQ(Measured(*plain), (std::pair<int, int>{10 * 6 + 8 + 4 + 3 * 6 + 16, 12 + 8}));

    // A name stands in for a missing label and is localized like one. When both are given, as in
    // the last case, the label wins.
    auto* named = Make<UI_KivFilePickerAdapter>(parameters({{"name", str("$$$/p/File=File:")}}));
    ASSERT_TRUE(named->HasLabel()) << "the name, as there is no label";
    EXPECT_EQ(named->GetTextLabel()->GetValue(), u"<File:>");
    tolvu::extents_t extents;
    named->measure(extents);
    EXPECT_FALSE(extents.horizontal.guide_set.empty()) << "the label column";
    auto* labelled = Make<UI_KivFilePickerAdapter>(parameters({{"name", str("N")}, {"label", str("L")}}));
    EXPECT_EQ(labelled->GetTextLabel()->GetValue(), u"L");
}

} // namespace
