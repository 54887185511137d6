#pragma once

// The adapter of the Kiv view "ref_point": the library's reference point control, a 3 x 3 grid of
// which the user picks one point; its cell holds the point's name.

#include <array>
#include <cstdint>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_ReferencePoint.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// The names of the control's points by index, row by row.
inline constexpr std::array<tolvu::name_t, 9> ReferencePointNames{
    tolvu::name_t("top_left", tolvu::static_name),     tolvu::name_t("top_middle", tolvu::static_name),
    tolvu::name_t("top_right", tolvu::static_name),    tolvu::name_t("middle_left", tolvu::static_name),
    tolvu::name_t("center", tolvu::static_name),       tolvu::name_t("middle_right", tolvu::static_name),
    tolvu::name_t("bottom_left", tolvu::static_name),  tolvu::name_t("bottom_middle", tolvu::static_name),
    tolvu::name_t("bottom_right", tolvu::static_name),
};

/// The index of the first of ReferencePointNames that `value` holds (a name; a string of the same
/// text is no name), or -1.
std::int32_t ReferencePointIndex(const tolvu::any_regular_t& value);

class UI_KivReferencePointAdapter : public UI_KivGraphicAdapter<controls::UI_ReferencePoint> {
public:
    /// Its own control is 24 x 24 with the "alt" text, as given, for its tooltip; it always measures
    /// 24 x 24. The control joins its parent but is not registered under the identifier; hover
    /// only.
    UI_KivReferencePointAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivReferencePointAdapter() override;

    /// A value other than the last one selects its point (any value that names none clears the
    /// selection).
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->UI_SetEnabled(enabled); }

    /// Every change of the control sends the name of its selected point; an index outside 0..8
    /// sends nothing.
    void HandlePointChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

private:
    tolvu::cell_setter_t setter_m;
    tolvu::any_regular_t last_value_m;
};

} // namespace qirmirtkiv
