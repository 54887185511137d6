// Dialogs built from Mirt and Kiv text through the real widget factory and run modally, with a
// scripted user acting from the modal loop's start hook.

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "adapters/standard/UI_KivCheckboxAdapter.hpp"
#include "adapters/standard/UI_KivSubViewAdapter.hpp"
#include "controls/UI_AngleAltitudePicker.hpp"
#include "controls/UI_ClickView.hpp"
#include "controls/UI_ColorManagedImage.hpp"
#include "controls/UI_ControlLink.hpp"
#include "controls/UI_CurvePlot.hpp"
#include "controls/UI_DisplayText.hpp"
#include "controls/UI_FlyoutMenu.hpp"
#include "controls/UI_FlyoutSubView.hpp"
#include "controls/UI_Histogram.hpp"
#include "controls/UI_ModeSwitcher.hpp"
#include "controls/UI_PicturePopupListBox.hpp"
#include "controls/UI_PlaceHolder.hpp"
#include "controls/UI_PopupWindow.hpp"
#include "controls/UI_Preview.hpp"
#include "controls/UI_ReferencePoint.hpp"
#include "controls/UI_RegexText.hpp"
#include "controls/UI_ToolStack.hpp"
#include "controls/UI_TpxStdEditNumber.hpp"
#include "factory/creators/ViewNameTable.hpp"
#include "hosting/ModalDialogRunner.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivDialog.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/ViewSheet.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_AnglePicker.hpp"
#include "qirui/UI_BrushShape.hpp"
#include "qirui/UI_ButtonBar.hpp"
#include "qirui/UI_ButtonGroup.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UI_ColorRamp.hpp"
#include "qirui/UI_ColorSwatchPair.hpp"
#include "qirui/UI_ComboSlider.hpp"
#include "qirui/UI_Composite.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_Divider.hpp"
#include "qirui/UI_FilePicker.hpp"
#include "qirui/UI_HotText.hpp"
#include "qirui/UI_ListBox.hpp"
#include "qirui/UI_MultiColumnTree.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_OutlineBox.hpp"
#include "qirui/UI_PinSelector.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_ProgressBar.hpp"
#include "qirui/UI_RadioButton.hpp"
#include "qirui/UI_ScrollBar.hpp"
#include "qirui/UI_Slider.hpp"
#include "qirui/UI_StaticImage.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_Swatch.hpp"
#include "qirui/UI_TabContainer.hpp"
#include "qirui/UI_TextCrawl.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "qirui/UI_Toggle.hpp"
#include "qirui/UI_ToggleButtons.hpp"
#include "qirui/UI_UnitNumberEdit.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/dictionary.hpp"

namespace {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Runs dialogs in two ways and then checks the table of view names. For the modal tests, Run
// passes the two texts below to handle_dialog; a callback fired as the modal loop starts clicks
// controls or sets cells and ends the dialog, and the returned dictionary shows what the cells
// held. Another test builds its view through a UI_Kiv front, so it can act on the sheet without a
// loop and must release the root itself. The table tests put one row after another into a small
// script, build it, and compare the kind of control or its size. The fixture's destructor checks
// that no view is left.
const char* const sheet_text = R"(sheet choices {
interface:
    constrain : true;
    unit : @pixels;
output:
    result <== { constrain: constrain, unit: unit };
})";

// Both radio buttons bind the same cell with different values: the one whose value equals the cell
// is shown checked, and a click writes that button's value. The identifiers are what the scripted
// user searches by.
const char* const layout_text = R"(layout choices {
    view dialog(name: "Choices") {
        checkbox(name: "Constrain proportions", bind: @constrain, identifier: "constrain");
        radiogroup() {
            radio_button(name: "Pixels", bind: @unit, value: @pixels, identifier: "pixels");
            radio_button(name: "Percent", bind: @unit, value: @percent, identifier: "percent");
        }
    }
})";

