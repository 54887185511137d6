// The picture popup list box and popup window adapters: rows and their values both ways, the
// button's look from the parameters, the popup's nested view from "kiv_source" and its clean-up,
// the image set a cell value gives, and the errors of bad items and values.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/standard/UI_KivPopupAdapters.hpp"
#include "pennet/Image.hpp"
#include "qirui/UserSimulator.hpp"

#include <fstream>

namespace {

using namespace view_adapter_test;
using tolvu::array_t;

// The "value" key is left out when value equals the empty any_regular_t, so passing
// any_regular_t() gives the same dictionary as an item that never had a value.
dictionary_t Row(const char* name, const char* image, any_regular_t value) {
    dictionary_t d{{name_t("name"), any_regular_t(name)}, {name_t("image"), any_regular_t(image)}};
    if (!(value == any_regular_t())) d[name_t("value")] = value;
    return d;
}
array_t Rows(std::initializer_list<dictionary_t> rows) {
    array_t a;
    for (const auto& r : rows) a.push_back(any_regular_t(r));
    return a;
}

class PicturePopupAdapter : public AdapterTest {
protected:
    PicturePopupAdapter() { WritePng("dot.png", 16, 16); }
    UI_KivPicturePopupListboxAdapter& Popup(dictionary_t p) {
        return Make<UI_KivPicturePopupListboxAdapter>(p);
    }
    array_t Three() {
        return Rows({Row("One", "dot.png", any_regular_t(1.0)),
                     Row("Two", "dot.png", any_regular_t(name_t("two"))),
                     Row("Three", "none.png", any_regular_t(3.0))});
    }
    ui::UserSimulator user{manager.get()};
};

TEST_F(PicturePopupAdapter, ItemsMakeRowsWithTheirValuesTextsAndPictures) {
    array_t items = Three();
    items.push_back(any_regular_t(dictionary_t{{name_t("name"), any_regular_t("No value")}}));
    auto& popup = Popup({{name_t("items"), any_regular_t(items)}});
    const auto& control = *popup.GetControl();
    ASSERT_EQ(control.GetListBox()->CountItems(), 4u);
    EXPECT_EQ(popup.GetItemValues(),
              (std::vector<any_regular_t>{any_regular_t(1.0), any_regular_t(name_t("two")),
                                          any_regular_t(3.0), any_regular_t()}))
        << "a row without a value carries the empty value";
    EXPECT_TRUE(control.ShouldDisplayBorderAlways());
    EXPECT_TRUE(control.GetDrawDivider());
    EXPECT_TRUE(control.GetWindow()) << "the drop-down is made with the button";
    EXPECT_EQ(control.GetValue(), 0);
    EXPECT_EQ(control.GetSelectedImage()->GetWidth(), 16)
        << "the picture of the first row, from the resource folder";
    EXPECT_EQ(Holder().GetControl(popup.GetIdentifier()), popup.GetControl());
    tolvu::extents_t extents;
    popup.measure(extents);
    EXPECT_EQ(extents.horizontal.length, 36) << "16 + 20";
    EXPECT_EQ(extents.vertical.length, 20) << "16 + 4";
}

TEST_F(PicturePopupAdapter, AnItemThatIsNoDictionaryRaisesAndTheRowsBeforeItStay) {
    Holder();
    // made holds its own reference to the control, so the rows can still be counted after Popup
    // has thrown and no adapter is there to ask.
    boost::intrusive_ptr<qirui::controls::UI_PicturePopupListBox> made;
    token->client_node_factory = [&](const name_t& n, const dictionary_t&, const WidgetNode&,
                                     const FactoryToken&) {
        EXPECT_EQ(n, name_t("picturepopup_listbox")) << "asked by its own name";
        made = new qirui::controls::UI_PicturePopupListBox(0, 4);
        return made.get();
    };
    array_t items = Three();
    // The bad item goes in at index 1, with one good item before it and two after. Filling stops
    // at the 5.0, so the count below is 1: row "One" is not taken back, and "Two" and "Three" are
    // not added.
    items.insert(items.begin() + 1, any_regular_t(5.0));
    EXPECT_THROW(Popup({{name_t("items"), any_regular_t(items)}}), tolvu::bad_cast);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetListBox()->CountItems(), 1u);
}

