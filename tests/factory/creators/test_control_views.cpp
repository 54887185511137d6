// The list, bar, colour and dial views built from Kiv text through the real widget factory and
// bound to Mirt cells, a user's changes reaching the cells and cells reaching the controls; the
// swatch enabled from its cell's invariants; and embedded layout scripts.

#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "adapters/UI_QIRClientWidgetKivAdapter.hpp"
#include "controls/UI_AngleAltitudePicker.hpp"
#include "controls/UI_PopupWindow.hpp"
#include "factory/creators/kiv_views_fixture.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UI_ColorRamp.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_ListBox.hpp"
#include "qirui/UI_ProgressBar.hpp"
#include "qirui/UI_ScrollBar.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_Swatch.hpp"

namespace {

using namespace kiv_views_test;

// Exercises both directions of a binding: a test builds a sheet and a layout, fetches the control
// by its identifier and checks what it shows from the cell, then acts as the user or writes the
// cell and reads the other side. Tests that prepare their own sheet pass it to Build or straight
// to the front's parser. Builds that fail through the front are also checked for views left in the
// manager singleton, which the tests share. The swatch's colour chooser is static too, so the
// destructor clears it.
class ControlViews : public KivViews {
protected:
    // Clearing here and not in a test body makes it happen even when a failed ASSERT_TRUE returns
    // early, so no later swatch runs this test's lambda.
    ~ControlViews() override { ui::UI_Swatch::SetColorChooser({}); }
};

TEST_F(ControlViews, AListSendsTheChosenRowsValueAndShowsTheCells) {
    Build("sheet s { interface: unit: @cm; }", R"(layout l { view dialog() {
        list(identifier: 'l', bind: @unit,
             items: [{name: 'Pixels', value: @px}, {name: 'Centimetres', value: @cm}, {name: 'Points', value: @pt}]);
    } })");
    auto* list = Control<ui::UI_ListBox>("l");
    ASSERT_TRUE(list);
    // Rows count from zero: the cell starts at @cm, the second item, so the selected set is {1}.
    EXPECT_EQ(list->GetSelectedItems(), (std::set<std::uint32_t>{1})) << "shown from the cell";
    // The row's rectangle is taken in the list's coordinates, so a press 2 in from its top-left
    // corner lands on row 0, whose value is @px.
    const ui::RectT<float> first = list->GetItem(0)->UI_GetLocalRectF(true);
    user.ClickAt(list, {first.x + 2, first.y + 2});
    EXPECT_EQ(Cell("unit"), any_regular_t(name_t("px")));
    // The other direction: @pt is the third item, and comparing the whole set also shows that the
    // row chosen by the click was dropped.
    Set("unit", any_regular_t(name_t("pt")));
    EXPECT_EQ(list->GetSelectedItems(), (std::set<std::uint32_t>{2}));
}

TEST_F(ControlViews, AProgressBarShowsItsCellWithinItsRangeCell) {
    Build("sheet s { interface: done: 50; range: {min_value: 0, max_value: 200}; }",
          R"(layout l { view dialog() {
        progress_bar(identifier: 'p', bind: @done, min_max_filter: @range);
    } })");
    auto* bar = Control<ui::UI_ProgressBar>("p");
    ASSERT_TRUE(bar);
    // The bar counts from the range's minimum: 50 - 0 is the progress and 200 - 0 the total.
    EXPECT_EQ(bar->GetProgress(), 50u);
    EXPECT_EQ(bar->GetTotal(), 200u);
    // A minimum other than zero tells an offset from a plain copy: with 40 to 60, a cell of 55
    // gives 55 - 40 = 15 out of 60 - 40 = 20. It also shows that the range cell is followed after
    // the build, not read once.
    Set("range", any_regular_t(dictionary_t{{name_t("min_value"), any_regular_t(40.0)},
                                            {name_t("max_value"), any_regular_t(60.0)}}));
    Set("done", any_regular_t(55.0));
    EXPECT_EQ(bar->GetProgress(), 15u);
    EXPECT_EQ(bar->GetTotal(), 20u);
}

TEST_F(ControlViews, AScrollBarExchangesItsValuePairWithTheCell) {
    // The cell holds a C++ pair of floats, so it is added to the sheet from code and Build gets no
    // sheet text.
    auto given = std::make_shared<tolvu::sheet_t>();
    given->add_interface(name_t("window"), any_regular_t(std::pair<float, float>{10, 20}));
    Build(nullptr, R"(layout l { view dialog() {
        qir_scroll_bar(identifier: 's', bind: @window, minLength: 132, minThickness: 16);
    } })",
          given);
    auto* bar = Control<ui::UI_ScrollBar>("s");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetValue(), (std::pair<float, float>{10, 20}));
    const ui::RectT<float> r = bar->UI_GetLocalRectF(false);
    // A press 2 in from the right end, at half the height, moves both numbers up by one, from {10,
    // 20} to {11, 21}, so their distance of 10 is kept.
    user.ClickAt(bar, {r.width - 2, r.height / 2});
    EXPECT_EQ(Cell("window"), any_regular_t(std::pair<float, float>{11, 21}));
}