// Adds a modal run with fixed texts to the view manager fixture, and a leak check that applies to
// each test built on it.
class DialogEndToEnd : public manager_test::ViewManagerTest {
protected:
    // A derived destructor runs before that of its base, so views must be gone through the test's
    // own release or the end of the modal run, before the base fixture is torn down.
    ~DialogEndToEnd() override { EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u); }

    // Runs the dialog to its end and returns its result. The call does not come back while the
    // dialog is open, so the work on the controls has to be in the user callback, which also ends
    // the dialog. With a display option that shows nothing, the callback is never called.
    dialog_result_t Run(std::function<void(ui::OS_Dialog&)> user, display_options_t display = show_always,
                        const sheet_variable_lookup_t& sheetVariables = sheet_variable_lookup_t()) {
        ui::UserSimulator simulator;
        // The hook must be set before handle_dialog, which enters the loop. The simulator stays in
        // scope until that call returns.
        simulator.OnModalLoopStart(std::move(user));
        // Parsing uses up a stream, so each run makes new ones from the constant texts.
        std::istringstream layout(layout_text);
        std::istringstream sheet(sheet_text);
        return handle_dialog(dictionary_t(), dictionary_t(), dictionary_t(), display, layout, sheet, {}, u"",
                             &supplier, nullptr, {}, {}, {}, sheetVariables, {});
    }
};

TEST_F(DialogEndToEnd, AScriptedUserChangesCellsThroughTheControls) {
    // The callback returns nothing, as the ASSERT macros inside it require. A failed one leaves
    // only the callback, not the test around it.
    const dialog_result_t result = Run([](ui::OS_Dialog& dialog) {
        ui::UserSimulator user;
        auto* box = dynamic_cast<ui::UI_Checkbox*>(
            user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "constrain"));
        auto* percent = dynamic_cast<ui::UI_RadioButton*>(
            user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "percent"));
        ASSERT_TRUE(box);
        ASSERT_TRUE(percent);
        EXPECT_EQ(box->GetValue(), ui::kCheckboxValueChecked); // shown from the cell
        // The cell starts as true, so one click turns it false; the click on Percent then writes
        // @percent to unit.
        user.Click(box);
        user.Click(percent);
        dialog.EndDialog(ui::kDialogResultOk);
    });
    // The sheet's result cell gathers both inputs in one dictionary, so both clicks show in it
    // after the dialog has closed.
    EXPECT_EQ(tolvu::get_value(result.result, name_t("constrain")), any_regular_t(false));
    EXPECT_EQ(tolvu::get_value(result.result, name_t("unit")), any_regular_t(name_t("percent")));
}

TEST_F(DialogEndToEnd, SettingTheCellFromCodeMovesTheControlWithoutAnEcho) {
    // The dialog's sheet, as the host's variable lookup is asked with it.
    tolvu::sheet_t* sheet = nullptr;
    // Used to get hold of a sheet that handle_dialog makes itself: the lookup notes the sheet it
    // is asked with and answers from that same sheet, so evaluation goes on as usual. The pointer
    // is good only while the dialog runs.
    const sheet_variable_lookup_t lookup = [&sheet](name_t name, tolvu::sheet_t* asked) {
        sheet = asked;
        return asked->lookup_variable(name);
    };
    const dialog_result_t result = Run(
        [&sheet](ui::OS_Dialog& dialog) {
            ui::UserSimulator user;
            auto* box = dynamic_cast<ui::UI_Checkbox*>(
                user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "constrain"));
            auto* pixels = dynamic_cast<ui::UI_RadioButton*>(
                user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "pixels"));
            auto* percent = dynamic_cast<ui::UI_RadioButton*>(
                user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "percent"));
            // Checks the sheet too, since it stays null unless the lookup was called before the
            // user's turn.
            ASSERT_TRUE(box && pixels && percent && sheet);
            EXPECT_EQ(pixels->GetValue(), ui::kRadioValueChecked);
            int notifications = 0;
            // One handler is given to all three controls, so a message from any of them raises the
            // same counter. It is attached before the cells are set, or an early echo would be
            // missed.
            const ui::UI_MessageHandler count(new ui::UI_MessageFunction(
                [&notifications](ui::MessageT<ui::UI_Node>*) { ++notifications; }));
            // The casts give the list a single element type; three different pointer types could
            // not be deduced as one.
            for (ui::UI_ControlView* control :
                 {static_cast<ui::UI_ControlView*>(box), static_cast<ui::UI_ControlView*>(pixels),
                  static_cast<ui::UI_ControlView*>(percent)})
                control->NotifyWhenChanged(count);

            // Both inputs are set first and one recalculate follows, which brings the new values
            // to the controls.
            sheet->set_input_cell(name_t("constrain"), any_regular_t(false));
            sheet->set_input_cell(name_t("unit"), any_regular_t(name_t("percent")));
            sheet->recalculate();
            EXPECT_EQ(box->GetValue(), ui::kCheckboxValueUnchecked);
            // No code touches the radio buttons themselves: unit no longer equals @pixels, so one
            // goes off, and it now equals @percent, so the other comes on.
            EXPECT_EQ(pixels->GetValue(), ui::kRadioValueUnchecked);
            EXPECT_EQ(percent->GetValue(), ui::kRadioValueChecked);
            EXPECT_EQ(notifications, 0) << "a control set from code tells nobody, so nothing echoes";
            dialog.EndDialog(ui::kDialogResultOk);
        },
        show_always, lookup);
    // The cells hold what code set: no control sent its own value back.
    EXPECT_EQ(tolvu::get_value(result.result, name_t("constrain")), any_regular_t(false));
    EXPECT_EQ(tolvu::get_value(result.result, name_t("unit")), any_regular_t(name_t("percent")));
}

