#include "factory/EmbeddedLayoutScript.hpp"

#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/any.hpp>

#include "expression/virtual_machine.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "layout/kiv_callback_suite.hpp"
#include "layout/kiv_parser.hpp"
#include "layout/layout_parameters.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

WidgetNode CreateEmbeddedLayoutScript(tolvu::name_t, const tolvu::dictionary_t& parameters,
                                      const WidgetNode& parent, const FactoryToken& token) {
    std::string text_identifier;
    tolvu::get_value(parameters, tolvu::name_t("identifier"), text_identifier);
    const qircore::UString identifier = qircore::UTF8to16(text_identifier);

    UI_KivManager& manager = UI_KivManager::Instance();
    SignalCallbackSuite* callbacks = manager.GetSignalCallbackSuite();
    std::string text;
    if (callbacks) text = callbacks->layout_stream(identifier);
    if (text.empty())
        throw std::runtime_error("qirmirtkiv: no layout text for the embedded layout script '" +
                                 text_identifier + "'");
    std::istringstream stream(text);

    tolvu::sheet_t& layout_sheet = *token.holder->GetLayoutSheet();
    tolvu::virtual_machine_t machine;
    machine.set_variable_lookup(
        [&layout_sheet](tolvu::name_t name) { return tolvu::kiv_variable_lookup(layout_sheet, name); });

    const widget_factory_t factory = manager.GetDefaultWidgetFactory();
    const tolvu::widget_factory_proc_t add_view =
        [&token, factory](const boost::any& parent_node, tolvu::name_t view,
                          const tolvu::dictionary_t& view_parameters) -> boost::any {
        return boost::any(
            factory(view, view_parameters, boost::any_cast<const WidgetNode&>(parent_node), token));
    };
    const boost::any initial_parent{WidgetNode(parent)};
    const tolvu::kiv_callback_suite_t suite = tolvu::make_kiv_callback_suite(add_view, layout_sheet, machine);
    tolvu::parse_kiv_script(stream, tolvu::line_position_t(), initial_parent, suite);

    token.holder->GetKivEngine().evaluate(0, 0, 0);
    return WidgetNode();
}

} // namespace qirmirtkiv
