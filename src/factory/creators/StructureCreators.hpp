#pragma once

// The creators of the structure views: "tab_group" (standard), "panel" and "optional" (a tab view
// whose show and hide run at once, or wait in the view's visible-change queue), "separator" (its
// orientation decides which way it fills), "placeholder" and "guide_consumer".

#include <boost/function.hpp>

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/WidgetNode.hpp"
#include "layout/kiv.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// The show (Show true) or hide callback of an "optional" panel: appends the verb to the show or hide
/// list of the view holder's visible-change queue, which the root behaviour runs after the next
/// change (the hide verbs, a new layout, the show verbs); with `updateLayout` it also marks the
/// panel's layout item visible (show) or invisible (hide) at once, so that the new layout leaves
/// out a hidden panel. The queue and the engine belong to the view holder, which outlives its
/// adapters.
template <bool Show> struct TabViewPanelCallback {
    visible_change_queue_t* queue;
    tolvu::kiv_t* engine;
    tolvu::kiv_t::iterator position;

    void operator()(const boost::function<void()>& verb, bool updateLayout) const {
        if constexpr (Show)
            queue->show->insert_verb(verb);
        else
            queue->hide->insert_verb(verb);
        if (updateLayout) engine->set_visible(position, Show);
    }
};

QMK_EXPORT WidgetNode CreateTabGroupWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                           const FactoryToken&);
/// The panel shows and hides at once (the verb runs when it is given; the flag is ignored); its
/// layout item stays as it is. An empty verb raises boost::bad_function_call.
QMK_EXPORT WidgetNode CreatePanelWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                        const FactoryToken&);
/// The panel's show and hide wait in the visible-change queue (TabViewPanelCallback).
QMK_EXPORT WidgetNode CreateOptionalWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                           const FactoryToken&);
/// "orientation" vertical: the separator fills the height and leaves the horizontal alignment unset;
/// otherwise it fills the width.
QMK_EXPORT WidgetNode CreateSeparatorWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                            const FactoryToken&);
QMK_EXPORT WidgetNode CreatePlaceHolderWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                              const FactoryToken&);
/// A container that makes no control: its node carries an empty identifier.
QMK_EXPORT WidgetNode CreateGuideConsumerWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                                const FactoryToken&);

} // namespace qirmirtkiv
