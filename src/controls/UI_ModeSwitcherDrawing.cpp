// The mode switcher's drawing: item frames and labels, the flyout button with its icon, the
// grip of the resizable variant and the insertion bar of an item drag.

#include "controls/UI_ModeSwitcher.hpp"

#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Image.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"
#include "qircore/ImmutableString.hpp"
#include "qircore/UString.hpp"

#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;
using tolvu::dictionary_t;
using tolvu::name_t;
using ModeSwitcherSkin = qirui::skins::core::SkinInterface<UI_ModeSwitcher>;

namespace {

// Theme colours without a skin: grip lines one and three (disabled), two and four, the bar.
constexpr ui::ThemeColorID kGripColorID = 19;
constexpr ui::ThemeColorID kGripDisabledColorID = 309;
constexpr ui::ThemeColorID kGripHighlightColorID = 14;
constexpr ui::ThemeColorID kInsertionBarColorID = 365;

// The process-wide cache of the switcher's images, made on first use.
qirui::utility::PennetImageResourceCache& ImageCache() {
    // Created on the first call and shared by every switcher in the process. Entries are found by
    // image name alone, so a name has to mean the same picture for every switcher that uses it.
    static qirui::utility::PennetImageResourceCache cache;
    return cache;
}

} // namespace

// Builds the key from the icon theme and the two flags, then looks it up in the set. With dark
// icons, pressed and under the pointer, it tries "dark_down_rollover" and then "dark_normal". It
// does not drop the prefix, so a dark theme needs its own entries. GetNamedImage treats an empty
// result as no icon.
std::string SelectFlyoutStateImageName(const dictionary_t& images, bool pressed, bool rollover) {
    const char* key = pressed ? (rollover ? "down_rollover" : "down") : (rollover ? "rollover" : "normal");
    const std::string prefix = ui::GetIconType() == ui::kIconTypeDark ? "dark_" : "";
    std::string name;
    if (tolvu::get_value(images, name_t(prefix + key), name)) return name;
    // The set names only the normal and rollover images: other states show the normal one.
    tolvu::get_value(images, name_t(prefix + "normal"), name);
    return name;
}

// Later calls paint over earlier ones, so the order here is the stacking order: grip and flyout
// button first, then whatever the base class draws, and the insertion bar last so that no item
// covers it. The clip set by UI_ClipToSelf lasts until RestoreState and has to stay between the
// save and the restore.
void UI_ModeSwitcher::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing) return;
    pn::SurfaceInterface& surface = drawing->GetSurface();
    surface.SaveState();
    UI_ClipToSelf(drawing);
    if (mUserResize) DrawResizeGrip(drawing);
    // The state is taken from mFlyoutButton, not from the switcher, because DoFlyoutMenu holds
    // that view in the down state while its menu is open.
    DrawFlyoutButton(drawing, mFlyoutButton->GetControlState(true), GetFlyoutButtonRect());
    UI_Node::UI_Draw(drawing);
    if (mDragging) DrawDropIndicator(drawing);
    surface.RestoreState();
}

void UI_ModeSwitcher::UI_ItemSubview::UI_Draw(pn::Pennet* drawing) const {
    // IsLive is tested before mOwner is used, as in the subview's mouse handler. The copy that
    // BeginItemDrag puts into the drag window is also a subview of this type, so it is painted
    // through the same DrawItem.
    if (!drawing || !IsLive()) return;
    mOwner->DrawItem(drawing, mItemIndex, UI_GetLocalRectF(false), GetControlState(true));
}

void UI_ModeSwitcher::DrawItemFrame(pn::Pennet* drawing, const ui::RectT<float>& rect,
                                    ui::ControlStateFlags state, bool selected) const {
    const bool active = !state.IsSet(ui::kControlStateDisabled) &&
                        state.IsAnySet(ui::kControlStatePressed | ui::kControlStateRollover);
    // A button's frame in the switcher's colours, shown while the item is selected (drawn
    // pressed) or the pointer is over it or presses it.
    ui::DrawButtonParameters frame(state, rect);
    // The pressed flag goes into the frame's parameters, after active has been worked out from the
    // real state. Selection alone therefore never counts as a press, and a selected item keeps its
    // frame even when the switcher is disabled.
    if (selected) frame.state.Set(ui::kControlStatePressed);
    frame.drawContainer = frame.drawOutline = selected || active;
    ui::UI_Button::DrawButtonFrame(drawing, *this, frame);
}

