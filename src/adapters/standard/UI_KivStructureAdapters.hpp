#pragma once

// Adapters that give a view its structure without holding a value: the divider (a line between
// parts), the place holder (a framed box with the widget's name, for content to come) and the guide
// consumer (no control; it only takes layout guides from its neighbours).

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_PlaceHolder.hpp"
#include "qirui/UI_Divider.hpp"
#include "values/layout_records.hpp"

namespace qirmirtkiv {

class UI_KivDividerAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "orientation" ("vertical" makes a vertical divider, anything else a horizontal one),
    /// "minLength" and "minThickness" (default 2 each).
    UI_KivDividerAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token);
    ~UI_KivDividerAdapter() override;

    /// minLength along the divider, minThickness across it, rounded up.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    bool IsVertical() const noexcept { return vertical_m; }
    const boost::intrusive_ptr<qirui::ui::UI_Divider>& GetDivider() const noexcept { return divider_m; }

private:
    qirui::ui::RectT<float> NaturalRect() const;

    bool vertical_m = false;
    boost::intrusive_ptr<qirui::ui::UI_Divider> divider_m;
    float min_length_m = 2;
    float min_thickness_m = 2;
};

class UI_KivPlaceHolderAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "width" and "height" (the box's size, 0 by default; a negative size counts as 0) and
    /// makes the place holder with the name and the alt text. The place holder gets no node
    /// identifier and is not registered with the view holder.
    UI_KivPlaceHolderAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivPlaceHolderAdapter() override;

    /// The box's size.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<controls::UI_PlaceHolder>& GetPlaceHolder() const noexcept { return box_m; }

private:
    boost::intrusive_ptr<controls::UI_PlaceHolder> box_m;
    std::int32_t width_box_m = 0;
    std::int32_t height_box_m = 0;
};

class UI_KivGuideConsumerAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "consume_horizontal" and "consume_vertical" (0 by default).
    UI_KivGuideConsumerAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                               const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivGuideConsumerAdapter() override;

    /// As many guides at 0 as the counts ask for, on each axis whose count is above 0.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t&) {}

private:
    std::int32_t consume_horizontal_m = 0;
    std::int32_t consume_vertical_m = 0;
};

} // namespace qirmirtkiv
