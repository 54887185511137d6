#pragma once

// The adapters of the layout-only views "column", "row" and "overlay": they make no control and take
// part in the layout only through their items' attributes.

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivLayoutContainerAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivLayoutContainerAdapter(tolvu::name_t, const tolvu::dictionary_t& parameters, const WidgetNode&,
                                 const FactoryToken& token)
        : UI_KivNodeAdapterBase(parameters, token, true) {}
    void measure(tolvu::extents_t&) {}
    void place(const tolvu::place_data_t&) {}
};

class UI_KivColumnAdapter : public UI_KivLayoutContainerAdapter {
public:
    using UI_KivLayoutContainerAdapter::UI_KivLayoutContainerAdapter;
};
class UI_KivRowAdapter : public UI_KivLayoutContainerAdapter {
public:
    using UI_KivLayoutContainerAdapter::UI_KivLayoutContainerAdapter;
};
class UI_KivOverlayAdapter : public UI_KivLayoutContainerAdapter {
public:
    using UI_KivLayoutContainerAdapter::UI_KivLayoutContainerAdapter;
};

} // namespace qirmirtkiv
