/*
 * Frames a group of nested views with an outline box and lays an optional header over the frame's
 * top edge. The constructor reads the theme and the parameters and registers the box with an empty
 * rectangle. SetHeader hands over the header, measure sizes it and stores the result in
 * header_place_m and inset_top_m, and place aligns a copy of that record, opens the frame around
 * it and gives the box its insets and rectangle. With a header, place therefore relies on an
 * earlier call of measure.
 */
#include "adapters/standard/UI_KivGroupBoxAdapter.hpp"

#include <cmath>
#include <string>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_OutlineBox;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

UI_KivGroupBoxAdapter::UI_KivGroupBoxAdapter(name_t name, const dictionary_t& parameters,
                                             const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    outline_m = ChooseControl<UI_OutlineBox>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_OutlineBox>(new UI_OutlineBox());
    });

    tolvu::layout_attributes_t theme;
    GetLayoutThemeAndSpacingValues(theme, label_spacing_m, names::group);
    left_margin_m = static_cast<float>(theme.horizontal.margin.first);
    right_margin_m = static_cast<float>(theme.horizontal.margin.second);

    left_frame_m = tolvu::double_to_int32(get_value_or(parameters, keys::leftFrame, 0.0));
    right_frame_m = tolvu::double_to_int32(get_value_or(parameters, keys::rightFrame, 0.0));
    top_frame_m = tolvu::double_to_int32(get_value_or(parameters, keys::topFrame, 0.0));
    bottom_frame_m = tolvu::double_to_int32(get_value_or(parameters, keys::bottomFrame, 0.0));
    inset_left_m = static_cast<float>(get_value_or(parameters, keys::insetLeft, 0.0));
    if (const float top = static_cast<float>(get_value_or(parameters, keys::insetTop, 0.0)); top != 0)
        inset_top_m = top;
    inset_right_m = static_cast<float>(get_value_or(parameters, keys::insetRight, 0.0));
    inset_bottom_m = static_cast<float>(get_value_or(parameters, keys::insetBottom, 0.0));
    outline_m->SetInset(inset_left_m, inset_top_m, inset_right_m, inset_bottom_m);

    std::string text;
    if (tolvu::get_value(parameters, keys::name, text)) name_text_m = UTF8ToUTF16String(text);

    AddToParent(parent, outline_m, token);
    // The box stays empty until place gives it a rectangle, as the group's size is not known here.
    outline_m->UI_SetLocalRectF({0, 0, 0, 0});
    RegisterNode(outline_m, token);
    ApplyToolTip(outline_m);
    HookUpHover(outline_m);
    outline_m->UI_Show(true);
    ApplyScaleMatrix(outline_m);
}

UI_KivGroupBoxAdapter::~UI_KivGroupBoxAdapter() = default;

any_regular_t UI_KivGroupBoxAdapter::SetHeaderView(name_t function, const dictionary_t& arguments) {
    // Only records the request: no header is made here and header_m stays as it is. A later
    // SetHeader replaces or clears these parameters but keeps the kind.
    header_kind_m = function;
    header_parameters_m = arguments;
    return any_regular_t();
}

void UI_KivGroupBoxAdapter::SetHeader(std::unique_ptr<tolvu::poly<tolvu::placeable>> header,
                                      const dictionary_t& parameters) {
    // The assignment destroys any earlier header. Parameters are kept only together with a header,
    // so passing null also drops those that SetHeaderView recorded.
    header_m = std::move(header);
    if (header_m)
        header_parameters_m = parameters;
    else
        header_parameters_m.reset();
}

