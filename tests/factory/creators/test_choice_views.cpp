// The combo box, button bar, pin selector, angle picker and toggle views made through the real
// widget factory and bound to the cells of a sheet: a scripted user chooses, types, presses pins and
// turns the dial and the cells change; the cells change and the controls follow; lists from cells
// are refilled, also during the press that changed them; a group's header bar; and the errors of
// cells of the wrong type.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_AnglePicker.hpp"
#include "qirui/UI_ButtonBar.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_OutlineBox.hpp"
#include "qirui/UI_PinSelector.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_Toggle.hpp"
#include "qirui/UserSimulator.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/type_info.hpp"

namespace {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::name_t;

// Each test parses a sheet and a layout through one front, then changes one end, a cell or a
// control, and reads the other. This sheet and the layout after it are the default pair, tied
// together by cell names; two tests bring their own. The family cell is the hub: it selects the
// font list and is bound to two button bars. The view returned by the parser belongs to the
// fixture, which must release and delete it before the manager's view count is checked.
const char* const sheet_text = R"mirt(sheet choices {
interface:
    family : @sans;
    font   : "Verdana";
    anchor : 4;
    angle  : 0;
    range  : { min_value: 0, max_value: 360 };
    idle   : 0;
output:
    fonts  <== family == @serif ? [{ name: "Georgia", value: "" }, { name: "Times", value: "times" }]
                                : [{ name: "Verdana", value: "" }, { name: "Arial", value: "arial" }];
    styles <== [{ name: "Serif", value: @serif }, { name: "Sans", value: @sans }];
    result <== { family: family, font: font, anchor: anchor, angle: angle, range: range };
})mirt";

// The group's header is itself widget text, with its own inline items in the same order as the
// styles cell, so index 0 is @serif and index 1 is @sans in both bars. The toggler is bound to
// idle, the one interface cell that the result leaves out.
const char* const layout_text = R"kiv(layout choices {
    view dialog(name: "Choices") {
      column() {
        button_bar(name: "Family:", bind: @family, items: @styles, identifier: "family");
        combobox(name: "Font:", bind: @font, items: @fonts, identifier: "font");
        pin_selector(label: "Anchor:", bind: @anchor, identifier: "anchor");
        angle_picker(name: "Angle:", bind: @angle, value_range: @range, show_editbox: true, identifier: "angle");
        toggler(name: "Mode:", on_text: "On", off_text: "Off", bind: @idle, identifier: "mode");
        group(header: "button_bar(bind: @family, identifier: 'header', items: [{name: 'Serif', value: @serif}, {name: 'Sans', value: @sans}])") {
            static_text(name: "Inside");
        }
      }
    }
})kiv";

// Owns the sheet, the front and the view of one test. The helpers work on these members, so a test
// needs only identifiers, cell names and value texts.
class ChoiceViews : public manager_test::ViewManagerTest {
protected:
    // Expressions in the sheet find other cells through this lookup, so it is installed before
    // anything is parsed. It captures a raw pointer: the sheet holds the lookup, and a shared
    // pointer in it would keep the sheet alive for ever.
    ChoiceViews() {
        sheet->machine.set_variable_lookup([s = sheet.get()](name_t n) { return s->lookup_variable(n); });
    }
    // Runs after a fatal assertion as well, so a test that stops early still gives up its view
    // before the count is taken.
    ~ChoiceViews() override {
        Release();
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    }

