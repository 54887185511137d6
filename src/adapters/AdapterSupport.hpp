#pragma once

// The shape every standard adapter shares: take the host's ready-made node when it has the
// adapter's control class, else make the control; register it in the view; install a change
// handler that never lets an exception unwind through the toolkit's notification.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// Reports the error as "qirmirtkiv: " and its text (with the script lines a script error passed)
/// through ReportCaughtError, by default to the standard error stream: what a change handler does
/// with an error of the binding, since nothing may unwind through a toolkit notification.
QMK_EXPORT void ReportHandlerError(std::exception_ptr error) noexcept;

/// A name change re-lays the view out when the policy asks: always (0), or when the new name has
/// more characters than the old one (2). Declared with the checkbox adapter, which defines it.
QMK_EXPORT bool NameChangeNeedsLayout(std::int32_t dialogResize, std::size_t oldLength,
                                      std::size_t newLength);

/// The control of an adapter: the host's client node factory's node for (name, parameters, parent,
/// token) when it is of class Control, else `make()`.
template <typename Control, typename Make>
boost::intrusive_ptr<Control> ChooseControl(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                            const WidgetNode& parent, const FactoryToken& token, Make make) {
    if (token.client_node_factory) {
        if (qirui::ui::UI_Node* node = token.client_node_factory(name, parameters, parent, token))
            if (auto* control = dynamic_cast<Control*>(node)) return boost::intrusive_ptr<Control>(control);
    }
    return make();
}

/// A change handler over `f`, called with the toolkit's message; what `f` throws is reported.
template <typename F> qirui::ui::UI_MessageHandler MakeChangeHandler(F f) {
    return qirui::ui::UI_MessageHandler(
        new qirui::ui::UI_MessageFunction([f](qirui::ui::MessageT<qirui::ui::UI_Node>* message) mutable {
            try {
                f(message);
            } catch (...) {
                ReportHandlerError(std::current_exception());
            }
        }));
}

} // namespace qirmirtkiv
