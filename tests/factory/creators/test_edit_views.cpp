// The editable text and number views made through the real widget factory and bound to the cells
// of a sheet: a scripted user types into them and the cells change; the cells change from code and
// the controls follow without an echo; the number edit's units, through a unit popup made the way
// the popup adapters make it.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "adapters/standard/UI_KivNumericEditAdapter.hpp"
#include "controls/UI_DisplayText.hpp"
#include "controls/UI_RegexText.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_HotText.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "qirui/UI_UnitNumberEdit.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/string.hpp"

namespace {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::name_t;

// Builds one dialog from a sheet text and a layout text and checks the bindings both ways. Every
// test calls Build first, since the controls exist only after it, then gets them by identifier
// through Find. Type goes from the simulated user through a control to its cell, which Cell or
// Text reads back; SetFromCode goes from the cell to the control. The fixture owns the dialog's
// root and gives it up in its destructor, where no view may be left in the manager.
const char* const sheet_text = R"mirt(sheet page {
interface:
    title : "Untitled";
    width : 2;
    code : "";
    code_state : @unset;
    note : "first";
    copies : 1;
    items : [{ name: "1" }, { name: "10" }];
    bytes : 2048;
    zoom : 100;
    zoom_range : { min_value: 10, max_value: 400 };
})mirt";

// The width cell counts in the unit without a scale, "in"; "mm" comes first and multiplies by
// 25.4, so the field opens in millimetres.
const char* const layout_text = R"kiv(layout page {
    view dialog(name: "Page") {
      column() {
        edit_text(name: "Title", bind: @title, characters: 20, identifier: "title");
        qir_edit_number(name: "Width", bind: @width, identifier: "width",
                        units: [{ name: "mm", scale: [25.4], decimal_places: 1 }, { name: "in", decimal_places: 2 }]);
        edit_text(name: "Code", bind: @code, match: "([0-9]{3}-[0-9]{4})", match_state: @code_state, identifier: "code");
        edit_text(name: "Note", bind: @note, bind_final: true, identifier: "note");
        unit_edit_number(name: "Copies", bind: @copies, items: @items, stepper: true, identifier: "copies");
        display_number(bind: @bytes, identifier: "bytes",
                       units: [{ name: "B" }, { name: "KB", scale: [1024] }]);
        inline_edit_number(name: "Zoom", bind: @zoom, min_max_filter: @zoom_range, identifier: "zoom");
        inline_edit_text(bind: @title, identifier: "title_link");
      }
    }
})kiv";

class EditViews : public manager_test::ViewManagerTest {
protected:
    // The lookup is kept by the sheet's own machine, so it captures a plain pointer: a shared
    // pointer would make the sheet own itself and never be freed.
    EditViews() {
        sheet->machine.set_variable_lookup([s = sheet.get()](name_t n) { return s->lookup_variable(n); });
    }
    // The root is null when Build did not get as far as making it. The view is released before its
    // root is deleted, and the count comes last so that a view left behind fails the test.
    ~EditViews() override {
        if (root) {
            UI_Kiv::Release(root);
            delete root;
        }
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    }

    // The cells need their values before the layout is parsed, because its controls bind to them
    // and show them at once. The assertion leaves only Build, not the test that called it.
    void Build() {
        std::istringstream mirt(sheet_text);
        front.ParseMirtScript(mirt, sheet, "page.mrt");
        sheet->recalculate();
        std::istringstream kiv(layout_text);
        root = front.ParseKivScript(kiv, sheet, nullptr);
        ASSERT_TRUE(root);
        root->GetRootNode()->UI_SetLocalRectF({0, 0, 800, 600});
    }
    // Gives null, after recording a failure, both for an unknown identifier and for a control of
    // another class. An ASSERT cannot stand here, as it needs a function that returns void.
    template <typename Control> Control* Find(const char* id) {
        auto* control = dynamic_cast<Control*>(front.GetUINodePtr(id).get());
        EXPECT_TRUE(control) << id;
        return control;
    }
    any_regular_t Cell(const char* name) { return sheet->lookup_variable(name_t(name)); }
    std::string Text(const char* name) { return Cell(name).cast<std::string>(); }
    // Setting the cell is half the work: the recalculation delivers the value to the bound
    // controls, and an error raised by a control comes out of it.
    void SetFromCode(const char* name, const any_regular_t& value) {
        sheet->set_input_cell(name_t(name), value);
        sheet->recalculate();
    }
    // After the click the typed text replaces the old content: "Report" typed over "Untitled"
    // leaves "Report". To type on at the same place, call TypeText alone. Nothing here ends the
    // edit; that takes the return key.
    void Type(ui::UI_Node* control, const char* text) {
        user.Click(control);
        user.TypeText(text);
    }

