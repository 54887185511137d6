#pragma once

// The creators of the graphic views (adapters/graphic): the procedure of every creator with the
// plain defaults, as a leaf of the layout, without a key handler; what differs per view name is the
// binding and whether "reverse" is read (see GraphicCreators.cpp).

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// "histogram".
WidgetNode CreateHistogramWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                 const FactoryToken&);
/// "ref_point".
WidgetNode CreateReferencePointWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                      const FactoryToken&);
/// "tool_stack".
WidgetNode CreateToolStackWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                 const FactoryToken&);
/// "flyout_menu": binds no cell.
WidgetNode CreateFlyoutMenuWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                  const FactoryToken&);
/// "curveplot".
WidgetNode CreateCurvePlotWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                 const FactoryToken&);
/// "mode_switcher".
WidgetNode CreateModeSwitcherWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                    const FactoryToken&);
/// "preview": a view on "bind_view", then a controller on "bind_controller"; "reverse" is not read.
WidgetNode CreatePreviewWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                               const FactoryToken&);
/// "flyout_subview": binds no cell.
WidgetNode CreateFlyoutSubViewWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                     const FactoryToken&);

} // namespace qirmirtkiv
