// A host outside the tree that runs a modal dialog through the installed package: handle_dialog over
// a sheet and a layout, a scripted user who unticks the checkbox and presses OK, and the closing
// action and the dialog's result printed through the value writer: the width (6 had the checkbox
// stayed ticked), a unit that the sheet localizes with the host's localization routine and the text of
// a regex-validated field (whose engine the library opens from its folder in the prefix). Then it
// uses the library's controls, skins and services directly: a tool stack of its own, the V4 skin of
// the mode switcher, which must be the one the library registered when the module was initialised,
// and the locale monitor, which calls a new callback at once.
#include <iostream>
#include <sstream>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "controls/UI_ToolStack.hpp"
#include "expression/locale.hpp"
#include "expression/locale_monitor.hpp"

#include "hosting/ModalDialogRunner.hpp"
#include "hosting/ModuleInfo.hpp"
#include "pennet/CairoSupplier.hpp"
#include "qircore/UString.hpp"
#include "qirui/Skins.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"
#include "skins/v4/SkinSingleton.hpp"
#include "skins/v4/V4ModeSwitcherSkin.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/serialization.hpp"

int main() {
    namespace ui = qirui::ui;
    const qirui::pennet::CairoSupplier supplier(qirui::pennet::FixedFontMetrics{});
    ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(&supplier);
    qirmirtkiv::ModuleInfo::Get().Initialize();

    tolvu::localization_register([](const std::string& text) { return text == "pixels" ? "px" : text; });

    ui::UserSimulator user;
    user.OnModalLoopStart([&user](ui::OS_Dialog& dialog) {
        user.Click(ui::UserSimulator::FindNodeByID(&dialog, "twice"));
        user.Click(ui::UserSimulator::FindNodeByID(&dialog, "ok"));
    });
    std::istringstream sheet(
        "sheet host { interface: twice: true; width: 3; code: \"7\";"
        " output: result <== {width: twice ? width * 2 : width, unit: localize(\"pixels\"), code: code}; }");
    std::istringstream layout("layout host { view dialog(name: \"Host\") {"
                              " checkbox(name: \"Twice\", bind: @twice, identifier: \"twice\");"
                              " edit_text(name: \"Code\", bind: @code, match: \"([0-9]+)\");"
                              " button(name: \"OK\", action: @ok, bind: @result, identifier: \"ok\"); } }");
    const auto close = [](tolvu::name_t, const tolvu::any_regular_t&) { return true; };
    const qirmirtkiv::dialog_result_t result = qirmirtkiv::handle_dialog(
        tolvu::dictionary_t(), tolvu::dictionary_t(), tolvu::dictionary_t(), qirmirtkiv::show_always, layout,
        sheet, close, qircore::UString(), &supplier, nullptr, {}, {}, {}, {}, {});
    const tolvu::any_regular_t& width = tolvu::get_value(result.result, tolvu::name_t("width"));
    const tolvu::any_regular_t& unit = tolvu::get_value(result.result, tolvu::name_t("unit"));
    const tolvu::any_regular_t& code = tolvu::get_value(result.result, tolvu::name_t("code"));
    std::cout << result.action << ", width " << tolvu::begin_atom(width) << tolvu::end_atom << ' '
              << tolvu::begin_atom(unit) << tolvu::end_atom << ", code " << code.cast<std::string>() << '\n';

    const boost::intrusive_ptr<qirmirtkiv::controls::UI_ToolStack> stack(
        new qirmirtkiv::controls::UI_ToolStack());
    stack->SetMenuItems(
        qirmirtkiv::evaluate_serialization(
            tolvu::string_t("[{name: 'brush', image: {normal: 'brush'}, shortcut_key: 'b'},"
                            " {name: 'pencil', image: {normal: 'pencil'}, shortcut_key: 'n'}]"))
            .cast<tolvu::array_t>());
    using mode_switcher_skin = qirmirtkiv::skins::v4::V4ModeSwitcherSkin;
    const qirui::skins::core::SkinBase* registered =
        qirui::skins::core::SkinManager::FindSkin(mode_switcher_skin::kName);
    const bool same =
        registered && registered == qirmirtkiv::skins::core::SkinSingleton<mode_switcher_skin>::Get();
    std::cout << "tool stack of " << stack->GetSubToolSize() << " with " << stack->GetShortcutSet().size()
              << " shortcuts; mode switcher skin: " << (same ? "the library's" : "another") << '\n';
    bool called = false;
    tolvu::locale_monitor([&called](const tolvu::dictionary_t&) { called = true; }).disconnect();
    std::cout << "locale monitor: " << (called ? "called at once" : "not called") << '\n';
    ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(nullptr);
}
