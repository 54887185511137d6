#pragma once

// The adapter of the Kiv view "dialog": it makes the Kiv dialog that hosts the view and, for the first
// dialog of a view, the view's root.

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "hosting/UI_KivDialog.hpp"

namespace qirmirtkiv {

class UI_KivDialogAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivDialogAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                        const FactoryToken& token);
    /// Deletes the children of the dialog's content node, then releases the dialog.
    ~UI_KivDialogAdapter() override;

    /// 100 x 50.
    void measure(tolvu::extents_t& extents);
    /// Sizes the content node (at least 100 x 50); a changed size resizes the dialog, which is
    /// positioned the first time.
    void place(const tolvu::place_data_t& place);

    /// The key handler of the dialog: it declines every key; its underlying handler is the dialog.
    bool handle_key(long, bool, tolvu::modifiers_t) { return false; }
    tolvu::any_regular_t underlying_handler() { return tolvu::any_regular_t(dialog_m.get()); }

    const boost::intrusive_ptr<UI_KivDialog>& GetDialog() const noexcept { return dialog_m; }

private:
    boost::intrusive_ptr<UI_KivDialog> dialog_m;
    bool positioned_m = false;
};

} // namespace qirmirtkiv
