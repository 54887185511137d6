#pragma once

// FactoryToken: the context of one view under construction, handed by const reference to the
// widget factory, every creator, every adapter constructor, the view roots and the host's client
// factories: which sheets to bind to, which view holder to register in, and the host's callbacks
// and resource settings for the view.

#include <memory>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "hosting/WidgetNode.hpp"
#include "qircore/UString.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/vector.hpp"

namespace tolvu {
class sheet_t;
}
namespace qirui::ui {
class UI_Node;
class ResourceManager;
} // namespace qirui::ui

namespace qirmirtkiv {

class UI_KivViewHolder;
class UI_QIRClientWidgetKivAdapter;

using action_handler_t = boost::function<void(tolvu::name_t, const tolvu::any_regular_t&)>;
using resource_provider_t = boost::function<tolvu::vector<unsigned char>(tolvu::name_t)>;
using client_adapter_factory_t = boost::function<UI_QIRClientWidgetKivAdapter*(
    const tolvu::name_t&, const tolvu::dictionary_t&, const WidgetNode&, const FactoryToken&)>;
using client_node_factory_t = boost::function<qirui::ui::UI_Node*(
    const tolvu::name_t&, const tolvu::dictionary_t&, const WidgetNode&, const FactoryToken&)>;
using sheet_list_t = std::vector<std::shared_ptr<tolvu::sheet_t>>;

struct QMK_EXPORT FactoryToken {
    /// Stores the sheets, the holder and the directory; the functions empty, no resource manager and
    /// no outer layout sheets.
    FactoryToken(std::shared_ptr<tolvu::sheet_t> model, std::shared_ptr<tolvu::sheet_t> layout,
                 UI_KivViewHolder& holder, const qircore::UString& resourceDirectory);
    /// Member-wise; the outer layout sheets go into a list of the copy's own.
    FactoryToken(const FactoryToken& other);
    FactoryToken& operator=(const FactoryToken& other);
    ~FactoryToken();

    /// The first of the view holder's layout sheet and the outer layout sheets (in order) that has
    /// `cell` as an input cell and as a monitorable cell; the last one tried when none has.
    std::shared_ptr<tolvu::sheet_t> FindSheet(const tolvu::name_t& cell) const;
    /// Passes the node to the view holder's SetFocusedNode (the first node given wins).
    void SetFocusedNode(boost::intrusive_ptr<qirui::ui::UI_Node> node) const;

    /// The outer layout sheets: empty for a top-level view; for a view built inside another one, the
    /// enclosing view's outer layout sheets followed by its layout sheet.
    const sheet_list_t& OuterLayoutSheets() const;
    void SetOuterLayoutSheets(const sheet_list_t& sheets);

    std::shared_ptr<tolvu::sheet_t> model_sheet;  ///< the Mirt sheet; the default target of bindings
    std::shared_ptr<tolvu::sheet_t> layout_sheet; ///< the sheet of the Kiv script's own cells
    UI_KivViewHolder* holder;                     ///< the view's holder; not owned
    action_handler_t action_handler;              ///< called by action widgets with (action, value)
    resource_provider_t resource_provider;        ///< the bytes of a named layout or sheet resource
    const qirui::ui::ResourceManager* resource_manager = nullptr; ///< not owned; may be null
    qircore::UString resource_directory;             ///< the resource folder, as the host gave it
    client_adapter_factory_t client_adapter_factory; ///< asked first for every view when not empty
    client_node_factory_t client_node_factory;       ///< asked for ready-made nodes by some creators

private:
    std::unique_ptr<sheet_list_t> outer_layout_sheets_m; // null while empty
};

} // namespace qirmirtkiv
