/*
 * Lays out, draws and hit-tests nine square cells inside one square. The side is fixed at
 * construction, and a quarter of it, the q of the methods below, gives the cell size, the gaps,
 * the frame and the pen width. UI_SizeChanged fills mCells, which both the mouse handling and the
 * drawing read, so until it has run the cells are empty and no press can hit one. A hit stores the
 * cell number, invalidates and then sends the message.
 */
#include "controls/UI_ReferencePoint.hpp"

#include "controls/SkinInterfaces.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {

constexpr std::int32_t kToolTipWidth = 400;
constexpr ui::ThemeColorID kSelectedFallbackColor = 8;

pn::RectF ToRectF(const ui::RectT<std::int32_t>& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

} // namespace

std::int32_t UI_ReferencePoint::Side(std::int32_t width, std::int32_t height) noexcept {
    // The integer division keeps both a quarter of the side and half that quarter whole: 50 by 70
    // gives 50 / 8 * 8 = 48, with quarter 12 and half 6. Zero or negative sizes end up at 16.
    const std::int32_t side = std::min(width, height) / 8 * 8;
    return std::max(16, side);
}

UI_ReferencePoint::UI_ReferencePoint(std::int32_t width, std::int32_t height, const qircore::UString& tooltip)
    : mWidth(width), mHeight(height), mSide(Side(width, height)), mToolTip(tooltip) {
    UI_Invalidate();
    const float side = static_cast<float>(mSide);
    UI_SetLocalRectF({0, 0, side, side});
    UI_SetToolTip(mToolTip, kToolTipWidth);
}

UI_ReferencePoint::~UI_ReferencePoint() = default;

void UI_ReferencePoint::SetSelectedIndex(std::int32_t index) {
    mSelectedIndex = index;
    UI_Invalidate();
}

ui::RectT<std::int32_t> UI_ReferencePoint::GetFrame() const noexcept {
    const std::int32_t q = mSide / 4;
    return {q / 2, q / 2, 3 * q, 3 * q};
}

void UI_ReferencePoint::UI_SizeChanged(const ui::RectT<float>& rect) {
    const std::int32_t q = mSide / 4;
    // Cells are q wide with gaps of q / 2. For side 48 the offsets are 0, 18 and 36, and 36 + 12 =
    // 48 ends exactly at the edge.
    const std::int32_t m = q + q / 2;
    const std::int32_t offsets[3] = {0, m, 2 * m};
    for (std::size_t k = 0; k < mCells.size(); ++k) mCells[k] = {offsets[k % 3], offsets[k / 3], q, q};
    UI_ControlView::UI_SizeChanged(rect);
}

bool UI_ReferencePoint::UI_DoMouseEvent(ui::UI_Node* /*target*/, const ui::MouseEvent& event) {
    if (IsDisabled()) return false;
    // Sent before the press test, so events other than a primary press report the hover too.
    SendHover(event);
    if (!event.IsAction(ui::kMouseActionDown) || !event.IsButton(ui::kMouseButtonPrimary)) return false;
    const double px = std::floor(static_cast<double>(event.GetLocalPoint().x) + 0.5);
    const double py = std::floor(static_cast<double>(event.GetLocalPoint().y) + 0.5);
    for (std::size_t k = 0; k < mCells.size(); ++k) {
        const ui::RectT<std::int32_t>& c = mCells[k];
        if (c.width <= 0 || c.height <= 0) continue;
        // Right and bottom edges are excluded. A press in a gap between cells matches none and
        // leaves the selection alone.
        if (px >= c.x && py >= c.y && px < c.x + c.width && py < c.y + c.height) {
            mSelectedIndex = static_cast<std::int32_t>(k);
            UI_Invalidate();
            SendValueChangedMessage();
            return true;
        }
    }
    return false;
}

void UI_ReferencePoint::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing) return;
    pn::SurfaceInterface& surface = drawing->GetSurface();
    const pn::SupplierInterface& supplier = drawing->GetSupplier();
    surface.SaveState();

    pn::ColorRGBA cell;
    pn::ColorRGBA line;
    pn::ColorRGBA selected;
    const ui::ControlStateFlags state = GetControlState(true);
    if (const auto* skin = FindControlSkin<UI_ReferencePoint>(*this)) {
        const ui::ThemeProvider& provider = UI_GetThemeProvider();
        cell = skin->GetCellColor(provider, state);
        line = skin->GetFrameColor(provider, state);
        selected = skin->GetSelectedCellColor(provider);
    } else {
        selected = GetColor(kSelectedFallbackColor);
        if (IsDisabled()) {
            line = {0.3f, 0.3f, 0.3f, 1};
            cell = {0.5f, 0.5f, 0.5f, 1};
        } else {
            line = {0, 0, 0, 1};
            cell = {1, 1, 1, 1};
        }
    }

    const std::int32_t q = mSide / 4;
    // Side 48 has q = 12 and a pen 3 wide; the smallest side, 16, has q = 4 and gets 1.
    const auto pen = supplier.MakePen(line, static_cast<float>(q > 4 ? q / 4 : 1));
    pen->SetStyle(0);
    const auto cellBrush = supplier.MakeSolidBrush(cell);
    const auto selectedBrush = supplier.MakeSolidBrush(selected);
    surface.SetDrawingModeSwitch(false);

    pn::Path cells;
    for (const auto& c : mCells) cells.AddRect(ToRectF(c));
    pn::Path chosen;
    if (mSelectedIndex >= 0 && mSelectedIndex < 9)
        chosen.AddRect(ToRectF(mCells[static_cast<std::size_t>(mSelectedIndex)]));
    pn::Path frame;
    frame.AddRect(ToRectF(GetFrame()));

    // The order matters: filling the cells covers the frame where it crosses them and leaves its
    // pieces in the gaps, and the chosen cell is painted over its plain version.
    surface.StrokePath(frame, *pen);
    surface.FillPath(cells, *cellBrush);
    surface.StrokePath(cells, *pen);
    surface.FillPath(chosen, *selectedBrush);
    surface.StrokePath(chosen, *pen);
    surface.RestoreState();
}

} // namespace qirmirtkiv::controls