TEST_F(PicturePopupAdapter, ADisplayedValueSelectsItsRowOrTheFirst) {
    auto& popup = Popup({{name_t("items"), any_regular_t(Three())}});
    const struct {
        const char* name;
        any_regular_t value;
        std::int32_t row;
    } cases[] = {
        {"a name", any_regular_t(name_t("two")), 1},
        {"a number", any_regular_t(3.0), 2},
        {"a value no row has", any_regular_t(9.0), 0},
        {"the string two is no name", any_regular_t("two"), 0},
    };
    // One adapter goes through the cases in order, and each value differs from the one before it.
    // That matters because a repeated value is skipped: of two equal neighbours the second would
    // test nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        popup.display(c.value);
        EXPECT_EQ(popup.GetControl()->GetValue(), c.row);
        EXPECT_EQ(popup.GetControl()->GetListBox()->GetSelectedItems(),
                  (std::set<std::uint32_t>{static_cast<std::uint32_t>(c.row)}));
    }
    // The control is moved to row 2 without the adapter knowing. The last case displayed the
    // string "two", so showing it again returns early; if it were looked up once more, the row
    // would fall back to 0.
    popup.GetControl()->SetValue(2);
    popup.display(any_regular_t("two"));
    EXPECT_EQ(popup.GetControl()->GetValue(), 2) << "the value shown last changes nothing";
}

TEST_F(PicturePopupAdapter, EveryChoiceSendsItsRowsValue) {
    auto& popup = Popup({{name_t("items"), any_regular_t(Three())}});
    const auto& control = popup.GetControl();
    control->UI_SetLocalRectF({0, 0, 40, 20});
    std::vector<any_regular_t> sent;
    popup.monitor([&](const any_regular_t& v) { sent.push_back(v); });
    // Each choice takes two clicks: the first, on the button, opens the list and the second lands
    // on the row. The row's rectangle is read between them, and the click goes 30 from its left
    // edge at half its height.
    const auto choose = [&](std::size_t row) {
        user.Click(control.get());
        const ui::RectT<float> r = control->GetListBox()->GetItem(row)->UI_GetLocalRectF(true);
        user.ClickAt(control->GetListBox().get(), {r.x + 30, r.y + r.height / 2});
    };
    choose(1);
    choose(1);
    EXPECT_EQ(sent, (std::vector<any_regular_t>{any_regular_t(name_t("two")), any_regular_t(name_t("two"))}))
        << "the row already chosen is sent again";
    popup.enable(false);
    EXPECT_TRUE(control->IsDisabled());
}

TEST_F(PicturePopupAdapter, AMessageOfANodeThatIsNoPopupSendsNothing) {
    auto& popup = Popup({{name_t("items"), any_regular_t(Three())}});
    int calls = 0;
    popup.monitor([&](const any_regular_t&) { ++calls; });
    boost::intrusive_ptr<ui::UI_Node> other = new ui::UI_SubView();
    // The message names a UI_SubView as its node although it is sent through the popup's own
    // control, so the adapter has to check the class of the node before it reads a row from it.
    ui::UI_ControlChangedMessage message(other.get());
    testing::internal::CaptureStderr();
    popup.GetControl()->SendControlMessage(&message);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("qirmirtkiv: ", 0), 0u);
    EXPECT_EQ(calls, 0);
}

class PopupWindowAdapter : public AdapterTest {
protected:
    PopupWindowAdapter() {
        WritePng("dot.png", 16, 16);
        WritePng("wide.png", 24, 8);
        // The last argument puts the file beside the resource folder. "../secret.png" therefore
        // names a picture that exists, and a width of 0 for it means that the name was refused,
        // not that the file was absent.
        WritePng("secret.png", 12, 12, false);
    }
    UI_KivPopupWindowAdapter& Button(dictionary_t p) { return Make<UI_KivPopupWindowAdapter>(p); }
    void WriteScript(const std::string& name, const std::string& text) {
        std::ofstream(resources() / name) << text;
    }
};