TEST_F(ControlViews, ASwatchIsEnabledWhileItsCellsInvariantsHold) {
    Build(R"(sheet s {
interface:
    colour: {r: 1, g: 0, b: 0};
invariant:
    bright <== colour.r > 0.5;
})",
          R"(layout l { view dialog() { swatch(identifier: 'w', bind: @colour); } })");
    auto* swatch = Control<ui::UI_Swatch>("w");
    ASSERT_TRUE(swatch);
    // The cell's dictionary has no alpha entry; the swatch shows such a colour with alpha 1.
    EXPECT_EQ(swatch->GetColorRGBA(), (qirui::pennet::ColorRGBA{1, 0, 0, 1}));
    EXPECT_TRUE(swatch->UI_IsEnabled());
    // Takes the place of the user's choice: the new colour is written through the reference, and
    // true reports that one was chosen.
    ui::UI_Swatch::SetColorChooser([](qirui::pennet::ColorRGBA& c) {
        c = {0.25f, 0.5f, 0, 1};
        return true;
    });
    // The click runs the chooser and sends its colour to the cell. The red part falls from 1 to
    // 0.25, so colour.r > 0.5 turns false and the swatch is disabled by its own change.
    user.Click(swatch);
    const dictionary_t colour = Cell("colour").cast<dictionary_t>();
    // 0.25 has an exact binary form, so the float from the chooser equals the double here without
    // a tolerance.
    EXPECT_EQ(tolvu::get_value(colour, name_t("r")), any_regular_t(0.25));
    EXPECT_FALSE(swatch->UI_IsEnabled()) << "the invariant fails now";
}

TEST_F(ControlViews, ASwatchWithoutBindIsNeverDisabledByTheSheet) {
    // The invariant is false from the start, as x.r is 0. The swatch names the cell through
    // bind_view alone, so it still comes up enabled: the link from invariants to the enabled state
    // needs bind.
    Build("sheet s { interface: x: {r: 0, g: 0, b: 1}; invariant: never <== x.r > 0.5; }",
          R"(layout l { view dialog() { swatch(identifier: 'w', bind_view: @x); } })");
    EXPECT_TRUE(Control<ui::UI_Swatch>("w")->UI_IsEnabled());
}

TEST_F(ControlViews, ASwatchWhoseBindIsNoNameMonitorsTheEmptyName) {
    auto given = std::make_shared<tolvu::sheet_t>();
    given->recalculate();
    // Here bind is a quoted string, where the other swatch scripts write a name with @. The text
    // 'colour' is not taken as a cell's name, so the message below ends without it.
    std::istringstream layout("layout l { view dialog() { swatch(bind: 'colour'); } }");
    try {
        front.ParseKivScript(layout, given, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("Attempt to monitor nonexistent cell: "));
    }
    // A build that throws must take its half-made view out of the manager again.
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

TEST_F(ControlViews, ADialsAngleAndAltitudeReachTheirCells) {
    Build("sheet s { interface: angle: 0; height: 0; }", R"(layout l { view dialog() {
        angle_altitude_picker(identifier: 'd', bind: @angle, bind_altitude: @height, diameter: 7);
    } })");
    auto* dial = Control<controls::UI_AngleAltitudePicker>("d");
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->UI_GetLocalRectF(false).width, 42) << "7 digits of 6 pixels";
    // W = 41: the centre at 20.5, so a press at (20, 10) is straight above, 10 out of R - 1 = 16.9375.
    user.ClickAt(dial, {20, 10});
    // The press is straight above the centre, which is 90 degrees with angles counted from the
    // right-hand side.
    EXPECT_DOUBLE_EQ(Cell("angle").cast<double>(), 90);
    // The altitude is 90 at the centre and falls evenly to 0 at the radius 16.9375: 1 - 10 /
    // 16.9375 is about 0.4096, which gives about 36.86 degrees. The tolerance leaves room for
    // float arithmetic in the dial.
    EXPECT_NEAR(Cell("height").cast<double>(), (1 - 10 / 16.9375) * 90, 1e-4);
    // A negative angle from the cell is kept as it is and not turned into 315.
    Set("angle", any_regular_t(-45.0));
    EXPECT_EQ(dial->GetAngle(), -45);
}