bool UI_ModeSwitcher::DrawItem(pn::Pennet* drawing, std::int32_t index, const ui::RectT<float>& rect,
                               ui::ControlStateFlags state) const {
    // An item that cannot reach its minimum width is left out completely, frame included, and the
    // result tells the caller so.
    if (GetMinimumWidthToDisplayItem(index) > rect.width) return false;
    // Selection is decided by comparing values, not indices, so a reorder does not change which
    // item looks selected.
    const bool selected = GetItemValue(index) == mValue;
    DrawItemFrame(drawing, rect, state, selected);
    pn::SurfaceInterface& surface = drawing->GetSurface();
    surface.SetDrawingModeSwitch(true);
    const ui::ThemeColorID id =
        state.IsSet(ui::kControlStateDisabled) ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID();
    const pn::SolidBrush brush(GetColor(id));
    pn::FontP font;
    font.Reset(drawing->GetSupplier(), mFontName, mFontStyleName.empty() ? nullptr : &mFontStyleName,
               GetFontSize());
    // A label that does not fit is set flush left with a margin of 9 on both sides and ends in an
    // ellipsis. In a rect 60 wide, an item that wants 80 starts its text at rect.x + 9 and has 60
    // - 18 = 42 for it. A label that fits is centred.
    const bool truncated = ItemWidth(index) > rect.width;
    auto [alignment, at] = ui::UI_GetPennetTextAlignment(
        truncated ? ui::kControlAlignmentLeft : ui::kControlAlignmentCenter, rect, {rect.x, rect.y});
    if (truncated) at.x += 9;
    // Replaces the vertical position from the alignment helper, so that labels sit on the baseline
    // computed from the font and the rect.
    at.y = ui::GetFontBaseline(*font, rect);
    surface.DrawText(mItemLabels.at(static_cast<std::size_t>(index)), brush, *font, at, alignment,
                     truncated ? pn::kTextTruncationEndEllipsis : pn::kTextTruncationNone, rect.width - 18);
    return true;
}

std::string UI_ModeSwitcher::GetFlyoutImageName(ui::ControlStateFlags state) const {
    // A hidden selection has one image for all states. mSelectionHidden must be current at this
    // point, which is why DrawFlyoutButton refreshes it before asking for the name.
    if (mSelectionHidden) return kHiddenSelectionImageName;
    // A disabled button does not react to the pointer, so the rollover flag is dropped from the
    // local copy of the state.
    if (state.IsSet(ui::kControlStateDisabled)) state.Clear(ui::kControlStateRollover);
    return SelectFlyoutStateImageName(mFlyoutImageSet, state.IsSet(ui::kControlStatePressed),
                                      state.IsSet(ui::kControlStateRollover));
}

void UI_ModeSwitcher::DrawFlyoutButton(pn::Pennet* drawing, ui::ControlStateFlags state,
                                       const ui::RectT<float>& rect) const {
    // The search for the selected value runs only after something has marked the flag dirty; other
    // redraws reuse the result. Only items past the last visible one are examined: with five items
    // and mLastVisibleItem 2, these are 3 and 4, and with -1 all of them. Both the frame and the
    // image name below depend on the answer.
    if (mSelectionHiddenDirty) {
        mSelectionHidden = false;
        for (std::int32_t i = mLastVisibleItem + 1; i < ItemCount(); ++i)
            if (GetItemValue(i) == mValue) {
                mSelectionHidden = true;
                break;
            }
        mSelectionHiddenDirty = false;
    }
    DrawItemFrame(drawing, rect, state, mSelectionHidden);
    const pn::ImageInterface* image = GetNamedImage(&drawing->GetSupplier(), GetFlyoutImageName(state));
    if (!image) return;
    // Centres the image in the button and moves it down by one. A 16 by 16 image in a rect 20 wide
    // and 22 high lands at an offset of 2 and 3 + 1 = 4.
    const float x = (rect.width - static_cast<float>(image->GetWidth())) / 2 + rect.x;
    const float y = (rect.height - static_cast<float>(image->GetHeight())) / 2 + rect.y + 1;
    drawing->GetSurface().DrawImage(*image, {x, y}, state.IsSet(ui::kControlStateDisabled) ? 0.45f : 1.0f);
}

