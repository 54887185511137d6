#pragma once

// The group adapter: a frame (the toolkit's outline box) around the views nested in the group, with
// an optional header laid over the frame's top edge. The header is a widget of its own (a display
// text of the group's name, or the one a "header" expression describes), made and bound by the
// widget factory; the group measures and places it as part of its frame, and the frame leaves an
// opening where the header lies.

#include <cstdint>
#include <memory>
#include <optional>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_OutlineBox.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_placeable.hpp"

namespace qirmirtkiv {

class UI_KivGroupBoxAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads the layout theme entry "group" (label spacing and the left and right margins; all 0
    /// without a layout theme; a theme without that entry raises its error), "leftFrame",
    /// "rightFrame", "topFrame", "bottomFrame" (0: not given), "insetLeft", "insetTop", "insetRight",
    /// "insetBottom" and "name", and makes the outline box.
    UI_KivGroupBoxAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                          const FactoryToken& token);
    ~UI_KivGroupBoxAdapter() override;

    /// The dictionary-function callback of the header expression: records the function's name as the
    /// header kind and its argument as the header parameters (a later call replaces them); answers
    /// the empty value.
    tolvu::any_regular_t SetHeaderView(tolvu::name_t function, const tolvu::dictionary_t& arguments);
    /// The header's placeable (null: no header), which the adapter owns from now on, and the
    /// parameters it was made from.
    void SetHeader(std::unique_ptr<tolvu::poly<tolvu::placeable>> header,
                   const tolvu::dictionary_t& parameters);

    /// Without a header nothing but the frames. With one: the header measured, the top inset half
    /// its height, the width the header's plus 3 x (label spacing + 5), the top frame its height
    /// unless "topFrame" gives one.
    void measure(tolvu::extents_t& extents);
    /// The outline box right of the label column; the header aligned as its "horizontal" parameter
    /// says, the frame opened around it.
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_OutlineBox>& GetOutlineBox() const noexcept { return outline_m; }
    const tolvu::name_t& GetHeaderKind() const noexcept { return header_kind_m; }
    const std::optional<tolvu::dictionary_t>& GetHeaderParameters() const noexcept {
        return header_parameters_m;
    }
    bool HasHeader() const noexcept { return header_m != nullptr; }
    const qircore::UString& GetNameText() const noexcept { return name_text_m; }
    unsigned long GetGroupLabelSpacing() const noexcept { return label_spacing_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_OutlineBox> outline_m;
    qircore::UString name_text_m;
    qircore::UString second_text_m;
    std::int32_t left_frame_m = 0;
    std::int32_t right_frame_m = 0;
    std::int32_t top_frame_m = 0;
    std::int32_t bottom_frame_m = 0;
    float inset_left_m = 0;
    float inset_top_m = 0;
    float inset_right_m = 0;
    float inset_bottom_m = 0;
    unsigned long label_spacing_m = 0;
    float left_margin_m = 0;
    float right_margin_m = 0;
    tolvu::name_t header_kind_m;
    std::optional<tolvu::dictionary_t> header_parameters_m;
    std::unique_ptr<tolvu::poly<tolvu::placeable>> header_m;
    tolvu::place_data_t header_place_m;
};

} // namespace qirmirtkiv
