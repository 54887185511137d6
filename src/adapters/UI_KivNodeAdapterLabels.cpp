// The label of a widget: creation, updates, measurement into the widget's extents (label column and
// text baseline guides) and placement.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "adapters/Localization.hpp"
#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_LayoutTheme.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/WidgetNode.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Node.hpp"
#include "utility/VirtualMachineUtilities.hpp"

namespace qirmirtkiv {

using qirui::ui::RectT;
using qirui::ui::UI_Node;

namespace {

// Layout lengths are 32-bit: a sum beyond their range stays at its end, as the layout engine's do
// (a field can be measured wider than any layout, say thousands of millions of digits).
std::int32_t saturated(std::int64_t length) {
    // The sum arrives in 64 bits and is clamped before the cast: 2147483647 plus a label of 60
    // stays 2147483647 instead of turning negative.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        length, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The label's identifier is derived from the widget's, by way of UTF-8 because the generator works
// on that. CreateLabel registers the label under it, apart from the widget's own entry.
qircore::UString label_identifier(const qircore::UString& identifier) {
    qircore::UTF8String utf8;
    qircore::UTF16to8(identifier, utf8);
    return qircore::UTF8to16(utility::generate_label_identifier(utf8));
}

std::int32_t text_label_width(const qirui::ui::UI_StaticText& label) {
    // Rounded up so that the last glyph is not cut, and at least 10: a text 41.3 wide gives 42,
    // one 3.2 wide gives 10.
    return std::max<std::int32_t>(static_cast<std::int32_t>(std::ceil(label.GetTextWidth())), 10);
}

} // namespace

bool UI_KivNodeAdapterBase::CreateLabel(const WidgetNode& parent, const FactoryToken& token,
                                        qircore::UString text) {
    // Empty text makes no label; the result then tells whether an earlier call made one.
    if (text.empty()) return has_label_m;
    boost::intrusive_ptr<UI_Node> label;
    float width = 0;
    float height = 0;
    if (!is_image_label_m) {
        text_label_m = new qirui::ui::UI_StaticText();
        label = text_label_m;
        AddToParent(parent, label, token);
        text_label_m->SetValue(text);
        width = static_cast<float>(text_label_width(*text_label_m));
        height = 14;
        text_label_m->SetFontSizeId(text_size_id_m);
        text_label_m->SetAlignment(2);
    } else {
        image_label_m = new qirui::ui::UI_StaticImage();
        label = image_label_m;
        AddToParent(parent, label, token);
        image_label_m->SetImageSupplyFunction(
            [this](qirui::ui::UI_PictureSupplyMessage* message) { GetLabelImage(message); });
        const RectT<std::int32_t> image = image_label_m->GetImageRect();
        width = static_cast<float>(image.width);
        height = static_cast<float>(image.height);
    }
    if (!(value_hover_m == tolvu::any_regular_t())) {
        if (text_label_m) text_label_m->NotifyHover(MakeHoverHandler());
        if (image_label_m) image_label_m->NotifyHover(MakeHoverHandler());
    }
    label->UI_SetLocalRectF({0, 0, width, height});
    qircore::UString tooltip = alt_m;
    LocalizeString(tooltip);
    label->UI_SetToolTip(tooltip, 400);
    label->UI_Show(true);
    const qircore::UString id = label_identifier(identifier_m);
    token.holder->InsertControl(id, label);
    label->UI_SetNodeID(qircore::UTF16to8(id));
    label_text_m = text;
    has_label_m = true;
    return true;
}

bool UI_KivNodeAdapterBase::CreateLocalizedLabel(const WidgetNode& parent, const FactoryToken& token,
                                                 qircore::UString text) {
    // The text is localized first, so label_text_m ends up with the localized form and UpdateLabel
    // compares with that.
    LocalizeString(text);
    return CreateLabel(parent, token, std::move(text));
}

void UI_KivNodeAdapterBase::UpdateLabel(qircore::UString text) {
    if (text.empty() || text == label_text_m) return;
    // Stored before the image is invalidated, since GetLabelImage reads the picture's name from
    // here.
    label_text_m = text;
    UI_Node* label = nullptr;
    float width = 0;
    float height = 0;
    if (!is_image_label_m && text_label_m) {
        text_label_m->SetValue(text);
        width = static_cast<float>(text_label_width(*text_label_m));
        height = 14;
        label = text_label_m.get();
    } else if (is_image_label_m && image_label_m) {
        image_label_m->UI_Invalidate();
        const RectT<std::int32_t> image = image_label_m->GetImageRect();
        width = static_cast<float>(image.width);
        height = static_cast<float>(image.height);
        label = image_label_m.get();
    }
    if (!label) return;
    // The rectangle is read back so that the label keeps its position while its width and height
    // change.
    RectT<float> rect = label->UI_GetLocalRectF(true);
    rect.width = width;
    rect.height = height;
    label->UI_SetLocalRectF(rect);
    label->UI_Show(true);
}

void UI_KivNodeAdapterBase::UpdateLabelAndMnemonic(qircore::UString& text,
                                                   boost::intrusive_ptr<qirui::ui::UI_ControlView> control) {
    // The control processes the string first, because the label needs both results: the text to
    // show and the place of the mnemonic in it. The caller's text changes too, while label_text_m
    // and the label's size stay as they were.
    text = control->UI_ProcessStringAndSetMnemonic(text);
    if (text_label_m) {
        text_label_m->SetValue(text);
        text_label_m->RegisterMnemonicForDisplay(control->GetMnemonicLocation());
    }
}

// Adds the label to extents that already hold the bare control's size, so callers set both lengths
// first. It also stores the label's spacing, height and, for text, baseline, which PlaceLabel
// needs later; measuring therefore has to come before placing.
void UI_KivNodeAdapterBase::CalculateBaselines(tolvu::extents_t& extents, RectT<float> textRect,
                                               float fontSize) {
    if (is_image_label_m && image_label_m) {
        // An image label takes no part in baseline alignment: only its column.
        extents.horizontal.guide_set.clear();
        tolvu::layout_attributes_t attributes;
        unsigned long spacing = 0;
        GetLayoutThemeAndSpacingValues(attributes, spacing, tolvu::name_t());
        label_spacing_m = static_cast<std::int32_t>(spacing);
        const RectT<std::int32_t> image = image_label_m->GetImageRect();
        // The column is the image plus the gap: an image 16 wide with a spacing of 5 gives a guide
        // of 21, and a control 80 long grows to 101.
        const std::int32_t label_width = image.width + label_spacing_m;
        label_height_m = image.height;
        extents.horizontal.length = saturated(std::int64_t{extents.horizontal.length} + label_width);
        extents.horizontal.guide_set.push_back(label_width);
        return;
    }
    extents.horizontal.guide_set.clear();
    extents.vertical.guide_set.clear();
    const qircore::UString family = qirui::ui::GetFontName(0);
    auto font = DrawSupplier().MakeFont(family, nullptr, fontSize);
    // The baseline is worked out within at most 21 units of height, so at one font size a control
    // 60 high gets the same guide as one 21 high. textRect is a copy, and the length in extents is
    // not affected.
    if (textRect.height > 21) textRect.height = 21;
    extents.vertical.guide_set.push_back(
        static_cast<std::int32_t>(std::ceil(qirui::ui::GetFontBaseline(*font, textRect))));
    if (!has_label_m || !text_label_m) return;

    tolvu::layout_attributes_t attributes;
    unsigned long spacing = 0;
    GetLayoutThemeAndSpacingValues(attributes, spacing, tolvu::name_t());
    label_spacing_m = static_cast<std::int32_t>(spacing);
    auto label_font = DrawSupplier().MakeFont(family, nullptr, text_label_m->GetFontSize());
    const std::int32_t label_width =
        static_cast<std::int32_t>(std::ceil(text_label_m->GetTextWidth())) + label_spacing_m;
    label_height_m = static_cast<std::int32_t>(label_font->GetAscent() + label_font->GetDescent() + 3);
    label_baseline_m = static_cast<std::int32_t>(
        std::ceil(qirui::ui::GetFontBaseline(*label_font, text_label_m->UI_GetLocalRectF(false))));
    tolvu::extents_t::slice_t label_slice;
    label_slice.length = label_height_m;
    label_slice.guide_set.push_back(label_baseline_m);
    AlignSlices(extents.vertical, label_slice);
    extents.horizontal.length = saturated(std::int64_t{extents.horizontal.length} + label_width);
    extents.horizontal.guide_set.push_back(label_width);
}

// Puts two boxes on one baseline and keeps the larger part above it and the larger part below it.
// With into 22 long at guide 15 and other 20 long at guide 17, the guide becomes 17 and the length
// 17 + max(7, 3) = 24. Both slices need a first guide.
void UI_KivNodeAdapterBase::AlignSlices(tolvu::extents_t::slice_t& into, tolvu::extents_t::slice_t other) {
    const std::int32_t a = into.guide_set[0];
    const std::int32_t b = other.guide_set[0];
    const std::int32_t m = std::max(a, b);
    into.length = saturated(m + std::max(std::int64_t{into.length} - a, std::int64_t{other.length} - b));
    into.guide_set[0] = m;
}

void UI_KivNodeAdapterBase::GetLayoutThemeAndSpacingValues(tolvu::layout_attributes_t& attributes,
                                                           unsigned long& labelSpacing,
                                                           const tolvu::name_t& item) const {
    labelSpacing = 0;
    const tolvu::name_t& theme = GetLayoutTheme();
    const UI_LayoutTheme& layout_theme = view_holder_m->GetLayoutThemeTable();
    // Index 1 is written below, so the vector needs two elements; a longer one keeps its size.
    if (attributes.spacing.size() < 2) attributes.spacing.resize(2);
    // With an empty theme name the margins stay as the caller passed them and the label spacing is
    // 0.
    if (!theme.empty()) {
        const ThemeEntry& entry = layout_theme.GetThemeEntry(theme, item);
        attributes.vertical.margin.first = entry.margin_top;
        attributes.horizontal.margin.first = entry.margin_left;
        attributes.vertical.margin.second = entry.margin_bottom;
        attributes.horizontal.margin.second = entry.margin_right;
        attributes.spacing[1] = entry.spacing;
        labelSpacing = static_cast<unsigned long>(entry.label_spacing);
    }
    // Runs after the theme so that a named override wins over the entry's spacing; it does not
    // touch the margins or the label spacing.
    if (!spacing_override_m.empty())
        attributes.spacing[1] = layout_theme.GetSpacingOverride(spacing_override_m, theme).spacing;
}

// Returns the width of the column the label takes, gap included, so that callers can start the
// control after it; 0 means no label was placed. It uses the height, spacing and baseline that
// CalculateBaselines stored.
long UI_KivNodeAdapterBase::PlaceLabel(const tolvu::place_data_t& place) {
    if (!has_label_m) return 0;
    if (is_image_label_m) {
        if (!image_label_m) return 0;
        const RectT<std::int32_t> image = image_label_m->GetImageRect();
        const float x = static_cast<float>(std::max(place.horizontal.position, 0));
        // An image is centred in the row: a row 30 high with an image of 16 gives an offset of 7.
        // A negative position counts as 0.
        const float y = static_cast<float>((place.vertical.length - image.height) / 2 +
                                           std::max(place.vertical.position, 0));
        image_label_m->UI_SetLocalRectF(
            {x, y, static_cast<float>(image.width), static_cast<float>(label_height_m)});
        return image.width + label_spacing_m;
    }
    if (!text_label_m || place.vertical.guide_set.empty() || place.horizontal.guide_set.empty()) return 0;
    const float x = static_cast<float>(std::max(place.horizontal.position, 0));
    // The label moves down until its baseline meets the row's: a row guide of 17 and a label
    // baseline of 12 put it 5 below the top.
    const float y = static_cast<float>(place.vertical.guide_set[0] - label_baseline_m +
                                       std::max(place.vertical.position, 0));
    const float width = static_cast<float>(place.horizontal.guide_set[0] - label_spacing_m);
    text_label_m->UI_SetLocalRectF({x, y, width, static_cast<float>(label_height_m)});
    return place.horizontal.guide_set[0];
}

RectT<float> UI_KivNodeAdapterBase::PlaceBesideLabel(const tolvu::place_data_t& place,
                                                     positions_t positions) {
    const bool clamped = positions == positions_t::clamped;
    const float x =
        static_cast<float>(clamped ? std::max(place.horizontal.position, 0) : place.horizontal.position);
    const float y =
        static_cast<float>(clamped ? std::max(place.vertical.position, 0) : place.vertical.position);
    // PlaceLabel clamps negative positions whatever the mode, so positions_t affects the control's
    // rectangle alone. A column of 60 in a length of 200 leaves the control 140, starting 60
    // further right.
    const long w = PlaceLabel(place);
    return {x + static_cast<float>(w), y, static_cast<float>(place.horizontal.length - w),
            static_cast<float>(place.vertical.length)};
}

RectT<float> UI_KivNodeAdapterBase::GetTransformedRect(boost::intrusive_ptr<UI_Node> control,
                                                       const tolvu::place_data_t& place, bool transform) {
    RectT<float> rect = PlaceBesideLabel(place);
    if (transform && control) {
        // A control inside a container other than the root gets its rectangle through the parent's
        // matrix. With a scale of 2 and an offset of 5, x 10 becomes 25 and a width of 40 becomes
        // 80; offsets do not affect sizes. The label has been placed by then, without the matrix.
        UI_Node* parent = control->UI_GetParentNode();
        if (view_holder_m->GetQIRKivRoot() && parent && parent != view_holder_m->GetRootContainer().get()) {
            const qirui::ui::ScaleMatrixT<float>& m = parent->UI_GetMatrix();
            rect = {rect.x * m.xScale + m.xOffset, rect.y * m.yScale + m.yOffset, rect.width * m.xScale,
                    rect.height * m.yScale};
        }
    }
    return rect;
}

float UI_KivNodeAdapterBase::MeasureStringWidth(const qircore::UString& text,
                                                const qircore::UString& fontName,
                                                const qircore::UString& styleName, float size) const {
    auto font = DrawSupplier().MakeFont(fontName, styleName.empty() ? nullptr : &styleName, size);
    return std::ceil(font->MeasureTextWidth(text));
}

unsigned long UI_KivNodeAdapterBase::ConvertCharWidthToPixelWidth(unsigned long characters,
                                                                  float size) const {
    auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), nullptr, size);
    // Twice the count of zeros, measured as one zero times the count, so a huge count cannot make a
    // huge string.
    const double width = static_cast<double>(font->MeasureTextWidth(u"00")) * static_cast<double>(characters);
    // Capped at the largest 32-bit length before the cast, so a huge count still fits a layout
    // length. A pair of zeros 15.5 wide and a count of 10 give 155.
    return static_cast<unsigned long>(std::ceil(std::min(width, 2147483647.0)));
}

} // namespace qirmirtkiv