const pn::ImageInterface* UI_ModeSwitcher::GetNamedImage(const pn::SupplierInterface* supplier,
                                                         const std::string& name) const {
    // The cache is asked first, and the resource is read and decoded only on a miss. Each failure
    // gives null, which DrawFlyoutButton takes as a button without an icon; the next draw then
    // tries the load again. The image stays with the cache, so callers must not delete it.
    if (!supplier || name.empty()) return nullptr;
    qirui::utility::PennetImageResourceCache& cache = ImageCache();
    if (const pn::ImageInterface* image = cache.GetImage(name)) return image;
    const std::vector<unsigned char> bytes =
        ui::UI_NodeManager::Get(false)->GetResourceManager()->GetResource(qircore::UTF8to16(name), u"png");
    if (bytes.empty()) return nullptr;
    try {
        return cache.GetImage(name, bytes, supplier);
    } catch (const std::exception&) { // an image that does not decode is not drawn
        return nullptr;
    }
}

void UI_ModeSwitcher::DrawResizeGrip(pn::Pennet* drawing) const {
    pn::SurfaceInterface& surface = drawing->GetSurface();
    surface.SaveState();
    surface.SetDrawingModeSwitch(false);
    const ui::ControlStateFlags state = GetControlState(true);
    pn::ColorRGBA first, second;
    // A skin supplies both colours for the current state. Without one, only the first colour
    // changes when the switcher is disabled.
    if (const ModeSwitcherSkin* skin = FindControlSkin<UI_ModeSwitcher>(*this)) {
        first = skin->GetGripColor(UI_GetThemeProvider(), state);
        second = skin->GetGripHighlightColor(UI_GetThemeProvider(), state);
    } else {
        first = GetThemeColor(UI_GetColorFromChangeMap(
            state.IsSet(ui::kControlStateDisabled) ? kGripDisabledColorID : kGripColorID));
        second = GetThemeColor(UI_GetColorFromChangeMap(kGripHighlightColorID));
    }
    const ui::RectT<float> r = GetStripRect();
    const float y0 = r.y + 4;
    const float y1 = r.y + r.height - 3;
    // The half unit puts the centre of a one unit wide line in the middle of a pixel column when
    // r.x is whole, so the line stays sharp at a scale of one.
    const float x = r.x + 1.5f;
    pn::Path one, two;
    // Two passes give four alternating lines: the first colour at offsets 1.5 and 3.5 from the
    // strip's left edge, the second at 2.5 and 4.5.
    for (const float dx : {0.0f, 2.0f}) {
        one.MoveTo({x + dx, y0});
        one.LineTo({x + dx, y1});
        two.MoveTo({x + dx + 1, y0});
        two.LineTo({x + dx + 1, y1});
    }
    surface.StrokePath(one, pn::Pen(first, 1));
    surface.StrokePath(two, pn::Pen(second, 1));
    surface.RestoreState();
}

void UI_ModeSwitcher::DrawDropIndicator(pn::Pennet* drawing) const {
    const ui::RectT<float> strip = GetStripRect();
    // Starting value for a strip that shows no item: the place where the first one would begin.
    // Otherwise the bar goes to the left edge of the item at the drop index, or behind the last
    // visible item when the index lies beyond it, as it does for a drop at the end.
    float x = strip.x + 2 * GripWidth();
    if (mDropIndex <= mLastVisibleItem && mDropIndex >= 0)
        x = mItemSubviews[static_cast<std::size_t>(mDropIndex)]->UI_GetLocalRectF(true).x;
    else if (mLastVisibleItem >= 0)
        x = mItemSubviews[static_cast<std::size_t>(mLastVisibleItem)]->UI_GetLocalRectF(true).Right() +
            kItemGap;
    // Moves the bar into the space before the item and rounds to a whole unit. For x = 40.3 this
    // gives floor(36.8) = 36, and the bar covers 36.5 to 39.5.
    x = std::floor(x - 4 + 0.5f);
    pn::Path bar;
    bar.AddRect({x + 0.5f, strip.y, 3, strip.height});
    const ModeSwitcherSkin* skin = FindControlSkin<UI_ModeSwitcher>(*this);
    const pn::ColorRGBA color = skin ? skin->GetInsertionBarColor(UI_GetThemeProvider())
                                     : GetThemeColor(UI_GetColorFromChangeMap(kInsertionBarColorID));
    pn::SurfaceInterface& surface = drawing->GetSurface();
    surface.SetDrawingModeSwitch(false);
    surface.FillPath(bar, pn::SolidBrush(color));
}

} // namespace qirmirtkiv::controls
