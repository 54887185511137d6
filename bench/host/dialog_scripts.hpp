#pragma once

// The dialog the opening benchmarks build: N rows, checkboxes on even rows and labelled display
// texts on odd ones, beside a column of OK and Cancel; its sheet holds one interface cell a row.

#include <memory>
#include <sstream>
#include <string>

#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "pennet/CairoSupplier.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"

namespace dialog_scripts {

// N interface cells, half booleans for checkboxes and half strings for display texts.
inline std::string sheet_text(int rows) {
    std::string text = "sheet rows {\ninterface:\n";
    for (int i = 0; i != rows; ++i)
        text += i % 2 ? "    text_" + std::to_string(i) + " : \"row " + std::to_string(i) + "\";\n"
                      : "    flag_" + std::to_string(i) + " : true;\n";
    text += "output:\n    result <== { count: " + std::to_string(rows) + " };\n}\n";
    return text;
}

inline std::string layout_text(int rows, bool buttons) {
    std::string text = "layout rows {\n    view dialog(name: \"Rows\") {\n        column() {\n";
    for (int i = 0; i != rows; ++i)
        text += i % 2 ? "            display_text(name: \"Row " + std::to_string(i) + "\", bind: @text_" +
                            std::to_string(i) + ", characters: 10);\n"
                      : "            checkbox(name: \"Row " + std::to_string(i) + "\", bind: @flag_" +
                            std::to_string(i) + ");\n";
    text += "        }\n";
    if (buttons)
        text += "        column() { button(name: \"OK\", action: @ok, default: true); "
                "button(name: \"Cancel\", action: @cancel, cancel: true); }\n";
    text += "    }\n}\n";
    return text;
}

inline std::shared_ptr<tolvu::sheet_t> make_sheet(qirmirtkiv::UI_Kiv& front, const std::string& text) {
    auto sheet = std::make_shared<tolvu::sheet_t>();
    tolvu::install_sheet_lookup(*sheet);
    std::istringstream in(text);
    front.ParseMirtScript(in, sheet, "rows.mrt");
    sheet->recalculate();
    return sheet;
}

// The supplier every control draws with while the environment lives.
struct environment_t {
    explicit environment_t(bool system_fonts)
        : supplier(system_fonts
                       ? std::make_unique<qirui::pennet::CairoSupplier>()
                       : std::make_unique<qirui::pennet::CairoSupplier>(qirui::pennet::FixedFontMetrics{})) {
        qirui::ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(supplier.get());
    }
    ~environment_t() { qirui::ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(nullptr); }
    std::unique_ptr<qirui::pennet::CairoSupplier> supplier;
};

// Parses both scripts, builds and binds the view, lays it out and paints it once; returns the
// painted image's width.
inline int open_dialog(environment_t& environment, const std::string& mirt, const std::string& kiv) {
    qirmirtkiv::UI_Kiv front(environment.supplier.get(), static_cast<qirui::ui::UI_Node*>(nullptr));
    auto sheet = make_sheet(front, mirt);
    std::istringstream in(kiv);
    std::unique_ptr<qirmirtkiv::UI_QIRKivRoot> root(front.ParseKivScript(in, sheet, nullptr));
    auto image = qirui::ui::UserSimulator::Render(*root->GetRootNode(), environment.supplier.get());
    const int width = image->GetWidth();
    qirmirtkiv::UI_Kiv::Release(root.get());
    return width;
}

} // namespace dialog_scripts
