/*
 * Draws a colour box and lets a user's click replace its colour. The setters store a value and
 * invalidate the node when that value differs; UI_Draw later paints the well at GetColorRect and
 * lays the border over it. A click runs through UserClicked, which hands the current colour to the
 * process-wide chooser, stores the answer as a new colour object, and then notifies the handlers.
 * One chooser serves all swatches, so SetColorChooser affects every one of them.
 */
#include "qirui/UI_Swatch.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>

namespace qirui::ui {

namespace {

// A function-local static is built on first use, so SetColorChooser can run during static
// initialisation elsewhere.
UI_Swatch::ColorChooser& Chooser() {
    static UI_Swatch::ColorChooser chooser;
    return chooser;
}

} // namespace

void UI_DrawColorWell(pennet::SurfaceInterface& surface, const UI_Node& node, const RectT<float>& well,
                      const pennet::AbstractColor* color) {
    // The test is written as a negation so that a NaN width or height returns here too.
    if (!(well.width > 0 && well.height > 0)) return;
    if (color) {
        surface.FillRect(well, color->Convert(pennet::ColorDestinationProfile()));
        return;
    }
    surface.FillRect(well, node.GetColor(kControlFaceColorID));
    pennet::Path cross;
    cross.MoveTo({well.x, well.y + well.height});
    cross.LineTo({well.x + well.width, well.y});
    surface.StrokePath(cross, pennet::Pen(node.GetColor(kControlFrameColorID), 1));
}

UI_Swatch::ColorChooser UI_Swatch::SetColorChooser(ColorChooser chooser) {
    // The move leaves the stored chooser unspecified, so the assignment on the next line has to
    // follow.
    ColorChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

UI_Swatch::UI_Swatch() = default;
UI_Swatch::~UI_Swatch() = default;

void UI_Swatch::SetValue(const boost::intrusive_ptr<pennet::AbstractColor>& color) {
    // Compares pointers, not components: an equal colour held in another object is stored and
    // redrawn.
    if (mColor == color) return;
    mColor = color;
    UI_Invalidate();
}

pennet::ColorRGBA UI_Swatch::GetColorRGBA() const {
    if (!mColor) return {0, 0, 0, 0};
    return mColor->Convert(pennet::ColorDestinationProfile());
}

void UI_Swatch::SetBorderState(std::int32_t state) {
    if (mBorderState == state) return;
    mBorderState = state;
    UI_Invalidate();
}

void UI_Swatch::SetDisplayBorder(bool display) {
    if (mBorder == display) return;
    mBorder = display;
    UI_Invalidate();
}

void UI_Swatch::SetDisplayInset(bool inset) {
    if (mInset == inset) return;
    mInset = inset;
    UI_Invalidate();
}

RectT<float> UI_Swatch::GetColorRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    // With border and inset on, inset is 3: a 20 by 20 swatch gives {3, 3, 14, 14}, and one 4 wide
    // gives width 0, for which the well draws nothing.
    const float inset = (mBorder ? 1.0f : 0.0f) + (mInset ? 2.0f : 0.0f);
    return {inset, inset, std::max(0.0f, r.width - 2 * inset), std::max(0.0f, r.height - 2 * inset)};
}

void UI_Swatch::UserClicked(ModifierFlags) {
    // Calls a copy, so a chooser that installs another one does not destroy itself while it runs.
    const ColorChooser chooser = Chooser();
    if (!chooser) return;
    // Holds the swatch until the end, since the chooser or a change handler may release the last
    // other reference.
    const boost::intrusive_ptr<UI_Swatch> keep(this);
    // Without a colour the chooser starts from opaque black, not from the transparent result of
    // GetColorRGBA.
    pennet::ColorRGBA color = mColor ? GetColorRGBA() : pennet::ColorRGBA{0, 0, 0, 1};
    if (!chooser(color)) return;
    // Makes a new object instead of altering the old one, which other holders of the pointer may
    // still use.
    mColor = new pennet::UnManagedRGBA(color);
    UI_Invalidate();
    SendValueChangedMessage();
}

bool UI_Swatch::UI_DoCursor(UI_Node*, const PointT<float>&, ModifierFlags) {
    if (IsDisabled()) return false;
    UI_NodeManager::Get()->GetResourceManager()->SetCursor(mCursor);
    return true;
}

void UI_Swatch::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    UI_DrawColorWell(surface, *this, GetColorRect(), mColor.get());
    if (mBorder) {
        const bool highlighted = mBorderState == kSwatchBorderHighlighted;
        const float w = highlighted ? 2.0f : 1.0f;
        // Starts half the pen width inside the edge, so a stroke centred on it stays in bounds: 20
        // wide with w 2 gives x 1 and width 18.
        surface.StrokeRect({w / 2, w / 2, std::max(0.0f, r.width - w), std::max(0.0f, r.height - w)},
                           GetColor(highlighted ? kControlAccentColorID : kControlFrameColorID), w);
    }
    UI_PressableControl::UI_Draw(drawing);
}

} // namespace qirui::ui