    // The sheet is parsed and recalculated first because the bindings read their cells while the
    // view is being made. The new root overwrites the old pointer without releasing it, so call
    // this once per test.
    void Build(const char* mirt = sheet_text, const char* kiv = layout_text) {
        std::istringstream sheet_stream(mirt);
        front.ParseMirtScript(sheet_stream, sheet, "choices.mrt");
        sheet->recalculate();
        std::istringstream layout(kiv);
        root = front.ParseKivScript(layout, sheet, nullptr);
        ASSERT_TRUE(root);
        // The simulated user clicks at points computed from the controls' rectangles, so the view
        // needs a real size and a finished layout before any test goes on.
        root->GetRootNode()->UI_SetLocalRectF({0, 0, 600, 400});
        root->KIVAdjust(0, 600, 400, true);
    }
    // Setting the pointer to null lets a test release the view early and the destructor call this
    // again without effect. The front's release comes before the delete because it still needs the
    // root.
    void Release() {
        if (!root) return;
        UI_Kiv::Release(root);
        delete root;
        root = nullptr;
    }
    // An unknown identifier or a control of another class records a failure with the identifier
    // and gives null, so check the result before using it. The pointer does not own the control; a
    // test that outlives the view must take a reference.
    template <typename Control> Control* Find(const char* id) {
        auto* control = dynamic_cast<Control*>(front.GetUINodePtr(id).get());
        EXPECT_TRUE(control) << id;
        return control;
    }
    // Gives the cell as serialized text: a name keeps its sign ("@serif"), a number reads "8", and
    // the strings compared here appear without quotes ("times"). The result is copied before the
    // temporary string goes away.
    std::string Cell(const char* name) {
        return qirmirtkiv::serialize_regular(sheet->lookup_variable(name_t(name))).c_str();
    }
    // The value is expression text, so a string needs its own inner quotes: "'times'" is a string
    // and "@serif" a name. The recalculation then brings derived cells such as fonts up to date.
    void SetFromCode(const char* name, const char* value) {
        sheet->set_input_cell(name_t(name), qirmirtkiv::evaluate_serialization(tolvu::string_t(value)));
        sheet->recalculate();
    }
    // The entry is named before the click, because the click on the arrow opens the menu and the
    // choice has to be ready by then. When this returns, the entry has been chosen.
    void Choose(ui::UI_Popup* combo, const char16_t* entry) {
        user.ChooseMenuItem(entry);
        const ui::RectT<float> arrow = combo->GetArrowRect();
        user.ClickAt(combo, {arrow.x + arrow.width / 2, arrow.y + arrow.height / 2});
    }
    // Presses the middle of the pin: a rectangle at x 10 with width 20 is hit at x 20.
    void PressPin(ui::UI_PinSelector* pins, ui::PinSelectorValueType pin) {
        const ui::RectT<float> r = pins->GetPinRect(pin);
        user.ClickAt(pins, {r.x + r.width / 2, r.y + r.height / 2});
    }

    // Declared before the front, so it is destroyed after it. The front and the bindings share
    // this sheet.
    std::shared_ptr<tolvu::sheet_t> sheet = std::make_shared<tolvu::sheet_t>();
    UI_Kiv front{&supplier, static_cast<ui::UI_Node*>(nullptr)};
    // Null whenever there is no view; otherwise owned here and freed by Release.
    UI_QIRKivRoot* root = nullptr;
    ui::UserSimulator user;
};

TEST_F(ChoiceViews, TheCellsReachTheControlsAndCodeChangesNotifyNobody) {
    Build();
    auto* family = Find<ui::UI_ButtonBar>("family");
    auto* font = Find<ui::UI_Popup>("font");
    auto* anchor = Find<ui::UI_PinSelector>("anchor");
    auto* angle = Find<ui::UI_AnglePicker>("angle");
    ASSERT_TRUE(family && font && anchor && angle);
    // The styles list has @serif at 0 and @sans at 1.
    EXPECT_EQ(family->GetValue(), 1) << "@sans";
    // The Verdana item has an empty value, so the cell's text is matched against its name.
    EXPECT_EQ(font->GetValue(), 0) << "Verdana";
    EXPECT_EQ(font->GetValueString(), u"Verdana");
    EXPECT_EQ(anchor->GetSelection(), 4);
    EXPECT_EQ(angle->GetMaxValue(), 360) << "the range from its cell";

    int notified = 0;
    // One counting handler is shared by the four controls, so a single number covers them all.
    auto count =
        ui::UI_MessageHandler(new ui::UI_MessageFunction([&](ui::MessageT<ui::UI_Node>*) { ++notified; }));
    family->NotifyWhenChanged(count);
    font->NotifyWhenChangedInteractively(count);
    anchor->NotifyWhenChanged(count);
    angle->NotifyWhenChangedInteractively(count);
    // The family changes first: it swaps the font list to Georgia and Times, and only then does
    // 'times' match an item, at index 1. The angle 135 lies within both the old range and the new
    // one, so the later range change leaves it alone.
    SetFromCode("family", "@serif");
    SetFromCode("font", "'times'");
    SetFromCode("anchor", "7");
    SetFromCode("angle", "135");
    SetFromCode("range", "{min_value: -180, max_value: 180}");
    EXPECT_EQ(family->GetValue(), 0);
    EXPECT_EQ(font->GetItemText(1), u"Times") << "the list of the other family";
    EXPECT_EQ(font->GetValue(), 1);
    EXPECT_EQ(anchor->GetSelection(), 7);
    EXPECT_EQ(angle->GetValue(), 135);
    EXPECT_EQ(angle->GetMinValue(), -180);
    // Showing a cell's value must not look like a user's change, or each update from the sheet
    // would be sent back to it.
    EXPECT_EQ(notified, 0);
}

