#pragma once

// The adapter of the Kiv views "subview" and "subview_root": it makes the node that hosts the view
// and, for the first one of a view, the view's root. UI_KivSubView is that node.

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_FramedSubView.hpp"
#include "qirui/UI_Node.hpp"

namespace qirmirtkiv {

class UI_KivSubView : public controls::UI_FramedSubView {
public:
    explicit UI_KivSubView(const qirui::pennet::SupplierInterface* supplier);
    ~UI_KivSubView() override;

    /// The background when it is on; with a border, a frame of one pixel, inset by half a pixel, in
    /// the control frame colour.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    const qirui::pennet::SupplierInterface* UI_GetDrawSupplier() const override;
    bool UI_WantsKeyboardFocus() const override { return wants_focus_m; }

    void SetWantsKeyboardFocus(bool wants) noexcept { wants_focus_m = wants; }

private:
    const qirui::pennet::SupplierInterface* supplier_m;
    bool wants_focus_m = true;
};

class UI_KivSubViewAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivSubViewAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token);
    ~UI_KivSubViewAdapter() override;

    boost::intrusive_ptr<qirui::ui::UI_Node> GetControlAsNode() override;
    /// The "width" and "height" given, else 0.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<UI_KivSubView>& GetSubView() const noexcept { return node_m; }

private:
    boost::intrusive_ptr<UI_KivSubView> node_m;
};

/// The bytes of a resource, through the adapter base's lookup: under `folder` when one is given.
void ProvisionResourceFrom(tolvu::vector<unsigned char>& result, const std::string& name,
                           const boost::function<tolvu::vector<unsigned char>(tolvu::name_t)>& provider,
                           const qircore::filesupport::Dir* folder);

} // namespace qirmirtkiv