TEST_F(DialogEndToEnd, DisplayOptionsDecideWhetherTheDialogShows) {
    bool shown = false;
    const dialog_result_t result = Run(
        [&](ui::OS_Dialog& dialog) {
            shown = true;
            dialog.EndDialog(ui::kDialogResultOk);
        },
        show_if_invalid);
    // The sheet has no invariant that could fail, so under show_if_invalid there is no reason to
    // show the dialog. The result is still computed from the initial cells, which is why unit is
    // @pixels, and the layout state is empty.
    EXPECT_FALSE(shown);
    EXPECT_TRUE(result.layout_state.empty());
    EXPECT_EQ(tolvu::get_value(result.result, name_t("unit")), any_regular_t(name_t("pixels")));
    // A display option made by a cast from 7 shows no dialog either. The flag is still false from
    // the first run, so this check covers the second run alone.
    Run([&](ui::OS_Dialog&) { shown = true; }, static_cast<display_options_t>(7));
    EXPECT_FALSE(shown);
}

} // namespace

namespace {

// A view made through the front (no modal loop), so a test can act on the sheet from code too.
TEST_F(DialogEndToEnd, AClickReachesTheSheetAndItsDependentViewsAndCodeReachesTheControl) {
    auto sheet = std::make_shared<tolvu::sheet_t>();
    // Names in expressions are answered from the sheet's own cells. The lambda holds a raw pointer
    // because a shared_ptr kept inside the sheet's own machine would be a cycle, and the sheet
    // would never be freed.
    sheet->machine.set_variable_lookup([s = sheet.get()](name_t n) { return s->lookup_variable(n); });
    UI_Kiv front(&supplier, static_cast<ui::UI_Node*>(nullptr));
    std::istringstream mirt(R"(sheet s {
interface:
    constrain : true;
output:
    note <== constrain ? "kept" : "free";
})");
    front.ParseMirtScript(mirt, sheet, "s.mrt");
    // Computes note from constrain before the layout is parsed, so the view binds to cells that
    // already have their values.
    sheet->recalculate();
    std::istringstream kiv(R"(layout l {
    view dialog(name: "D") {
        checkbox(name: "Constrain", bind: @constrain, identifier: "box");
        display_text(bind: @note, characters: 8, identifier: "note");
    }
})");
    UI_QIRKivRoot* root = front.ParseKivScript(kiv, sheet, nullptr);
    ASSERT_TRUE(root);
    auto* box = dynamic_cast<ui::UI_Checkbox*>(front.GetUINodePtr("box").get());
    ASSERT_TRUE(box);
    int notifications = 0;
    // Attached after the build, so setting the initial value is not counted and the first message
    // can only come from a later change.
    box->NotifyWhenChanged(ui::UI_MessageHandler(
        new ui::UI_MessageFunction([&](ui::MessageT<ui::UI_Node>*) { ++notifications; })));
    // Reads the cell anew at each call, so the same helper serves before and after a change.
    auto note_text = [&] {
        tolvu::any_regular_t v = sheet->lookup_variable(name_t("note"));
        return std::string(v.cast<tolvu::string_t>().c_str());
    };

    ui::UserSimulator user;
    root->GetRootNode()->UI_SetLocalRectF({0, 0, 300, 200});
    user.Click(box);
    // One click goes all the way through: constrain turns false, the output that depends on it
    // switches from "kept" to "free", and the handler hears of it once.
    EXPECT_EQ(sheet->lookup_variable(name_t("constrain")), any_regular_t(false));
    EXPECT_EQ(note_text(), "free");
    EXPECT_EQ(notifications, 1);

    // From code: the control follows, and nobody is told.
    sheet->set_input_cell(name_t("constrain"), any_regular_t(true));
    sheet->recalculate();
    // The recalculation moves the checkbox back, but the counter stays at 1: a change by the user
    // is announced and a change by the sheet is not, so a value cannot circle between cell and
    // control.
    EXPECT_EQ(box->GetValue(), ui::kCheckboxValueChecked);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(note_text(), "kept");

    // Release takes the root as its argument, so it has to come before the delete. Without it the
    // view would still be counted when the fixture's destructor runs.
    UI_Kiv::Release(root);
    delete root;
}

} // namespace