    std::shared_ptr<tolvu::sheet_t> sheet = std::make_shared<tolvu::sheet_t>();
    UI_Kiv front{&supplier, static_cast<ui::UI_Node*>(nullptr)};
    // Owned by the fixture and null until Build has parsed the layout.
    UI_QIRKivRoot* root = nullptr;
    ui::UserSimulator user;
};

TEST_F(EditViews, TypingReachesTheCellsAndCodeReachesTheControls) {
    Build();
    auto* title = Find<ui::UI_TextEdit>("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetValue(), u"Untitled");
    int notifications = 0;
    title->NotifyWhenChangedInteractively(ui::UI_MessageHandler(
        new ui::UI_MessageFunction([&](ui::MessageT<ui::UI_Node>*) { ++notifications; })));
    Type(title, "Report");
    EXPECT_EQ(Text("title"), "Report");
    EXPECT_EQ(Find<ui::UI_HotText>("title_link")->GetText(), u"Report") << "another view of the cell follows";
    EXPECT_EQ(title->GetValue(), u"Report");
    // How often typing notifies is left open; only the count before and after the change from code
    // is compared.
    const int typed = notifications;
    SetFromCode("title", any_regular_t(tolvu::string_t("Letter")));
    EXPECT_EQ(title->GetValue(), u"Letter");
    EXPECT_EQ(notifications, typed) << "a value from code notifies nobody";

    auto* copies = Find<ui::UI_UnitNumberEdit>("copies");
    ASSERT_TRUE(copies);
    EXPECT_EQ(copies->GetPopupList().size(), 2u);
    // 3 is neither of the two list entries, 1 and 10, so this also shows that the field takes
    // numbers outside its list.
    Type(copies, "3");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("copies"), any_regular_t(3.0));
    // Three entries follow two, so a control that appended instead of replacing would end up with
    // five.
    tolvu::array_t three;
    for (const char* n : {"1", "2", "5"}) {
        tolvu::dictionary_t entry;
        entry[name_t("name")] = any_regular_t(tolvu::string_t(n));
        three.push_back(any_regular_t(entry));
    }
    SetFromCode("items", any_regular_t(three));
    EXPECT_EQ(copies->GetPopupList().size(), 3u) << "the list follows its cell without stale entries";

    auto* bytes = Find<controls::UI_DisplayText>("bytes");
    ASSERT_TRUE(bytes);
    // 2048 / 1024 = 2, so the larger unit is used; 500 is less than one KB and stays in bytes
    // below.
    EXPECT_EQ(bytes->GetValue(), u"2 KB");
    SetFromCode("bytes", any_regular_t(500.0));
    EXPECT_EQ(bytes->GetValue(), u"500 B");
}

TEST_F(EditViews, ANumberIsShownInItsUnitAndTypedBackUnscaled) {
    Build();
    auto* width = Find<ui::UI_NumberEdit>("width");
    ASSERT_TRUE(width);
    EXPECT_EQ(width->GetText(), u"50.8") << "2 inches shown in millimetres";
    Type(width, "76.2");
    user.PressKey(ui::kKeyReturn);
    // 76.2 / 25.4 = 3. The comparison allows for rounding, since neither 76.2 nor 25.4 is exact in
    // binary.
    EXPECT_DOUBLE_EQ(Cell("width").cast<double>(), 3);
    EXPECT_EQ(width->GetText(), u"76.2") << "the echo leaves the field alone";
}

