/*
 * Carries what a creator needs from its surroundings: the sheets, the view holder, the client's
 * factories and the resources. Copies share the sheets and point at the same holder, which the
 * token does not own and which must outlive it. Each copy has its own list of outer layout sheets,
 * held on the heap only when it is not empty.
 */
#include "hosting/FactoryToken.hpp"

#include "hosting/UI_KivViewHolder.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_Node.hpp"

namespace qirmirtkiv {

namespace {
// Stands in for a missing list, so OuterLayoutSheets can return a reference in either case.
const sheet_list_t no_sheets;
}

FactoryToken::FactoryToken(std::shared_ptr<tolvu::sheet_t> model, std::shared_ptr<tolvu::sheet_t> layout,
                           UI_KivViewHolder& holder_, const qircore::UString& resourceDirectory)
    : model_sheet(std::move(model)), layout_sheet(std::move(layout)), holder(&holder_),
      resource_directory(resourceDirectory) {}

FactoryToken::FactoryToken(const FactoryToken& other)
    : model_sheet(other.model_sheet), layout_sheet(other.layout_sheet), holder(other.holder),
      action_handler(other.action_handler), resource_provider(other.resource_provider),
      resource_manager(other.resource_manager), resource_directory(other.resource_directory),
      client_adapter_factory(other.client_adapter_factory), client_node_factory(other.client_node_factory) {
    // The list sits behind a unique_ptr, which cannot be copied, so its elements are copied into a
    // new list.
    SetOuterLayoutSheets(other.OuterLayoutSheets());
}

FactoryToken& FactoryToken::operator=(const FactoryToken& other) {
    if (this != &other) {
        // All copying happens before any member changes, so a failure leaves this token as it was.
        // The old values are released with the local copy.
        FactoryToken copy(other);
        std::swap(model_sheet, copy.model_sheet);
        std::swap(layout_sheet, copy.layout_sheet);
        holder = copy.holder;
        std::swap(action_handler, copy.action_handler);
        std::swap(resource_provider, copy.resource_provider);
        resource_manager = copy.resource_manager;
        std::swap(resource_directory, copy.resource_directory);
        std::swap(client_adapter_factory, copy.client_adapter_factory);
        std::swap(client_node_factory, copy.client_node_factory);
        std::swap(outer_layout_sheets_m, copy.outer_layout_sheets_m);
    }
    return *this;
}

FactoryToken::~FactoryToken() = default;

const sheet_list_t& FactoryToken::OuterLayoutSheets() const {
    return outer_layout_sheets_m ? *outer_layout_sheets_m : no_sheets;
}

void FactoryToken::SetOuterLayoutSheets(const sheet_list_t& sheets) {
    outer_layout_sheets_m = sheets.empty() ? nullptr : std::make_unique<sheet_list_t>(sheets);
}

std::shared_ptr<tolvu::sheet_t> FactoryToken::FindSheet(const tolvu::name_t& cell) const {
    std::shared_ptr<tolvu::sheet_t> candidate = holder->GetLayoutSheet();
    auto holds = [&](const tolvu::sheet_t& s) {
        return s.has_input_cell(cell) && s.has_monitorable_cell(cell);
    };
    if (holds(*candidate)) return candidate;
    for (const auto& sheet : OuterLayoutSheets()) {
        candidate = sheet;
        if (holds(*candidate)) return candidate;
    }
    // When no sheet holds the cell, the last one tried is returned, not null. With outer sheets A
    // and B that is B; with none it is the holder's layout sheet. Callers must therefore not take
    // a result as proof that the cell exists.
    return candidate;
}

void FactoryToken::SetFocusedNode(boost::intrusive_ptr<qirui::ui::UI_Node> node) const {
    holder->SetFocusedNode(std::move(node));
}

} // namespace qirmirtkiv