void UI_KivGroupBoxAdapter::measure(tolvu::extents_t& extents) {
    float width = 0;
    float height = 0;
    std::int32_t header_height = 0;
    if (header_m) {
        tolvu::extents_t header;
        header_m->measure(header);
        header_height = header.vertical.length;
        // Half the height, rounded down to a whole pixel: a header 21 high gives 10. This replaces
        // the "insetTop" value, and place passes it on to the box.
        inset_top_m = std::floor(static_cast<float>(header_height) * 0.5f);
        header_place_m = tolvu::place_data_t();
        header_place_m.horizontal.length = header.horizontal.length;
        header_place_m.horizontal.position = static_cast<std::int32_t>(left_margin_m);
        // The guides are kept so that place can line the header up with the guides it is given.
        header_place_m.horizontal.guide_set = header.horizontal.guide_set;
        header_place_m.vertical.length = header_height;
        header_place_m.vertical.position = 0;
        header_place_m.vertical.guide_set = header.vertical.guide_set;
        // The width the frame needs around the header: its own and three label gaps of 5 more.
        width = static_cast<float>(static_cast<double>(header.horizontal.length) +
                                   3.0 * (static_cast<double>(label_spacing_m) + 5.0));
    }
    // A frame parameter of 0 counts as not given, so the value already in extents stays.
    if (left_frame_m != 0) extents.horizontal.frame.first = left_frame_m;
    if (right_frame_m != 0) extents.horizontal.frame.second = right_frame_m;
    if (bottom_frame_m != 0) extents.vertical.frame.second = bottom_frame_m;
    if (top_frame_m != 0) {
        extents.vertical.frame.first = top_frame_m;
    } else {
        // Without "topFrame" the header's own height is reserved above the content, or 0 when
        // there is no header.
        extents.vertical.frame.first = header_height;
        extents.vertical.frame.second = 0;
    }
    // A header 80 wide with a label spacing of 4 asks for 80 + 3 x 9 = 107. Without a header the
    // length is 0.
    extents.horizontal.length = tolvu::double_to_int32(std::ceil(width));
    extents.vertical.length = tolvu::double_to_int32(std::ceil(height));
}

void UI_KivGroupBoxAdapter::place(const tolvu::place_data_t& place) {
    const qirui::ui::RectT<float> r = GetTransformedRect(outline_m, place, false);
    if (header_m) {
        // Works on a copy, so each call starts from the measured values and a header widened by
        // one placement is not still wide in the next.
        tolvu::place_data_t h = header_place_m;
        // Shifts the header so that its first guide meets the group's first guide: guides at 60
        // and 10 give position 50. The left, center and right alignments below replace this
        // position, while fill starts from it.
        if (!h.horizontal.guide_set.empty() && !place.horizontal.guide_set.empty())
            h.horizontal.position = place.horizontal.guide_set.front() - h.horizontal.guide_set.front();
        name_t alignment;
        if (header_parameters_m && tolvu::get_value(*header_parameters_m, keys::horizontal, alignment)) {
            const auto left = static_cast<std::int32_t>(left_margin_m);
            const auto right = static_cast<std::int32_t>(right_margin_m);
            if (alignment == names::align_fill) {
                // Fill only ever widens: with a length of 200, a right margin of 10 and position
                // 8, 182 is available, so a header of 80 grows to 182, but one of 190 keeps its
                // length.
                const std::int32_t available = place.horizontal.length - right - h.horizontal.position;
                if (available > h.horizontal.length) h.horizontal.length = available;
            } else if (alignment == names::align_center) {
                h.horizontal.position = place.horizontal.length / 2 - h.horizontal.length / 2;
            } else if (alignment == names::align_left) {
                h.horizontal.position = left;
            } else if (alignment == names::align_right) {
                h.horizontal.position = place.horizontal.length - right - h.horizontal.length;
            }
        }
        // The opening around the header, in signed arithmetic: a header that starts closer to the
        // edge than the label spacing opens the frame from a negative position, not from one
        // wrapped around to the far end of the unsigned range.
        const auto spacing = static_cast<std::int64_t>(label_spacing_m);
        // A header at 50 with length 80 and spacing 4 opens the frame from 46 over a width of 88.
        outline_m->SetLocalClipRect(
            {static_cast<float>(static_cast<std::int64_t>(h.horizontal.position) - spacing), 0,
             static_cast<float>(static_cast<std::int64_t>(h.horizontal.length) + 2 * spacing),
             static_cast<float>(h.vertical.length)});
        // The position is relative to the group's left edge, since only the group's length and
        // guides went into it, not its position.
        header_m->place(h);
    }
    // Applied again because measure may have changed the top inset since the constructor set it.
    outline_m->SetInset(inset_left_m, inset_top_m, inset_right_m, inset_bottom_m);
    outline_m->UI_SetLocalRectF(r);
}

} // namespace qirmirtkiv