TEST_F(ControlViews, AColourRampSendsItsValue) {
    Build("sheet s { interface: hue: 90; }", R"(layout l { view dialog() {
        color_ramp(identifier: 'r', bind: @hue, minLength: 109, format: {first: 0, last: 360});
    } })");
    auto* ramp = Control<ui::UI_ColorRamp>("r");
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->GetValue(), 90);
    // The page size is the span of the format, 360 - 0.
    EXPECT_EQ(ramp->GetPageSize(), 360);
    // The ramp is 109 long, so 54.5 is its middle and stands for half of the span, 180.
    user.ClickAt(ramp, {54.5f, 6});
    EXPECT_EQ(Cell("hue"), any_regular_t(180.0));
}

TEST_F(ControlViews, APopupWindowShowsItsNestedViewOverTheSameCellsAndGoesWithTheView) {
    // The unary plus turns the lambda into a plain function pointer, which works because it
    // captures nothing. It answers one resource name and gives no bytes for others.
    front.SetResourceProvider(+[](name_t name) {
        const std::string text = name == name_t("brush.kiv") ? R"(layout brush {
            view subview(width: 120, height: 40) { checkbox(name: 'Soft', bind: @soft, identifier: 'soft'); }
        })"
                                                             : "";
        return tolvu::vector<unsigned char>(text.begin(), text.end());
    });
    Build("sheet s { interface: soft: false; }", R"(layout l { view dialog() {
        popup_window(identifier: 'pw', kiv_source: 'brush.kiv', name: 'Brush');
    } })");
    auto* button = Control<controls::UI_PopupWindow>("pw");
    ASSERT_TRUE(button);
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 2u) << "the popup's view is a view of its own";
    ASSERT_TRUE(button->GetContent());
    // The width comes from the nested subview's own parameter in the resource text, so the
    // resource was really parsed.
    EXPECT_EQ(button->GetContent()->UI_GetLocalRectF(false).width, 120);
    // The checkbox belongs to the nested view, so it is searched for from the popup's content and
    // not asked of the outer view.
    auto* soft =
        dynamic_cast<ui::UI_Checkbox*>(ui::UserSimulator::FindNodeByID(button->GetContent().get(), "soft"));
    ASSERT_TRUE(soft);
    root->GetParentDialog()->UI_Show(true);
    user.Click(button);
    ASSERT_TRUE(button->IsOpen());
    user.Click(soft);
    EXPECT_EQ(Cell("soft"), any_regular_t(true)) << "the nested view binds to the outer view's cells";
    EXPECT_FALSE(button->IsOpen()) << "a change inside the popup closes it";
    // The view is released within the test so that the count can be checked: both views, the outer
    // and the popup's, must go with this one call. The pointer is then cleared because the fixture
    // still holds it as a member after the delete.
    UI_Kiv::Release(root);
    delete root;
    root = nullptr;
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

TEST_F(ControlViews, AClientAdapterWithoutARootLeavesTheViewRootless) {
    // A plain function, whose pointer the factory holds: GCC warns of the empty bytes of a lambda.
    front.SetClientWidgetAdpaterFactory(+[](const name_t& name, const dictionary_t& parameters,
                                            const WidgetNode& parent,
                                            const FactoryToken& token) -> UI_QIRClientWidgetKivAdapter* {
        // The adapter is made for host_widget alone. For the nested checkbox this returns null,
        // and the checkbox is still built, as the lookup by identifier shows.
        return name == name_t("host_widget") ? new UI_QIRClientWidgetKivAdapter(parameters, parent, token)
                                             : nullptr;
    });
    auto given = std::make_shared<tolvu::sheet_t>();
    given->recalculate();
    std::istringstream layout("layout l { view host_widget() { checkbox(name: 'In', identifier: 'in'); } }");
    EXPECT_EQ(front.ParseKivScript(layout, given, nullptr), nullptr) << "no root, and none dereferenced";
    EXPECT_TRUE(front.GetUINodePtr("in"));
    // With no root to pass to UI_Kiv::Release, the view is released through the identifier of its
    // front.
    UI_KivManager::Instance().ReleaseKivResources(front.GetIdentifier());
}

// Embedded layout scripts ------------------------------------------------------------------------

