#pragma once

// The creator of the Kiv view "qir_layout_script": it splices a second Kiv layout, whose text the
// host supplies by identifier, into the view being built, under the definition's parent, into the
// same view holder, layout engine and sheets.

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/*
    Reads "identifier" (text, empty when absent), asks the layout-stream callback of the view
    manager's current SignalCallbackSuite for that layout's text, and parses it with the default
    widget factory over `token`, a fresh machine that looks names up in the layout sheet (the names
    of the alignment and placement tables evaluate to themselves) and the parent as the outermost
    parent; then measures and solves the view's layout once at size zero. Returns an empty node, so
    definitions nested inside the qir_layout_script definition itself go to the top level.

    Without a suite (no view is being created through a front), or when the callback gives no text,
    raises std::runtime_error "qirmirtkiv: no layout text for the embedded layout script '<id>'". An
    empty callback raises boost::bad_function_call. Errors of the embedded text are the Kiv parser's
    stream errors, positioned in that text, which has no file name; nothing is left allocated.
*/
WidgetNode CreateEmbeddedLayoutScript(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                      const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