TEST_F(PopupWindowAdapter, TheBorderAndTheArrowFollowTheParameters) {
    const any_regular_t yes(true), no(false);
    // show_border has three outcomes because a missing key is not the same as false: absent sets
    // neither flag, true sets always, false sets never. With false the divider goes too, while the
    // arrow stays unless show_popup_indicator is also false.
    const struct {
        const char* name;
        dictionary_t parameters;
        bool always, never, divider, arrow;
    } cases[] = {
        {"neither given", {}, false, false, true, true},
        {"a border", {{name_t("show_border"), yes}}, true, false, true, true},
        {"no border", {{name_t("show_border"), no}}, false, true, false, true},
        {"no border and no indicator: the indicator comes last",
         {{name_t("show_border"), no}, {name_t("show_popup_indicator"), no}},
         false,
         true,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& control = *Button(c.parameters).GetControl();
        EXPECT_EQ(control.ShouldDisplayBorderAlways(), c.always);
        EXPECT_EQ(control.ShouldDisplayBorderNever(), c.never);
        EXPECT_EQ(control.GetDrawDivider(), c.divider);
        EXPECT_EQ(control.ShouldDrawPopupArrow(), c.arrow);
    }
}

TEST_F(PopupWindowAdapter, WithoutAReadableSourceThePopupIsAnEmptySquare) {
    const char* sources[] = {nullptr, "", "missing.kiv", "../elsewhere.kiv"};
    // The outer view is counted as well. Making it before the loop keeps it out of the comparison,
    // which takes the count before and after each button.
    Holder();
    for (const char* source : sources) {
        SCOPED_TRACE(source ? source : "none");
        dictionary_t p;
        if (source) p[name_t("kiv_source")] = any_regular_t(source);
        const std::size_t views = UI_KivManager::Instance().GetViewCount();
        auto& button = Button(p);
        ASSERT_TRUE(button.GetControl()->GetContent());
        EXPECT_EQ(button.GetControl()->GetContent()->UI_GetLocalRectF(false),
                  (ui::RectT<float>{0, 0, 40, 40}));
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), views) << "no nested view";
    }
}

TEST_F(PopupWindowAdapter, TheSourceMakesANestedViewThatGoesWithTheOuterOne) {
    WriteScript("pop.kiv", "layout pop { view column(width: 30, height: 20); }");
    Holder();
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 1u);
    Button({{name_t("kiv_source"), any_regular_t("pop.kiv")}});
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 2u) << "the nested view, from the resource folder";
    // The count drops from 2 to 0 in this one call. The manager is a single instance for the whole
    // program, so a nested view left behind would outlast its outer view there.
    UI_KivManager::Instance().ReleaseKivResources(u"v");
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u) << "released with the outer view's clean-ups";
}

TEST_F(PopupWindowAdapter, TheHostsResourceProviderSuppliesTheSource) {
    Holder();
    std::vector<std::string> asked;
    // No file named "from host" is written, so the script can only come from this provider. It
    // returns the bytes of the text without a terminating zero, and it must be asked exactly once.
    token->resource_provider = [&](name_t name) {
        asked.push_back(name.c_str());
        const std::string text = "layout pop { view column(); }";
        return tolvu::vector<unsigned char>(text.begin(), text.end());
    };
    Button({{name_t("kiv_source"), any_regular_t("from host")}});
    EXPECT_EQ(asked, std::vector<std::string>{"from host"});
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 2u);
}

TEST_F(PopupWindowAdapter, AParseErrorOfTheSourcePasses) {
    WriteScript("bad.kiv", "layout pop { view column(");
    // The script breaks off inside a parameter list. A source that is found but cannot be parsed
    // raises while the adapter is made, unlike a missing one, which gives the empty square.
    EXPECT_THROW(Button({{name_t("kiv_source"), any_regular_t("bad.kiv")}}), std::runtime_error);
}

TEST_F(PopupWindowAdapter, TheCellsValueIsTheButtonsImageSet) {
    auto& button = Button({});
    const auto picture = [&] { return button.GetControl()->GetImageRect(); };
    const struct {
        const char* name;
        any_regular_t value;
        std::int32_t width;
    } cases[] = {
        {"a string", any_regular_t("dot.png"), 16},
        {"a name, by its text", any_regular_t(name_t("wide.png")), 24},
        {"a set", any_regular_t(dictionary_t{{name_t("normal"), any_regular_t("wide.png")}}), 24},
        {"a name from a cell stays inside the folder", any_regular_t("../secret.png"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        button.display(c.value);
        EXPECT_EQ(picture().width, c.width);
    }
    button.display(any_regular_t("dot.png"));
    EXPECT_EQ(tolvu::get_value(button.GetImageSet(), name_t("down_rollover")), any_regular_t("dot.png"))
        << "completed from normal";
    // A number is neither a string, a name nor a dictionary. The old set is cleared before the
    // value is converted, so after the error the button has no image names, not those of dot.png.
    EXPECT_THROW(button.display(any_regular_t(4.0)), tolvu::bad_cast);
    EXPECT_TRUE(button.GetImageSet().empty()) << "emptied before the error";
    tolvu::extents_t extents;
    // dot.png was also the last value shown without an error, but the failed 4.0 came between, so
    // it has to be taken as new. The height is the picture's 16 + 6 = 22.
    button.display(any_regular_t("dot.png"));
    button.measure(extents);
    EXPECT_EQ(extents.horizontal.length, 46) << "16 + 20 with the divider + 10";
    EXPECT_EQ(extents.vertical.length, 22);
}

} // namespace
