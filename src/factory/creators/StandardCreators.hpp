#pragma once

// The creators of the standard adapters: each constructs its adapter, hands it to the view holder,
// builds its kind's defaults, hooks it into the layout and binds it, then returns its node. The
// standard procedure is one template; creators with extra steps say only what they add.

#include "factory/WidgetFactory.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

// Creators of the table of view names (each has the creator signature).
QMK_EXPORT WidgetNode CreateCheckboxWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                           const FactoryToken&);
QMK_EXPORT WidgetNode CreateRadioButtonWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                              const FactoryToken&);
QMK_EXPORT WidgetNode CreateRadioGroupWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                             const FactoryToken&);
QMK_EXPORT WidgetNode CreateButtonGroupWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                              const FactoryToken&);
QMK_EXPORT WidgetNode CreateColumnWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                         const FactoryToken&);
QMK_EXPORT WidgetNode CreateRowWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                      const FactoryToken&);
QMK_EXPORT WidgetNode CreateOverlayWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                          const FactoryToken&);
QMK_EXPORT WidgetNode CreateDialogWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                         const FactoryToken&);
QMK_EXPORT WidgetNode CreateStaticTextWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                             const FactoryToken&);
QMK_EXPORT WidgetNode CreateDisplayTextWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                              const FactoryToken&);
QMK_EXPORT WidgetNode CreateTextCrawlWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                            const FactoryToken&);
QMK_EXPORT WidgetNode CreateStaticImageWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                              const FactoryToken&);
QMK_EXPORT WidgetNode CreateSubViewWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                          const FactoryToken&);

} // namespace qirmirtkiv
