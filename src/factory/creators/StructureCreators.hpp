#pragma once

// What the structure views add to the creation procedure: "panel" and "optional" are tab views whose
// show and hide run at once or wait in the view's visible-change queue, "separator" fills along its
// orientation, and a "subview" with a label holds the views nested in it in its own frame.

#include <boost/function.hpp>

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/VisibleChangeQueue.hpp"
#include "hosting/WidgetNode.hpp"
#include "layout/kiv.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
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

/// "panel": a tab view that shows and hides at once (the verb runs when it is given; the flag is
/// ignored); its layout item stays as it is. An empty verb raises boost::bad_function_call. Bound as
/// a view to the cell under "bind".
WidgetNode CreatePanelWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
/// "optional": a tab view whose show and hide wait in the visible-change queue (TabViewPanelCallback).
/// Bound as a view to the cell under "bind".
WidgetNode CreateOptionalWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                const WidgetNode& parent, const FactoryToken& token);

/// The defaults of a "separator": with "orientation" vertical it fills the height and leaves the
/// horizontal alignment unset; otherwise it fills the width (the kind's defaults).
void SeparatorDefaults(tolvu::layout_attributes_t& defaults, const tolvu::dictionary_t& parameters);

/// "subview" and "subview_root": a container of the views nested in it unless it has a "label".
WidgetNode CreateSubViewWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                               const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
