/*
 * Builds a nested layout inside an existing view from text supplied at run time. The text is
 * fetched by identifier through the manager's callback suite, then built under the caller's parent
 * with the same token, and variables in it are looked up in the layout sheet of that token's view
 * holder.
 */
#include "factory/EmbeddedLayoutScript.hpp"

#include <sstream>
#include <stdexcept>
#include <string>

#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "hosting/KivLayoutBuilder.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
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
    // Without a callback suite the text stays empty, so that case ends in the same runtime_error
    // as an empty answer, before anything is built.
    if (callbacks) text = callbacks->layout_stream(identifier);
    if (text.empty())
        throw std::runtime_error("qirmirtkiv: no layout text for the embedded layout script '" +
                                 text_identifier + "'");
    std::istringstream stream(text);

    tolvu::sheet_t& layout_sheet = *token.holder->GetLayoutSheet();
    tolvu::virtual_machine_t machine;
    machine.set_variable_lookup(
        [&layout_sheet](tolvu::name_t name) { return tolvu::kiv_variable_lookup(layout_sheet, name); });
    implementation::BuildKivLayout(stream, tolvu::line_position_t(), parent, token,
                                   manager.GetDefaultWidgetFactory(), machine);
    // The builder was given the parent itself, so the embedded views do not hang from this default
    // node.
    return WidgetNode();
}

} // namespace qirmirtkiv