namespace {

// One case of the table: what to write into the script and what kind of control must come of it.
struct view_row_t {
    // May appear in several rows, when different parameters make the same name give different
    // controls.
    const char* view;
    // Written after the identifier, separated by a comma. An empty string means no further
    // parameters; null is not allowed, because the first character is read to tell the two apart.
    const char* parameters;
    // Must match a text returned by kind_of to the letter. "nothing" is also tested for by itself,
    // to count layout items or to leave a row out.
    const char* control;
};

// Every name of the table of view names, in the table's order (variants of a name follow it), with
// the parameters of a minimal script and its control: the one registered under "w", else (a view
// that registers none) the last node the view added to the dialog; "nothing" for the layout-only
// views, which make a layout item and no control.
const view_row_t view_rows[] = {
    {"angle_altitude_picker", "", "angle-altitude picker"},
    {"edit_number", "", "standard edit number"},
    {"brush_shape", "bind_roundness: @round", "brush shape"},
    {"brush_shape_preview", "", "brush shape preview"},
    {"button_view", "", "click view"},
    {"button", "name: 'OK'", "button"},
    {"checkbox", "", "checkbox"},
    {"color_ramp", "", "colour ramp"},
    {"column", "", "nothing"},
    {"combobox", "items: [{name: 'One', value: '1'}]", "combo box"},
    {"controllink", "count: 2", "control link"},
    {"curveplot", "", "curve plot"},
    {"dialog", "", "dialog content"},
    {"reveal", "name: 'More'", "disclosure triangle"},
    {"display_number", "", "display text"},
    {"display_text", "", "display text"},
    {"separator", "", "divider"},
    {"file_picker", "", "file picker"},
    {"flyout_subview", "", "flyout sub-view"},
    {"flyout_menu", "", "flyout menu"},
    {"swatch_pair", "", "swatch pair"},
    {"group", "name: 'Options'", "outline box"},
    {"radiogroup", "", "radio group"},
    {"buttongroup", "", "button group"},
    {"guide_consumer", "", "nothing"},
    {"histogram", "", "histogram"},
    {"inline_edit_text", "", "hot text"},
    {"inline_edit_text", "supports_inline_editing: true", "hot-text edit"},
    {"link_button", "name: 'More'", "button"},
    {"inline_edit_number", "", "hot-text number"},
    // The host's layout of this identifier: a checkbox of its own identifier.
    {"qir_layout_script", "", "checkbox"},
    {"link", "", "link button"},
    {"list", "", "list"},
    {"qir_lock_button", "", "lock button"},
    {"mode_switcher", "items: [{name: 'A', value: @a}]", "mode switcher"},
    {"qir_edit_number", "", "number edit"},
    {"optional", "", "tab view"},
    {"overlay", "", "nothing"},
    {"placeholder", "", "place holder"},
    {"popup_window", "", "popup window"},
    {"popup", "items: [{name: 'One', value: 1}]", "popup"},
    {"popup", "items: [{name: 'One', value: 1, image: 'one'}]", "picture popup list box"},
    {"preset", "name: 'sharpen'", "composite"},
    {"preview", "", "preview"},
    {"progress_bar", "", "progress bar"},
    {"radio_button", "", "radio button"},
    {"ref_point", "", "reference point"},
    {"row", "", "nothing"},
    {"qir_scroll_bar", "", "scroll bar"},
    {"spin_button", "", "scroll bar"},
    {"sequence_list", "", "list"},
    {"slider", "", "slider"},
    {"combo_slider", "", "combo slider"},
    {"combo_slider", "slider_type: 1", "colour-ramp combo slider"},
    {"image", "", "image"},
    {"static_text", "name: 'Text'", "static text"},
    {"subview", "", "sub-view"},
    {"subview_root", "", "sub-view"},
    {"swatch", "", "swatch"},
    {"tab_group", "items: [{name: 'A', value: 1}]", "tab container"},
    {"panel", "", "tab view"},
    {"qir_text_crawl", "", "text crawl"},
    {"edit_text", "", "text edit"},
    {"edit_text", "clear_control: true", "clear-button text edit"},
    {"edit_text", "match: '[a-z]*'", "regex text"},
    {"toggle_button", "name: 'Bold'", "button"},
    {"tool_stack", "", "tool stack"},
    {"unit_edit_number", "", "unit number edit"},
    {"angle_picker", "", "angle picker"},
    {"pin_selector", "", "pin selector"},
    {"multicolumn_tree", "", "multi-column tree"},
    {"list_box", "", "multi-column tree"},
    {"list_control", "", "multi-column tree"},
    {"sft_tree", "", "multi-column tree"},
    {"button_bar", "items: [{name: 'One', value: 1}]", "button bar"},
    {"toggler", "on_text: 'On', off_text: 'Off'", "toggle"},
};

// The names of the table, each with a creator: every name the table lists and no other, compared by
// text.
TEST_F(DialogEndToEnd, TheViewNamesOfTheTableAreAllListed) {
    // The set folds the variants: edit_text has three rows, and inline_edit_text, popup and
    // combo_slider have two each, so 76 rows give 71 names. A string_view compares the characters,
    // where a set of plain pointers would compare addresses.
    std::set<std::string_view> names;
    for (const view_row_t& row : view_rows) names.insert(row.view);
    EXPECT_EQ(names.size(), 71u);
    // Equal counts catch a name that was added to the creators but not here. The loop below
    // catches the reverse, a listed name without a creator.
    EXPECT_EQ(ViewNameRowCount(), names.size());
    for (const view_row_t& row : view_rows) EXPECT_TRUE(HasViewNameCreator(name_t(row.view))) << row.view;
    EXPECT_TRUE(HasViewNameCreator(name_t("checkbox")));
    // Names are case-sensitive.
    EXPECT_FALSE(HasViewNameCreator(name_t("Checkbox")));
}

// A front whose host has one layout, "w": a checkbox under the same identifier.
class EmbeddingFront : public UI_Kiv {
public:
    explicit EmbeddingFront(const qirui::pennet::SupplierInterface* supplier)
        : UI_Kiv(supplier, static_cast<ui::UI_Node*>(nullptr)) {}
    // Asked with the identifier of a qir_layout_script. The scripts of the table use 'w'
    // throughout, so that row gets this text, and the checkbox inside registers under 'w' as well,
    // where Control looks first. For another identifier the empty string means that there is no
    // layout.
    std::string GetLayoutStream(const qircore::UString& identifier) override {
        return identifier == u"w" ? "layout embedded { view checkbox(identifier: 'w'); }" : std::string();
    }
};

/// The dialog of one row's script, made through a front with the given drawing supplier.
struct row_view_t {
    // Builds the view at once. The members have their initial values before this body runs, so the
    // sheet and the front are ready for it.
    explicit row_view_t(const view_row_t& row, const qirui::pennet::SupplierInterface* supplier)
        : front(supplier) {
        // For the button row this gives: layout l { view dialog() { button(identifier: 'w', name:
        // 'OK'); } }. The comma is added only when there are parameters, so a row without them
        // gives button_view(identifier: 'w').
        std::istringstream kiv(std::string("layout l { view dialog() { ") + row.view + "(identifier: 'w'" +
                               (*row.parameters ? std::string(", ") + row.parameters : std::string()) +
                               "); } }");
        // A brush shape's roundness is a cell of the model sheet.
        sheet->add_interface(name_t("round"), any_regular_t(50.0));
        // The added cell is settled before the parse, as brush_shape binds to it while the view is
        // being built.
        sheet->recalculate();
        root = front.ParseKivScript(kiv, sheet, nullptr);
    }
    // The body of a destructor runs before the members are destroyed, so the view is released
    // while its front and its sheet still exist.
    ~row_view_t() {
        UI_Kiv::Release(root);
        delete root;
    }
    /// The control registered under "w", else (for a view that registers none) the last node the
    /// view added to the dialog.
    ui::UI_Node* Control() {
        // Registration is tried first because it names the control exactly, wherever it sits in
        // the tree. The pointer returned is not owned by the caller and is good only while this
        // object lives.
        if (ui::UI_Node* registered = front.GetUINodePtr("w").get()) return registered;
        // The control sits in the dialog's content node and not directly under the root. The cast
        // to a reference throws if the root is not a UI_KivDialog, which makes the test fail
        // instead of reading a wrong object.
        const boost::intrusive_ptr<ui::UI_Node> content =
            dynamic_cast<UI_KivDialog&>(*root->GetRootNode()).GetContentNode();
        // Null when the content has no children, as with a view that is pure layout; kind_of turns
        // that into "nothing".
        return content->GetChildCount() ? content->GetChild(content->GetChildCount() - 1).get() : nullptr;
    }

