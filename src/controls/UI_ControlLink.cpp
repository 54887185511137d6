/*
 * Draws a bracket joining linked controls, with a link icon beside it, and acts as a toggle while
 * bound. The guides and the bound flag are stored without a redraw; SetValue is what refreshes the
 * tooltip and invalidates. For the icon, UI_Draw calls GetImage, which runs the supply function
 * shared with the private picture button; that function loads the resource into mIcon and passes
 * it back through the message.
 */
#include "controls/UI_ControlLink.hpp"

#include "qirui/ResourceManager.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Messages.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <exception>
#include <string>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {
constexpr std::int32_t kToolTipWidth = 400;
} // namespace

UI_ControlLink::UI_ControlLink()
    : mIconButton(new ui::UI_PictureButton()),
      mImageSupply(new ui::UI_PictureSupplyFunction(
          [this](ui::UI_PictureSupplyMessage* message) { SupplyIcon(message); })) {
    UI_SetNodeID("UI_ControlLink");
    // The base setter is called directly, so construction sets the value without replacing the
    // tooltip.
    UI_Button::SetValue(ui::kButtonValueOn);
    SetSpringLoaded(false);
    mIconButton->SetImageSupplyFunction(mImageSupply);
}

UI_ControlLink::~UI_ControlLink() {
    // The supplier refers to this control: a copy of it that outlives the control calls nothing.
    mImageSupply->clear();
}

void UI_ControlLink::SetGuides(const std::vector<std::int32_t>& guides) {
    mGuides = guides;
}

// Call this before SetValue: an unbound link that is set to off has its tooltip emptied, and
// saving after that would lose the text.
void UI_ControlLink::SaveToolTip() {
    mSavedToolTip = UI_GetToolTip();
}

void UI_ControlLink::SetValue(ui::ButtonValue value) {
    UI_Button::SetValue(value);
    // The bound flag is read only here, so a later SetBound does not change the tooltip until the
    // next SetValue.
    UI_SetToolTip(value == ui::kButtonValueOn || mBound ? mSavedToolTip : qircore::UString(), kToolTipWidth);
    UI_Invalidate();
}

void UI_ControlLink::SupplyIcon(ui::UI_PictureSupplyMessage* message) const {
    std::string name = std::string("ZQ7_") + "LinkIcon";
    if (ui::GetIconType() == ui::kIconTypeDark) name += "_D";
    ui::UI_NodeManager* manager = ui::UI_NodeManager::Get(true);
    const pn::SupplierInterface* supplier = UI_GetDrawSupplier();
    // Leaving early, here or for empty bytes, gives the message no image and keeps mIcon as it
    // was.
    if (!manager || !manager->GetResourceManager() || !supplier) return;
    const std::vector<unsigned char> bytes =
        manager->GetResourceManager()->GetResource(qircore::UTF8to16(name), u"png");
    if (bytes.empty()) return;
    try {
        mIcon = supplier->MakeImageFromData(bytes.data(), bytes.size(), pn::kImageFileTypePNG);
    } catch (const std::exception&) {
        // Bytes that are no picture give no icon; drawing never fails over a resource.
        mIcon.reset();
    }
    // The message gets a bare pointer while mIcon owns the image; the next successful supply
    // replaces mIcon, so don't keep the pointer beyond that.
    message->SetImage(mIcon.get());
}

const pn::ImageInterface* UI_ControlLink::GetImage() const {
    if (!mImageSupply || mImageSupply->empty()) return nullptr;
    ui::UI_PictureSupplyMessage message(GetControlState(true), const_cast<UI_ControlLink*>(this));
    (*mImageSupply)(&message);
    return message.GetImage();
}

void UI_ControlLink::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing) return;
    const std::size_t n = mGuides.size();
    const bool linked = GetValue() == ui::kButtonValueOn;
    // Needing two guides also keeps front() and back() below from being called on an empty list.
    if (n < 2 || (!mBound && !linked)) return;
    pn::SurfaceInterface& surface = drawing->GetSurface();
    surface.SetRenderingMode(0);

    pn::Path path;
    for (std::size_t i = 0; i != n; ++i) {
        // Guides 10, 40 and 70 give ticks at 10, 40 and 69, while the vertical line still runs
        // from 10 to 70.
        const float y = static_cast<float>(i + 1 == n ? mGuides[i] - 1 : mGuides[i]);
        path.MoveTo({0, y});
        path.LineTo({10, y});
    }
    path.MoveTo({10, static_cast<float>(mGuides.front())});
    path.LineTo({10, static_cast<float>(mGuides.back())});
    surface.StrokePath(path, pn::Pen({0, 0, 0, 1}, 2));

    const pn::ImageInterface* image = GetImage();
    if (!image) return;
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    const ui::RectT<float> local = UI_GetLocalRectF(false);
    ui::DrawPictureButtonParameters params;
    if (mBound) {
        // The bound icon is enlarged by a quarter and centred vertically: a 20 x 16 image in a
        // control 100 high gets x 4, y 40 and size 25 x 20.
        params.rect = {static_cast<float>(image->GetWidth() / 5), (local.height - 1.25f * h) / 2, 1.25f * w,
                       1.25f * h};
        params.state = GetControlState(true);
        params.offset = linked ? ui::PointT<float>{1, 1} : ui::PointT<float>{0, 0};
    } else {
        // Unbound, the icon keeps its own size at the right edge: 20 x 16 in a 60 x 100 control
        // lands at x 40, y 42.
        params.rect = {local.width - w, (local.height - h) / 2, w, h};
        params.state = ui::ControlStateFlags(1);
        params.offset = {0, 0};
    }
    params.defaultAppearance = mBound;
    params.outline = mBound;
    params.strokeSize = 0;
    params.scale = {1, 1};
    params.image = image;
    mIconButton->Draw(drawing, params);
}

bool UI_ControlLink::UI_DoMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) {
    // A bound link handles the pointer as a toggle button, which reports it to the hover handlers
    // first; a link that only shows the state reports it and takes nothing.
    if (mBound) return UI_Button::UI_DoMouseEvent(target, event);
    SendHover(event);
    return false;
}

} // namespace qirmirtkiv::controls