TEST_F(ControlViews, AnEmbeddedLayoutJoinsTheViewAfterTheViewsBeforeIt) {
    // The front's layouts map an identifier to the text that a qir_layout_script of that
    // identifier embeds. The names @a and @b in it are cells of the outer sheet.
    front.layouts["pair"] = R"(layout inner { view column(horizontal: align_fill) {
        checkbox(name: 'A', bind: @a, identifier: 'a');
        checkbox(name: 'B', bind: @b, identifier: 'b');
    } })";
    Build("sheet s { interface: a: true; b: false; }", R"(layout l { view dialog() {
        static_text(name: 'Before', identifier: 't');
        qir_layout_script(identifier: 'pair');
    } })");
    auto* a = Control<ui::UI_Checkbox>("a");
    auto* b = Control<ui::UI_Checkbox>("b");
    auto* text = Control<ui::UI_StaticText>("t");
    ASSERT_TRUE(a && b && text);
    EXPECT_EQ(a->GetValue(), ui::kCheckboxValueChecked) << "bound to the same sheet";
    EXPECT_EQ(a->UI_GetParentNode(), text->UI_GetParentNode()) << "inside the dialog";
    EXPECT_GT(a->UI_GetLocalRectF(true).x, text->UI_GetLocalRectF(true).x) << "laid out after the text";
    // The embedded column stacks its checkboxes, so b lies below a although the column as a whole
    // stands beside the text.
    EXPECT_GT(b->UI_GetLocalRectF(true).y, a->UI_GetLocalRectF(true).y);
    user.Click(b);
    EXPECT_EQ(Cell("b"), any_regular_t(true));
}

TEST_F(ControlViews, AnEmbeddedLayoutsCellsReadTheLayoutCellsBeforeThem) {
    // The inner cell wide reads width, a constant of the outer layout: 3 * 2 = 6.
    front.layouts["scaled"] = R"(layout inner {
        interface: wide: width * 2;
        view static_text(name: 'Inner', characters: wide, identifier: 'inner');
    })";
    Build("sheet s { }", R"(layout l {
        constant: width: 3;
        view dialog() { qir_layout_script(identifier: 'scaled'); }
    })");
    ASSERT_TRUE(Control<ui::UI_StaticText>("inner"));
    // The inner cell is looked up in the outer view's layout sheet, so an embedded layout adds its
    // cells there and needs no sheet of its own.
    tolvu::sheet_t& layout = *root->GetKivViewHolder().GetLayoutSheet();
    EXPECT_EQ(layout.lookup_variable(name_t("wide")), any_regular_t(6));
}

TEST_F(ControlViews, TwoEmbeddedLayoutsOfOneIdentifierMakeTwoSetsOfWidgets) {
    // The checkbox has no identifier, so the two copies can only be told by counting nodes.
    front.layouts["one"] = "layout inner { view checkbox(name: 'X', bind: @x); }";
    Build("sheet s { interface: x: true; }", R"(layout l { view dialog() {
        qir_layout_script(identifier: 'one');
        qir_layout_script(identifier: 'one');
    } })");
    std::size_t boxes = 0;
    ui::UI_Node* dialog_content = nullptr;
    // A std::function held by name and captured by reference lets the lambda call itself for the
    // children.
    std::function<void(ui::UI_Node*)> count = [&](ui::UI_Node* node) {
        if (dynamic_cast<ui::UI_Checkbox*>(node)) {
            ++boxes;
            dialog_content = node->UI_GetParentNode();
        }
        for (const auto& child : node->GetChildren()) count(child.get());
    };
    count(root->GetRootNode().get());
    EXPECT_EQ(boxes, 2u);
    EXPECT_TRUE(dialog_content);
}

TEST_F(ControlViews, AnEmbeddedLayoutWithoutTextOrWithBadTextFailsTheView) {
    // The text breaks off inside the checkbox's arguments, so it is found but cannot be parsed.
    front.layouts["broken"] = "layout inner { view checkbox(name: ";
    // Each message is a fragment to search for; for the parse error it is just the word that
    // introduces the position.
    const struct {
        const char* identifier;
        const char* message;
    } cases[] = {
        {"missing", "qirmirtkiv: no layout text for the embedded layout script 'missing'"},
        {"broken", "Line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        // A new sheet for each case keeps a failed build from influencing the next one.
        auto given = std::make_shared<tolvu::sheet_t>();
        given->recalculate();
        std::istringstream layout(std::string("layout l { view dialog() { qir_layout_script(identifier: '") +
                                  c.identifier + "'); } }");
        try {
            front.ParseKivScript(layout, given, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
        }
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    }
}

TEST_F(ControlViews, WithoutAFrontsCallbacksAnEmbeddedLayoutHasNoText) {
    std::istringstream layout("layout l { view column() { qir_layout_script(identifier: 'x'); } }");
    try {
        // The manager is called directly with empty callbacks, so nothing can supply layout text.
        // The result is the same error as for an identifier that a front does not know, and not a
        // call through an empty function.
        UI_KivManager::Instance().CreateView(u"v", layout, nullptr, nullptr, &supplier, {}, {}, nullptr, u"",
                                             {}, {}, nullptr, nullptr, qircore::ImmutableString());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(),
                    testing::HasSubstr("qirmirtkiv: no layout text for the embedded layout script 'x'"));
    }
}

} // namespace
