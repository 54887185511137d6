#pragma once

// A preset view in a dialog, made from Kiv text through the real widget factory over a Mirt sheet:
// the user file of the widget "blur" in the domain "Filters" below a temporary preferences folder,
// default presets from the host's resources, a scripted user at the popup and the management
// button, and the reports of the change handlers and the actions the host received.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosting/CellAttachment.hpp"
#include "hosting/ErrorReports.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "preset_dialog_support.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Composite.hpp"
#include "qirui/UI_Popup.hpp"

namespace presets_test {

/// The sheet of the dialogs below: three cells that a preset can set, and the result they make.
inline constexpr char kBlurSheet[] = R"(sheet blur {
interface:
    radius : 1;
    amount : 50;
    mode   : @fast;
output:
    result <== { radius: radius, amount: amount, mode: mode };
invariant:
    positive <== radius > 0;
})";

class PresetViewTest : public PresetTest {
protected:
    PresetViewTest() {
        user.WatchMessageBoxes();
        front.SetResourceProvider([this](name_t name) {
            if (std::string(name.c_str()) != "blur") return tolvu::vector<unsigned char>();
            return tolvu::vector<unsigned char>(defaults.begin(), defaults.end());
        });
        front.SetActionHandler([this](name_t action, const any_regular_t& value) {
            actions.push_back(std::string(action.c_str()) + " " + text_of(value));
        });
        previous_sink = qirmirtkiv::SetErrorReportSink(
            [this](const std::string& report, std::exception_ptr) { reports.push_back(report); });
    }
    ~PresetViewTest() override {
        Release();
        qirmirtkiv::SetErrorReportSink(previous_sink);
    }

    /// The dialog with one preset view of `parameters` (after its name, domain and identifier),
    /// `layout_cells` in the layout's interface section, over the sheet `mirt`.
    void Build(const std::string& parameters, const std::string& layout_cells = "",
               const std::string& mirt = kBlurSheet) {
        Release();
        sheet = std::make_shared<tolvu::sheet_t>();
        sheet->machine.set_variable_lookup([s = sheet.get()](name_t n) { return s->lookup_variable(n); });
        std::istringstream in(mirt);
        front.ParseMirtScript(in, sheet, "blur.mrt");
        sheet->recalculate();
        std::istringstream layout("layout l { " + (layout_cells.empty() ? "" : "interface: " + layout_cells) +
                                  " view dialog() { preset(name: 'blur', domain: 'Filters', identifier: 'p'" +
                                  (parameters.empty() ? "" : ", " + parameters) + "); } }");
        root = front.ParseKivScript(layout, sheet, nullptr);
        ASSERT_TRUE(root);
        composite = dynamic_cast<ui::UI_Composite*>(front.GetUINodePtr("p").get());
        ASSERT_TRUE(composite) << "the row is registered under the widget's identifier";
        const std::vector<ui::UI_Popup*> popups = find_all<ui::UI_Popup>(composite);
        ASSERT_EQ(popups.size(), 1u);
        popup = popups.front();
        const std::vector<ui::UI_PictureButton*> buttons = find_all<ui::UI_PictureButton>(composite);
        menu_button = buttons.empty() ? nullptr : buttons.front();
    }
    void Release() {
        if (!root) return;
        qirmirtkiv::UI_Kiv::Release(root);
        delete root;
        root = nullptr;
    }

    /// The popup's items, "" for a separator.
    std::vector<std::string> items() const {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i != popup->GetItemCount(); ++i)
            texts.push_back(qircore::UTF16to8(popup->GetItemText(static_cast<std::int32_t>(i))));
        return texts;
    }
    std::int32_t index_of(const std::string& item) const {
        for (std::size_t i = 0; i != popup->GetItemCount(); ++i)
            if (popup->GetItemText(static_cast<std::int32_t>(i)) == qircore::UTF8to16(item))
                return static_cast<std::int32_t>(i);
        ADD_FAILURE() << "no item " << item;
        return -1;
    }
    /// What the popup shows: the chosen item's text.
    std::string shown() const { return qircore::UTF16to8(popup->GetItemText(popup->GetValue())); }
    bool enabled(const std::string& item) const { return popup->IsItemEnabled(index_of(item)); }
    /// The user opens the popup and chooses `item`.
    void choose(const std::string& item) {
        user.ChooseMenuItem(index_of(item) + 1);
        user.Click(popup);
    }

    std::string cell(const char* name) { return text_of(sheet->lookup_variable(name_t(name))); }
    /// A change of the dialog's cell from elsewhere (another control, the host).
    void set(const char* name, const std::string& value) {
        qirmirtkiv::set_cell_and_update(*sheet, name_t(name), value_of(value));
    }

    std::filesystem::path user_file() const { return prefs("Tolvu/Filters/blur.presets"); }
    void WriteUserFile(const std::string& list) {
        write_file(user_file(), qirmirtkiv::PresetFileText(array_of(list)));
    }

    ui::UserSimulator user;
    qirmirtkiv::UI_Kiv front{&supplier, static_cast<ui::UI_Node*>(nullptr)};
    /// The host's default presets of the widget "blur" (preset text).
    std::string defaults;
    std::vector<std::string> actions;
    std::vector<std::string> reports;
    qirmirtkiv::error_report_sink_t previous_sink;
    std::shared_ptr<tolvu::sheet_t> sheet;
    qirmirtkiv::UI_QIRKivRoot* root = nullptr;
    ui::UI_Composite* composite = nullptr;
    ui::UI_Popup* popup = nullptr;
    ui::UI_PictureButton* menu_button = nullptr;
};

} // namespace presets_test
