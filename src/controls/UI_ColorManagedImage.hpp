#pragma once

// A static image with optional frames that can paint a colour-managed image.

#include "qirui/UI_StaticImage.hpp"

#include "pennet/ColorManagement.hpp"

#include <boost/intrusive_ptr.hpp>

namespace qirmirtkiv::controls {

/// The toolkit's static image with two optional frames and a second way of painting. With the
/// border on, a 1-pixel opaque black frame lies on the control's outermost pixels and, with the
/// inner frame on as well, a 1-pixel opaque white frame inside it (the inner frame alone draws
/// nothing). Inside the frames it paints the image given with SetImage colour-managed for the
/// display under the control (qirui::ui::PaintColorManagedImage); without one, the static image
/// draws its supplied picture as usual, centred in the whole control.
class UI_ColorManagedImage : public qirui::ui::UI_StaticImage {
public:
    UI_ColorManagedImage();
    ~UI_ColorManagedImage() override;

    /// Off at first. Stores and invalidates only when the value changes.
    void SetShowBorder(bool show);
    bool GetShowBorder() const noexcept { return mShowBorder; }
    /// The inner frame; on at first. Stores and invalidates only when the value changes.
    void SetUsePadding(bool use);
    bool GetUsePadding() const noexcept { return mInnerFrame; }

    /// Leaves the "no single value" state when the control is in it, replaces the image when
    /// the pointer differs, and invalidates when either happened; answers whether anything
    /// changed. Null removes the image.
    bool SetImage(const boost::intrusive_ptr<qirui::pennet::AbstractImage>& image);
    const boost::intrusive_ptr<qirui::pennet::AbstractImage>& GetImage() const noexcept { return mImage; }

    void UI_Draw(qirui::pennet::Pennet* drawing) const override;

private:
    bool mShowBorder = false;
    bool mInnerFrame = true;
    boost::intrusive_ptr<qirui::pennet::AbstractImage> mImage;
};

} // namespace qirmirtkiv::controls
