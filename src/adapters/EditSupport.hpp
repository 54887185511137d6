#pragma once

// What the text and number edit adapters share: the default size a skin gives a control type, the
// width of a field of so many digits, the cap "max_digits" puts on a number field, and the set-up of
// a number field.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/UnitDescription.hpp"
#include "pennet/Supplier.hpp"
#include "qircore/UString.hpp"
#include "qirui/Skins.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Node.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// The default size (width, height) of the skin registered for `SkinControl` in the skin set of
/// `control` (through its custom skins); 21 x 21 when the set has none.
template <typename SkinControl> qirui::ui::PointT<float> DefaultSkinSize(const qirui::ui::UI_Node& control) {
    using skin_t = qirui::skins::core::SkinInterface<SkinControl>;
    if (const auto set = control.UI_GetCurrentSkinSet())
        if (const auto* skin = dynamic_cast<const skin_t*>(set->GetSkinWithMap(
                qircore::ImmutableString::CreateStatic(skin_t::kControlTypeName), control.GetCustomSkins())))
            return skin->GetDefaultSize();
    return {21, 21};
}

/// The width of `count` zeros in the field's font and style, as `supplier` measures them, plus the 6
/// pixels a field keeps around its text: what a field of `count` digits needs.
template <typename Field>
double DigitsWidth(const qirui::pennet::SupplierInterface& supplier, const Field& field, std::int64_t count) {
    const qircore::UString style = field.GetFontStyleName();
    const auto font =
        supplier.MakeFont(field.GetFontName(), style.empty() ? nullptr : &style, field.GetFontSize());
    return qirui::ui::UI_MeasureZeros(*font, count) + 6.0;
}

/// "max_digits" from 1 to 11 caps the number field at that many nines; another value changes nothing.
template <typename Field> void ApplyMaxDigits(Field& field, const tolvu::dictionary_t& parameters) {
    const std::uint32_t max_digits = ReadUnsigned32(parameters, keys::max_digits, 0);
    if (max_digits >= 1 && max_digits <= 11) field.SetMaxValue(std::pow(10.0, max_digits) - 1);
}

/// A number field's set-up before it joins its parent: the adapter's PrepareField, six decimal places
/// shown without trailing zeros, and `changed` called with each interactive change the field sends
/// (what it throws is reported); the handler goes into `handlers`, which the adapter empties when it
/// goes.
template <typename Field, typename Changed>
void PrepareNumberField(UI_KivNodeAdapterBase& adapter, const boost::intrusive_ptr<Field>& field,
                        std::vector<qirui::ui::UI_MessageHandler>& handlers, Changed changed) {
    adapter.PrepareField(field);
    field->SetDecimalPlaces(6);
    field->SetFormatFlags(qirui::ui::kNumberFormatDropTrailingZeros);
    const qirui::ui::UI_MessageHandler handler = MakeChangeHandler(std::move(changed));
    handlers.push_back(handler);
    field->NotifyWhenChangedInteractively(handler);
}

/// A preferred width or height still 0 takes the default size's.
inline void TakeDefaultSize(std::int32_t& width, std::int32_t& height, const qirui::ui::PointT<float>& size) {
    if (width == 0) width = qirui::ui::UI_CeilLength(size.x);
    if (height == 0) height = qirui::ui::UI_CeilLength(size.y);
}

} // namespace qirmirtkiv