TEST_F(EditViews, TheUnitPopupSwitchesTheUnit) {
    Build();
    auto* width = Find<ui::UI_NumberEdit>("width");
    // The popup adapter's popup of the unit names, made beside the field in its container.
    ui::UI_Popup* popup = nullptr;
    // A lambda cannot name itself, so it is passed in as self, and the recursive call needs the
    // return type written out. Testing popup in the loop condition ends the search on every level
    // once one is found, so a later sibling cannot overwrite it with null.
    auto find_popup = [&](auto& self, ui::UI_Node* node) -> void {
        for (std::size_t i = 0; node && !popup && i != node->GetChildCount(); ++i) {
            ui::UI_Node* child = node->GetChild(i).get();
            popup = dynamic_cast<ui::UI_Popup*>(child);
            self(self, child);
        }
    };
    find_popup(find_popup, root->GetRootNode().get());
    ASSERT_TRUE(width && popup);
    popup->UI_SetLocalRectF({500, 0, 40, 21});
    // The choice is handed to the simulator before the click that opens the menu.
    user.ChooseMenuItem(u"in");
    user.Click(popup);
    EXPECT_EQ(width->GetText(), u"2") << "the number in inches, the cell untouched";
    EXPECT_EQ(Cell("width"), any_regular_t(2.0));
    Type(width, "1.5");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("width"), any_regular_t(1.5));
    user.ChooseMenuItem(u"mm");
    user.Click(popup);
    // 1.5 * 25.4 = 38.1: the cell keeps its number and only the display is scaled.
    EXPECT_EQ(width->GetText(), u"38.1");
}

TEST_F(EditViews, TheRegexFieldGatesItsCellAndReportsItsState) {
    Build();
    auto* code = Find<controls::UI_RegexText>("code");
    ASSERT_TRUE(code);
    // Six of the eight characters fit the pattern so far, so the state is partial and the cell
    // keeps its empty string.
    Type(code, "555-12");
    EXPECT_EQ(Text("code"), "");
    EXPECT_EQ(Cell("code_state"), any_regular_t(name_t("partial")));
    // No click here: the two digits must continue "555-12", not replace it.
    user.TypeText("34");
    EXPECT_EQ(Text("code"), "555-1234");
    EXPECT_EQ(Cell("code_state"), any_regular_t(name_t("full")));
}

TEST_F(EditViews, ABindFinalFieldSetsItsCellWhenTheEditEnds) {
    Build();
    auto* note = Find<ui::UI_TextEdit>("note");
    ASSERT_TRUE(note);
    Type(note, "second");
    EXPECT_EQ(Text("note"), "first") << "nothing while typing";
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Text("note"), "second");
}

TEST_F(EditViews, TheHotTextNumberTakesItsRangeAndAnEmptyValue) {
    Build();
    auto* zoom = Find<ui::UI_HotTextNumber>("zoom");
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->GetMinValue(), 10);
    EXPECT_EQ(zoom->GetMaxValue(), 400);
    EXPECT_EQ(zoom->GetText(), u"100");
    // An empty value is no number: the control marks it unknown, and GetValue then gives the
    // minimum, 10. Typing a number clears the mark.
    SetFromCode("zoom", any_regular_t());
    EXPECT_TRUE(zoom->IsValueUnknown());
    EXPECT_EQ(zoom->GetValue(), 10);
    user.Click(zoom);
    user.TypeText("250");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("zoom"), any_regular_t(250.0));
    EXPECT_FALSE(zoom->IsValueUnknown());
    // The minimum, 5, lies above the maximum, 2, which the control refuses with an exception.
    tolvu::dictionary_t wrong;
    wrong[name_t("min_value")] = any_regular_t(5.0);
    wrong[name_t("max_value")] = any_regular_t(2.0);
    EXPECT_THROW(SetFromCode("zoom_range", any_regular_t(wrong)), std::logic_error)
        << "the range error leaves the recalculation that delivered it";
}

} // namespace
