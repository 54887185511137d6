#pragma once

// The adapter of the Kiv view "flyout_subview": the library's flyout sub-view button, whose popup
// holds a whole nested Kiv view read from the resource named by "kiv_source". The nested view is
// built over the enclosing view's sheets (its widgets bind to the enclosing view's cells) and lives
// exactly as long as the adapter. The creator binds no cell.

#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_FlyoutSubView.hpp"
#include "hosting/UI_QIRKivRoot.hpp"

namespace qirmirtkiv {

class UI_KivFlyoutSubViewAdapter : public UI_KivGraphicAdapter<controls::UI_FlyoutSubView> {
public:
    /// "kiv_source": the resource of the nested layout (the file of that name in the resource
    /// folder when it is there and not empty, else the host's resource provider; no name, no nested
    /// view); a name that neither supplies raises std::runtime_error "No way of finding a resource.",
    /// and errors of the nested script pass. Its outermost view is a sub-view, shown without a
    /// border. "standalone" (false) sets the button's face. Tooltip, hover and matrix apply;
    /// registered under the identifier.
    UI_KivFlyoutSubViewAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                               const WidgetNode& parent, const FactoryToken& token);
    /// Releases the nested view, once, then its node and its root.
    ~UI_KivFlyoutSubViewAdapter() override;

    /// The button's width and height, rounded up.
    void measure(tolvu::extents_t& extents) { MeasureControlRect(extents); }

    /// The nested view's root, or null.
    UI_QIRKivRoot* GetNestedRoot() const noexcept { return nested_root_m.get(); }
    const boost::intrusive_ptr<qirui::ui::UI_Node>& GetNestedNode() const noexcept { return nested_node_m; }

private:
    void BuildNestedView(const std::string& source, const FactoryToken& token);

    UI_KivViewHolder* nested_holder_m = nullptr;
    std::unique_ptr<UI_QIRKivRoot> nested_root_m;
    boost::intrusive_ptr<qirui::ui::UI_Node> nested_node_m;
};

} // namespace qirmirtkiv