TEST_F(ChoiceViews, TheUsersChangesReachTheCells) {
    Build();
    auto* family = Find<ui::UI_ButtonBar>("family");
    auto* font = Find<ui::UI_Popup>("font");
    ASSERT_TRUE(family && font);

    // Another family refills the combo box; the font cell's text stays as free text.
    user.Click(family->GetButton(0));
    EXPECT_EQ(Cell("family"), "@serif");
    ASSERT_EQ(font->GetItemCount(), 2u);
    EXPECT_EQ(font->GetItemText(0), u"Georgia");
    // Verdana is not in the serif list, so no index fits and -1 is reported, while the text itself
    // stays in the field.
    EXPECT_EQ(font->GetValue(), -1);
    EXPECT_EQ(font->GetValueString(), u"Verdana");
    Choose(font, u"Times");
    // The Times item carries the value "times", and that value is sent, not the displayed name.
    EXPECT_EQ(Cell("font"), "times");
    Choose(font, u"Georgia");
    EXPECT_EQ(Cell("font"), "Georgia") << "an item without a value sends its name";
    // With the old text selected, typing replaces "Georgia" instead of adding to it.
    font->EditSelectAll();
    user.TypeText("Courier");
    EXPECT_EQ(Cell("font"), "Courier") << "the text as it is typed";
    user.PressKey(ui::kKeyReturn);

    auto* anchor = Find<ui::UI_PinSelector>("anchor");
    PressPin(anchor, 8);
    EXPECT_EQ(Cell("anchor"), "8");

    auto* angle = Find<ui::UI_AnglePicker>("angle");
    // The drag is split into press, moves and release so that the cell can be read while the
    // button is still down. It keeps its initial 0 through the moves to 60 and 90, and takes 90 on
    // release.
    user.Press(angle, angle->PointAtValue(0));
    user.MoveTo(angle, angle->PointAtValue(60), ui::kMouseButtonPrimary);
    user.MoveTo(angle, angle->PointAtValue(90), ui::kMouseButtonPrimary);
    EXPECT_EQ(Cell("angle"), "0") << "not while the drag goes on";
    user.Release(angle, angle->PointAtValue(90));
    EXPECT_EQ(Cell("angle"), "90");
    ui::UI_NumberEdit* field = angle->GetEditBox();
    ASSERT_TRUE(field->UI_IsShown());
    field->UI_GainKeyboardFocus(ui::kFocusReasonTab);
    // Selects the 90 left by the drag, so that the field reads 270 when Return commits it.
    field->SelectAll();
    user.TypeText("270");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("angle"), "270");
}

TEST_F(ChoiceViews, TheToggleFollowsOnlyItsCellsEnabledState) {
    Build();
    auto* mode = Find<ui::UI_Toggle>("mode");
    ASSERT_TRUE(mode);
    EXPECT_TRUE(mode->UI_IsDisabled()) << "the cell is in no output";
    EXPECT_EQ(mode->GetValue(), ui::kToggleModeFirst);
    // The cell goes from 0 to 1 and the toggle stays in its first mode: the cell's value is not
    // shown, only its enabled state.
    SetFromCode("idle", "1");
    EXPECT_EQ(mode->GetValue(), ui::kToggleModeFirst);
}

TEST_F(ChoiceViews, AGroupsHeaderBarIsBoundToItsCell) {
    Build();
    auto* header = Find<ui::UI_ButtonBar>("header");
    ASSERT_TRUE(header);
    EXPECT_TRUE(dynamic_cast<ui::UI_OutlineBox*>(header->UI_GetParentNode())) << "in the group's frame";
    EXPECT_EQ(header->GetValue(), 1);
    // The click travels through the cell: the header bar writes @serif, and the other bar, bound
    // to the same cell, is updated from it.
    user.Click(header->GetButton(0));
    EXPECT_EQ(Cell("family"), "@serif");
    EXPECT_EQ(Find<ui::UI_ButtonBar>("family")->GetValue(), 0) << "the other bar follows";
}

TEST_F(ChoiceViews, ControlsThatOutliveTheirViewCallNothing) {
    Build();
    // References are taken before the release, since the view's own references go with it and
    // plain pointers would dangle.
    const boost::intrusive_ptr<ui::UI_ButtonBar> family = Find<ui::UI_ButtonBar>("family");
    const boost::intrusive_ptr<ui::UI_Popup> font = Find<ui::UI_Popup>("font");
    const boost::intrusive_ptr<ui::UI_PinSelector> anchor = Find<ui::UI_PinSelector>("anchor");
    const boost::intrusive_ptr<ui::UI_AnglePicker> angle = Find<ui::UI_AnglePicker>("angle");
    Release();
    // The controls still react to the user and change their own values, as the checks at the end
    // show. A handler still tied to its binding would reach into objects that were destroyed with
    // the view.
    user.Click(family->GetButton(0));
    Choose(font.get(), u"Arial");
    PressPin(anchor.get(), 0);
    user.Drag(angle.get(), angle->PointAtValue(0), angle->PointAtValue(90));
    EXPECT_EQ(family->GetValue(), 0);
    EXPECT_EQ(anchor->GetSelection(), 0);
    EXPECT_EQ(angle->GetValue(), 90);
}

