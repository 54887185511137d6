/*
 * Shows a picture that is either found by name in an image set or, with color_managed_m, wrapped
 * from the cell value itself. On the first path display only prepares the image set and
 * invalidates the control, which then fetches its picture through the supply function installed by
 * the constructor. On the second path display hands the control a finished image. Data flows one
 * way, from the cell to the control.
 */
#include "adapters/standard/UI_KivStaticImageAdapter.hpp"

#include <algorithm>
#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ImageSet.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/RegularImage.hpp"
#include "hosting/FactoryToken.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using controls::UI_ColorManagedImage;
using qirui::ui::RectT;
using tolvu::any_regular_t;
using tolvu::get_value;
using tolvu::name_t;

UI_KivStaticImageAdapter::UI_KivStaticImageAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    // A negative size from the script makes no rectangle: it counts as 0.
    auto size = [&](name_t key, std::int32_t& out) {
        double value = 0;
        // An absent key leaves the member at its default of 50; a width of -5 gives 0 and one of
        // 120 gives 120.
        if (get_value(parameters, key, value)) out = std::max(tolvu::double_to_int32(value), 0);
    };
    size(keys::width, image_width_m);
    size(keys::height, image_height_m);
    get_value(parameters, keys::color_managed, color_managed_m);
    get_value(parameters, keys::display_disable, display_disable_m);
    bool border = false;
    get_value(parameters, keys::border, border);
    bool use_padding = false;
    get_value(parameters, keys::use_padding, use_padding);

    control_m = ChooseControl<UI_ColorManagedImage>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_ColorManagedImage>(new UI_ColorManagedImage());
    });
    control_m->SetShowBorder(border);
    control_m->SetUsePadding(use_padding);
    control_m->SetImageSupplyFunction(
        [this](qirui::ui::UI_PictureSupplyMessage* message) { GetImage(message); });
    // Only the alpha of the theme colour is used, and it is set once, here; enabling plays no part
    // in it.
    if (display_disable_m)
        control_m->SetAlpha(
            control_m->GetColor(qirui::skins::core::utilities::GetDefaultDisabledImageAlphaColorID()).alpha);
    // This rectangle is what measure falls back on while the control has no picture with an area.
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(image_width_m), static_cast<float>(image_height_m)});
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    RegisterControl(control_m, parent, token);
}

UI_KivStaticImageAdapter::~UI_KivStaticImageAdapter() = default;

void UI_KivStaticImageAdapter::display(const any_regular_t& value) {
    // has_value_m tells the first call from later ones; without it an empty first value would
    // equal the initial last_value_m and be skipped.
    if (has_value_m && value == last_value_m) return;
    last_value_m = value;
    has_value_m = true;
    if (color_managed_m) {
        control_m->SetImage(boost::intrusive_ptr<qirui::pennet::AbstractImage>(new RegularImage(value)));
        return;
    }
    // Cleared because a value that is no dictionary writes just the "normal" entry, and the other
    // entries of the previous set would otherwise stay beside it.
    image_set_m.clear();
    if (value.holds<tolvu::dictionary_t>())
        image_set_m = value.cast<tolvu::dictionary_t>();
    else
        image_set_m[keys::normal] = value;
    has_image_m = CompleteImageSet(image_set_m);
    // The names came from a cell: they must stay inside the resource folder.
    image_set_confined_m = true;
    // Nothing on this path gives the control a new image, so without the repaint it would go on
    // showing the old picture.
    control_m->UI_Invalidate();
}

void UI_KivStaticImageAdapter::measure(tolvu::extents_t& extents) {
    RectT<float> r = control_m->UI_GetLocalRectF(false);
    const RectT<std::int32_t> image = control_m->GetImageRect();
    // The product is formed in 64 bits because two large int32 sides can overflow 32; it is zero
    // when either side is, and then the control's own rectangle stays in use.
    if (std::int64_t{image.width} * image.height != 0)
        r = {static_cast<float>(image.x), static_cast<float>(image.y), static_cast<float>(image.width),
             static_cast<float>(image.height)};
    ApplySpacing(r);
    std::int32_t frames = 0;
    // The frame counts both sides together: with border and padding, a 48 x 32 picture gives 52 x
    // 36 before spacing, with the border alone 50 x 34. Padding without a border adds nothing.
    if (control_m->GetShowBorder()) frames = control_m->GetUsePadding() ? 4 : 2;
    extents.horizontal.length = qirui::ui::UI_AddLengths(qirui::ui::UI_CeilLength(r.width), frames);
    extents.vertical.length = qirui::ui::UI_AddLengths(qirui::ui::UI_CeilLength(r.height), frames);
    CalculateBaselines(
        extents, r,
        control_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId()));
    // The guide is the left edge of the control itself, not of r, which may by now be the
    // picture's rectangle with spacing applied.
    if (!has_label_m)
        extents.horizontal.guide_set.push_back(tolvu::double_to_int32(control_m->UI_GetLocalRectF(false).x));
}

void UI_KivStaticImageAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