    // Declared before the front, so it is destroyed after it.
    std::shared_ptr<tolvu::sheet_t> sheet = std::make_shared<tolvu::sheet_t>();
    EmbeddingFront front;
    // A plain pointer: the destructor above releases and deletes it.
    UI_QIRKivRoot* root = nullptr;
};

// Every view name of the table makes its kind of control from a minimal script; the layout-only
// views make a layout item and no control.
TEST_F(DialogEndToEnd, EachViewNameOfTheTableMakesItsControl) {
    // Names the first class in the list that fits. A dynamic_cast also succeeds for classes
    // derived from the one asked for, so a special class has to be tested before its base, and a
    // new line must be placed with that in mind. A null node fails each cast and falls through to
    // "nothing".
    auto kind_of = [](ui::UI_Node* node) -> std::string {
        // The library's controls first: some derive from the toolkit's buttons.
        if (dynamic_cast<controls::UI_Histogram*>(node)) return "histogram";
        if (dynamic_cast<controls::UI_ToolStack*>(node)) return "tool stack";
        if (dynamic_cast<controls::UI_CurvePlot*>(node)) return "curve plot";
        if (dynamic_cast<controls::UI_ModeSwitcher*>(node)) return "mode switcher";
        if (dynamic_cast<controls::UI_Preview*>(node)) return "preview";
        if (dynamic_cast<controls::UI_FlyoutSubView*>(node)) return "flyout sub-view";
        if (dynamic_cast<controls::UI_FlyoutMenu*>(node)) return "flyout menu";
        if (dynamic_cast<controls::UI_ReferencePoint*>(node)) return "reference point";
        if (dynamic_cast<ui::UI_FilePicker*>(node)) return "file picker";
        if (dynamic_cast<ui::UI_BrushShape*>(node)) return "brush shape";
        if (dynamic_cast<ui::UI_BrushShapePreview*>(node)) return "brush shape preview";
        if (dynamic_cast<ui::UI_ColorSwatchPair*>(node)) return "swatch pair";
        if (dynamic_cast<ui::UI_MultiColumnTree*>(node)) return "multi-column tree";
        if (dynamic_cast<controls::UI_PlaceHolder*>(node)) return "place holder";
        // A combo box is a popup that can be edited, so the class alone does not tell. It is
        // tested ahead of the plain popup further down, which would take it too.
        if (auto* popup = dynamic_cast<ui::UI_Popup*>(node); popup && popup->IsEditable()) return "combo box";
        if (dynamic_cast<ui::UI_Toggle*>(node)) return "toggle";
        if (dynamic_cast<ui::UI_ButtonBar*>(node)) return "button bar";
        if (dynamic_cast<ui::UI_PinSelector*>(node)) return "pin selector";
        if (dynamic_cast<ui::UI_AnglePicker*>(node)) return "angle picker";
        if (dynamic_cast<ui::UI_Checkbox*>(node)) return "checkbox";
        if (dynamic_cast<ui::UI_RadioButton*>(node)) return "radio button";
        if (dynamic_cast<ui::UI_RadioGroup*>(node)) return "radio group";
        if (dynamic_cast<ui::UI_ButtonGroup*>(node)) return "button group";
        if (dynamic_cast<controls::UI_DisplayText*>(node)) return "display text";
        if (dynamic_cast<ui::UI_StaticText*>(node)) return "static text";
        if (dynamic_cast<ui::UI_TextCrawl*>(node)) return "text crawl";
        // Two classes can serve the image view, and either one is accepted.
        if (dynamic_cast<controls::UI_ColorManagedImage*>(node) || dynamic_cast<ui::UI_StaticImage*>(node))
            return "image";
        if (dynamic_cast<controls::UI_ControlLink*>(node)) return "control link";
        if (dynamic_cast<controls::UI_ClickView*>(node)) return "click view";
        if (dynamic_cast<ui::UI_LinkButton*>(node)) return "link button";
        if (dynamic_cast<ui::UI_LockButton*>(node)) return "lock button";
        if (dynamic_cast<ui::UI_DisclosureTriangleButton*>(node)) return "disclosure triangle";
        // Stands after the link, lock and disclosure buttons, since this cast would accept any
        // class derived from UI_Button.
        if (dynamic_cast<ui::UI_Button*>(node)) return "button";
        if (dynamic_cast<controls::UI_PopupWindow*>(node)) return "popup window";
        if (dynamic_cast<qirui::controls::UI_PicturePopupListBox*>(node)) return "picture popup list box";
        if (dynamic_cast<ui::UI_Popup*>(node)) return "popup";
        if (dynamic_cast<ui::UI_TabContainer*>(node)) return "tab container";
        if (dynamic_cast<ui::UI_TabView*>(node)) return "tab view";
        if (dynamic_cast<ui::UI_OutlineBox*>(node)) return "outline box";
        if (dynamic_cast<ui::UI_Divider*>(node)) return "divider";
        if (dynamic_cast<UI_KivSubView*>(node)) return "sub-view";
        if (dynamic_cast<ui::UI_UnitNumberEdit*>(node)) return "unit number edit";
        if (dynamic_cast<ui::UI_NumberEdit*>(node)) return "number edit";
        if (dynamic_cast<controls::UI_RegexText*>(node)) return "regex text";
        if (dynamic_cast<ui::UI_ClearButtonTextEdit*>(node)) return "clear-button text edit";
        // Stands after the regex and clear-button forms, so that the three rows of edit_text get
        // three different answers.
        if (dynamic_cast<ui::UI_TextEdit*>(node)) return "text edit";
        if (dynamic_cast<ui::UI_HotTextNumber*>(node)) return "hot-text number";
        if (dynamic_cast<ui::UI_HotTextEdit*>(node)) return "hot-text edit";
        // Again the general class comes last: the number and edit forms have been ruled out by
        // now.
        if (dynamic_cast<ui::UI_HotText*>(node)) return "hot text";
        if (dynamic_cast<ui::UI_ListBox*>(node)) return "list";
        if (dynamic_cast<ui::UI_ProgressBar*>(node)) return "progress bar";
        if (dynamic_cast<ui::UI_ScrollBar*>(node)) return "scroll bar";
        if (dynamic_cast<ui::UI_Swatch*>(node)) return "swatch";
        // The template argument tells the two combo sliders apart; the row with slider_type: 1
        // expects the second.
        if (dynamic_cast<ui::UI_ComboSliderT<0>*>(node)) return "combo slider";
        if (dynamic_cast<ui::UI_ComboSliderT<1>*>(node)) return "colour-ramp combo slider";
        if (dynamic_cast<ui::UI_ColorRamp*>(node)) return "colour ramp";
        if (dynamic_cast<ui::UI_Slider*>(node)) return "slider";
        if (dynamic_cast<controls::UI_TpxStdEditNumber*>(node)) return "standard edit number";
        if (dynamic_cast<controls::UI_AngleAltitudePicker*>(node)) return "angle-altitude picker";
        // The dialog row puts a dialog inside the script's own dialog, and its content is known by
        // its parent, not by its class. The null test is needed because a method of the node is
        // called. Coming this late, it leaves the controls recognised above with their own kinds.
        if (node && dynamic_cast<ui::UI_DialogViewContainer*>(node->UI_GetParentNode()))
            return "dialog content";
        // The preset view: its label and popup in one composite.
        if (dynamic_cast<ui::UI_Composite*>(node)) return "composite";
        // No row expects "another node", so a control of an unforeseen class fails the comparison
        // with a readable text.
        return node ? "another node" : "nothing";
    };
    // A name the table does not know makes nothing, not even a layout item.
    const view_row_t unknown{"no_such_view", "", "nothing"};
    // The number of layout items in a dialog whose only view is unknown, used as the base for the
    // count below. The temporary view lives to the end of this statement, long enough for the size
    // to be read, and is then released.
    const std::size_t items = row_view_t(unknown, &supplier).root->GetKivViewHolder().GetKivEngine().size();
    for (const view_row_t& row : view_rows) {
        SCOPED_TRACE(row.view);
        // Made anew for each row and released at the end of the pass, so rows cannot influence one
        // another and 'w' is free again.
        row_view_t view(row, &supplier);
        EXPECT_EQ(kind_of(view.Control()), row.control);
        // Having no control is not enough, as an unknown name has none either. A layout-only view
        // must add exactly one item to the base.
        if (std::string_view(row.control) == "nothing")
            EXPECT_EQ(view.root->GetKivViewHolder().GetKivEngine().size(), items + 1) << "a layout item";
    }
}

// A view made without a drawing supplier measures with the toolkit's default one: every control and
// the dialog come out as with that supplier given.
TEST_F(DialogEndToEnd, WithoutADrawingSupplierAViewMeasuresWithTheToolkitsDefault) {
    // The comparison rests on this: the sizes can be expected to agree only if the toolkit's
    // default is the very supplier that the other view is given.
    ASSERT_EQ(ui::UI_NodeManager::Get()->GetDefaultDrawSupplier(), &supplier);
    for (const view_row_t& row : view_rows) {
        // Rows without a control have nothing to measure.
        if (std::string_view(row.control) == "nothing") continue;
        SCOPED_TRACE(row.view);
        row_view_t given(row, &supplier);
        row_view_t borrowed(row, nullptr);
        // Stops before the pointers are used below, as Control may return null.
        ASSERT_TRUE(given.Control() && borrowed.Control());
        // Compares place as well as size, so a difference in how an earlier item was measured
        // would show here too.
        EXPECT_EQ(borrowed.Control()->UI_GetLocalRectF(true), given.Control()->UI_GetLocalRectF(true));
        EXPECT_EQ(borrowed.root->GetRootNode()->UI_GetLocalRectF(false),
                  given.root->GetRootNode()->UI_GetLocalRectF(false));
    }
}

} // namespace
