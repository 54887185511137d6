#pragma once

// The static image adapter (Kiv view "image"): a picture in the library's colour-managed image,
// named by the script's "image" or by the value of the cell the image is bound to. A value either
// names the pictures (an image name or an image set) or, with "color_managed", is itself the image
// that the host's colour management paints.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_ColorManagedImage.hpp"

namespace qirmirtkiv {

class UI_KivStaticImageAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "width" and "height" (50 by default; the control's first size), "color_managed",
    /// "display_disable" (the picture at the theme's disabled alpha), "border" and "use_padding";
    /// creates the label when the widget has a label text.
    UI_KivStaticImageAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivStaticImageAdapter() override;

    /// With "color_managed" the value becomes the control's image (a RegularImage). Otherwise a
    /// dictionary becomes the image set, another value its "normal" entry; the set is completed and
    /// the control asks for its picture again. Names from a value are looked up confined to the
    /// resource folder. A value equal to the last one shown changes nothing.
    void display(const tolvu::any_regular_t& value);
    /// The picture's size (else the control's), 2 more each way with the border and 2 more again
    /// with the border and the padding.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<controls::UI_ColorManagedImage>& GetControl() const noexcept {
        return control_m;
    }

private:
    boost::intrusive_ptr<controls::UI_ColorManagedImage> control_m;
    bool display_disable_m = false;
    bool color_managed_m = false;
    std::int32_t image_width_m = 50;
    std::int32_t image_height_m = 50;
    tolvu::any_regular_t last_value_m;
    bool has_value_m = false;
};

} // namespace qirmirtkiv