TEST_F(ChoiceViews, CellsOfAnotherTypeRaiseBadCastWhenTheViewIsMade) {
    const struct {
        const char* view;
        // The type before the arrow is the one the cell holds, the type after it the one the
        // binding asks for. The number cell holds a double and the text cell a string.
        const char* error;
    } cases[] = {
        {"combobox(bind: @number)", "bad_cast: double -> string_t:version_1:tolvu"},
        {"pin_selector(bind: @text)", "bad_cast: string_t:version_1:tolvu -> double"},
        {"angle_picker(bind: @text)", "bad_cast: string_t:version_1:tolvu -> double"},
        {"combobox(items: @number)",
         "bad_cast: double -> vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
        {"button_bar(items: @text)",
         "bad_cast: string_t:version_1:tolvu -> vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
        {"angle_picker(value_range: @number)",
         "bad_cast: double -> "
         "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        // Each row gets a fresh sheet because the same cell names are defined again. The lookup
        // must be installed anew, as it points at one particular sheet.
        sheet = std::make_shared<tolvu::sheet_t>();
        sheet->machine.set_variable_lookup([s = sheet.get()](name_t n) { return s->lookup_variable(n); });
        std::istringstream mirt("sheet s { interface: number: 1; text: 'a'; output: result <== "
                                "{number: number, text: text}; }");
        front.ParseMirtScript(mirt, sheet, "s.mrt");
        sheet->recalculate();
        std::istringstream kiv(std::string("layout l { view dialog() { ") + c.view + "; } }");
        try {
            // When parsing throws, the assignment never happens and root stays null. If it wrongly
            // succeeds, the view is released before the failure is recorded, so the next row
            // starts without one.
            root = front.ParseKivScript(kiv, sheet, nullptr);
            Release();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// A bar whose items follow its own cell is made anew while the press that changed the cell is still
// being told; a combo box likewise.
TEST_F(ChoiceViews, AListThatFollowsItsOwnCellIsRebuiltDuringThePress) {
    // Each list depends on the cell its own control writes. With @a the bar has two buttons,
    // otherwise three; with "a" the combo box has two entries, otherwise only "b".
    Build(R"mirt(sheet own {
interface:
    pick : @a;
    text : "a";
output:
    picks <== pick == @a ? [{ name: "A", value: @a }, { name: "B", value: @b }]
                         : [{ name: "A", value: @a }, { name: "B", value: @b }, { name: "C", value: @c }];
    texts <== text == "a" ? [{ name: "a", value: "" }, { name: "b", value: "" }] : [{ name: "b", value: "" }];
    result <== { pick: pick, text: text };
})mirt",
          R"kiv(layout own { view dialog() {
        button_bar(bind: @pick, items: @picks, identifier: "pick");
        combobox(bind: @text, items: @texts, identifier: "text");
    } })kiv");
    auto* pick = Find<ui::UI_ButtonBar>("pick");
    ASSERT_TRUE(pick);
    // The press on B writes @b, which lengthens the list to three and replaces the buttons,
    // including the one being pressed. The bar itself stays, so its pointer remains good, but
    // buttons must be fetched again after each press.
    user.Click(pick->GetButton(1));
    EXPECT_EQ(Cell("pick"), "@b");
    ASSERT_EQ(pick->GetButtonCount(), 3u);
    EXPECT_EQ(pick->GetValue(), 1) << "the new button of the value pressed";
    // The way back shortens the list from three to two while the press is still being handled.
    user.Click(pick->GetButton(0));
    EXPECT_EQ(Cell("pick"), "@a");
    EXPECT_EQ(pick->GetButtonCount(), 2u);

    auto* text = Find<ui::UI_Popup>("text");
    ASSERT_TRUE(text);
    Choose(text, u"b");
    EXPECT_EQ(Cell("text"), "b");
    ASSERT_EQ(text->GetItemCount(), 1u);
    // The chosen entry was at index 1 of the old list and is at index 0 of the new one, so the
    // selection is found again by value, not kept by index.
    EXPECT_EQ(text->GetValue(), 0);
}

} // namespace
