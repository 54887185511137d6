/*
 * Zoom steps, pans and layout write UI_Preview's view state and then report an interactive change,
 * while pixels travel separately through the pane. Refresh enters the pane in a process-wide
 * registry and passes its value and screen bounds to a shared managed image. The answer comes back
 * through BlitCallback, which finds the pane by identifier; ReceiveBlit clips and copies the
 * block, and UI_Draw moves it into the backing surface. Because an answer may arrive inside
 * Refresh, even in the middle of a drawing, the pending block and the drawing flag decide who
 * draws it. State is written before a change is reported, so listeners read current values.
 */
#include "controls/UI_Preview.hpp"

#include "controls/ControlSupport.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/Color.hpp"
#include "pennet/Font.hpp"
#include "pennet/Image.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"
#include "qircore/Guid.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {

// The zoom read-out: a centred line of text.
class PreviewZoomText final : public ui::UI_Node {
public:
    void SetText(const qircore::UString& text) {
        mText = text;
        UI_Invalidate();
    }

    void UI_Draw(pn::Pennet* drawing) const override {
        if (!drawing) return;
        DrawCentredText(*this, *drawing, mText, UI_GetLocalRectF(false));
    }

    // Static and given the node whose theme supplies font and colour, so that PreviewZoomButton
    // can draw its label with the same code.
    static void DrawCentredText(const ui::UI_Node& node, pn::Pennet& drawing, const qircore::UString& text,
                                const ui::RectT<float>& r) {
        // The negated comparisons also turn away a NaN size, which `r.width <= 0` would let
        // through.
        if (text.empty() || !(r.width > 0) || !(r.height > 0)) return;
        const auto theme = node.UI_GetCurrentTheme();
        const qircore::UString family = theme->GetFontKindName(0);
        const auto font = drawing.GetSupplier().MakeFont(family, nullptr, node.GetThemeFontSize(0));
        const auto brush =
            drawing.GetSupplier().MakeSolidBrush(node.GetColor(ui::ThemeClient::GetDefaultTextColorID()));
        // With centre alignment the x coordinate is the middle of the text, not its left edge; y
        // is the baseline that places the font within r.
        drawing.GetSurface().DrawText(text, *brush, *font, {r.x + r.width / 2, ui::GetFontBaseline(*font, r)},
                                      pn::kTextAlignmentCenter, pn::kTextTruncationNone, 0);
    }

private:
    qircore::UString mText;
};

// A square text button ("+", "-"): a press and a release over it send a button-changed message
// with the release's modifier keys.
class PreviewZoomButton final : public ui::UI_ControlView {
public:
    explicit PreviewZoomButton(const char* text) : mText(qircore::UTF8to16(text)) {}

    bool UI_DoMouseEvent(ui::UI_Node* /*target*/, const ui::MouseEvent& event) override {
        if (IsDisabled()) return false;
        SendHover(event);
        if (!event.IsButton(ui::kMouseButtonPrimary)) return false;
        if (event.IsAction(ui::kMouseActionDown)) {
            SetDownState(true);
            return true;
        }
        // A release counts only after a press on this button. The down state is cleared before the
        // message goes out, so a handler sees the button already up, and a release outside raises
        // it without sending anything.
        if (event.IsAction(ui::kMouseActionUp) && GetDownState()) {
            SetDownState(false);
            if (UI_HitTest(event.GetLocalPoint())) {
                ui::UI_ButtonChangedMessage message(this, event.GetModKeys());
                SendControlMessage(&message);
            }
            return true;
        }
        return false;
    }

    void UI_Draw(pn::Pennet* drawing) const override {
        if (!drawing) return;
        const ui::RectT<float> r = UI_GetLocalRectF(false);
        // At least one whole pixel each way, so that the frame's width - 1 and height - 1 below
        // cannot become negative.
        if (!(r.width >= 1) || !(r.height >= 1)) return;
        pn::SurfaceInterface& surface = drawing->GetSurface();
        surface.FillRect(r, GetColor(GetDownState() ? 232 : 277));
        // The half-pixel inset centres the 1-pixel line on pixel centres: a 20 x 20 button is
        // stroked from 0.5 to 19.5, filling exactly the pixel rows and columns 0 and 19 instead of
        // straddling two.
        surface.StrokeRect({r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1}, GetColor(19), 1);
        PreviewZoomText::DrawCentredText(*this, *drawing, mText, r);
    }

private:
    qircore::UString mText;
};

// The process's panes by identifier, compared byte by byte.
struct Registry {
    std::map<tolvu::string_t, UI_PreviewPreview*> panes;
    // Tells whether the map exists. It lies outside the object and has no destructor, so it can
    // still be read during process exit, when a pane destroyed after the registry must not touch
    // the map. It is also false before the first registration, when there is nothing to find.
    static inline bool alive = false;
    Registry() { alive = true; }
    ~Registry() { alive = false; }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The managed image through which panes ask the host for pixels; made on first use.
const pn::ManagedImage& TheManagedImage() {
    static const boost::intrusive_ptr<pn::ManagedImage> image(new pn::ManagedImage());
    return *image;
}

// The classic locale keeps the decimal point and leaves out digit grouping whatever the global
// locale is. The stream's default six significant digits are enough for both limits: 1/256 gives
// "0.390625%" and 256 gives "25600%".
std::string ZoomText(double zoom) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << zoom * 100 << '%';
    return out.str();
}

// Smallest whole-pixel rectangle that covers r. The far edges are rounded themselves rather than
// the size: x 0.5 with width 10.2 ends at 10.7, so left is 0, right is 11 and the width is 11.
// Adding in double avoids a float rounding error pushing an edge over a pixel boundary.
ui::RectT<std::int32_t> RoundedOutward(const ui::RectT<float>& r) {
    const double left = std::floor(r.x);
    const double top = std::floor(r.y);
    const double right = std::ceil(static_cast<double>(r.x) + r.width);
    const double bottom = std::ceil(static_cast<double>(r.y) + r.height);
    return {tolvu::double_to_int32(left), tolvu::double_to_int32(top), tolvu::double_to_int32(right - left),
            tolvu::double_to_int32(bottom - top)};
}

const tolvu::name_t kLeft("left", tolvu::static_name);
const tolvu::name_t kTop("top", tolvu::static_name);
const tolvu::name_t kWidth("width", tolvu::static_name);
const tolvu::name_t kHeight("height", tolvu::static_name);
const tolvu::name_t kBuffer("buffer", tolvu::static_name);

} // namespace

// PreviewRegistry --------------------------------------------------------------------------------

void PreviewRegistry::Register(const std::string& identifier, UI_PreviewPreview* pane) {
    // An existing entry under the same identifier is replaced, so the pane registered last
    // receives the blits.
    TheRegistry().panes[tolvu::string_t(identifier)] = pane;
}

void PreviewRegistry::Unregister(const std::string& identifier) {
    if (!Registry::alive) return;
    TheRegistry().panes.erase(tolvu::string_t(identifier));
}

UI_PreviewPreview* PreviewRegistry::Find(const std::string& identifier) {
    if (!Registry::alive) return nullptr;
    const auto& panes = TheRegistry().panes;
    const auto found = panes.find(tolvu::string_t(identifier));
    return found == panes.end() ? nullptr : found->second;
}

// UI_PreviewPreview ------------------------------------------------------------------------------

UI_PreviewPreview::UI_PreviewPreview(UI_Preview* owner) : mOwner(owner) {
    // Runs while UI_Preview's initialiser list is still being worked through. Writing to the
    // owner's mState works only because mState is declared before mPane and is therefore already
    // constructed; keep that member order.
    const std::string identifier = qircore::UTF16to8(qircore::Guid::CreateUnique().AsString());
    UI_SetNodeID(identifier);
    if (mOwner) mOwner->mState.identifier = identifier;
}

UI_PreviewPreview::~UI_PreviewPreview() {
    // The entry is removed only if it is this pane's own; another pane registered under the same
    // identifier keeps its entry.
    if (PreviewRegistry::Find(UI_GetNodeID()) == this) PreviewRegistry::Unregister(UI_GetNodeID());
}

void UI_PreviewPreview::SetImage(const tolvu::any_regular_t& value) {
    mValue = value;
    // Must come before Refresh. A block left over from the old value would be drawn by the next
    // UI_Draw, which asks for no new pixels while one is waiting, and clearing afterwards could
    // discard an answer that arrived during Refresh.
    mPending.reset();
    Refresh();
}

void UI_PreviewPreview::BlitCallback(const tolvu::string_t& identifier, const tolvu::dictionary_t& image) {
    // The lookup by identifier, instead of a pointer held by the host, lets an answer that comes
    // after the pane's destruction simply find nothing.
    if (UI_PreviewPreview* pane = PreviewRegistry::Find(identifier.str())) pane->ReceiveBlit(image);
}

void UI_PreviewPreview::ReceiveBlit(const tolvu::dictionary_t& image) {
    // All five entries are read and checked before any member is written, which is what leaves the
    // pane unchanged when one of them throws.
    const std::int32_t left = tolvu::double_to_int32(tolvu::get_value(image, kLeft).cast<double>());
    const std::int32_t top = tolvu::double_to_int32(tolvu::get_value(image, kTop).cast<double>());
    const std::int32_t width = tolvu::double_to_int32(tolvu::get_value(image, kWidth).cast<double>());
    const std::int32_t height = tolvu::double_to_int32(tolvu::get_value(image, kHeight).cast<double>());
    const void* buffer = tolvu::get_value(image, kBuffer).cast<void*>();
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("qirmirtkiv: a preview blit needs a positive width and height");
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 4;
    // Dividing keeps the test itself from overflowing. With a 32-bit size_t, 40000 x 30000 pixels
    // have 160000 bytes per row, more than 4294967295 / 30000 = 143165, and are rejected.
    if (rowBytes > std::numeric_limits<std::size_t>::max() / static_cast<std::uint64_t>(height))
        throw std::invalid_argument("qirmirtkiv: a preview blit is larger than memory");
    if (!buffer) throw std::invalid_argument("qirmirtkiv: a preview blit has no pixels");

    // Only the part of the block that lies on the pane is read and kept.
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    // Truncated like the surface size in UI_Draw, so a pane 200.7 wide accepts columns 0 to 199,
    // the ones its backing surface has.
    const std::int64_t paneWidth = TruncateClamped(r.width, 0, 32767);
    const std::int64_t paneHeight = TruncateClamped(r.height, 0, 32767);
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    // Added in 64 bits, since left + width can exceed the range of int32.
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(left) + width, paneWidth);
    const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(top) + height, paneHeight);
    // A block that misses the pane also drops one that was still waiting.
    if (x1 <= x0 || y1 <= y0) {
        mPending.reset();
    } else {
        Block block;
        block.left = static_cast<std::int32_t>(x0);
        block.top = static_cast<std::int32_t>(y0);
        block.width = static_cast<std::int32_t>(x1 - x0);
        block.height = static_cast<std::int32_t>(y1 - y0);
        const std::size_t copyBytes = static_cast<std::size_t>(block.width) * 4;
        block.pixels.resize(copyBytes * static_cast<std::size_t>(block.height));
        const auto* source = static_cast<const std::uint8_t*>(buffer);
        for (std::int32_t row = 0; row < block.height; ++row) {
            const std::uint64_t sourceRow = static_cast<std::uint64_t>(y0 - top + row);
            // Skips the source rows and columns cut off above and to the left. On a pane 200 wide,
            // a block with left -10 and width 50 gives x0 = 0 and x1 = 40: each 200-byte source
            // row is read from byte 40, and 160 bytes are copied.
            const std::uint64_t offset = sourceRow * rowBytes + static_cast<std::uint64_t>(x0 - left) * 4;
            std::memcpy(block.pixels.data() + static_cast<std::size_t>(row) * copyBytes, source + offset,
                        copyBytes);
        }
        // There is room for one waiting block: a second blit before the drawing replaces the
        // first. Blocks already drawn stay in the backing surface until the pane's size changes.
        mPending = std::move(block);
    }
    UI_Invalidate();
    // A blit that arrives while the pane draws (the host answering Refresh at once) is drawn
    // by that drawing.
    if (!mDrawing) UI_UpdateNow();
}

void UI_PreviewPreview::Refresh() const {
    const std::string& identifier = UI_GetNodeID();
    // Registration happens here and not in the constructor, and is repeated if the node's
    // identifier has changed since. It has to precede Manage, because the answer may come during
    // that call and is delivered through the registry. The const_cast is needed because the const
    // UI_Draw calls this.
    if (PreviewRegistry::Find(identifier) != this)
        PreviewRegistry::Register(identifier, const_cast<UI_PreviewPreview*>(this));
    const ui::RectT<std::int32_t> local = RoundedOutward(UI_GetLocalRectF(false));
    const ui::PointT<std::int32_t> origin = UI_LocalToGlobal(ui::PointT<std::int32_t>{local.x, local.y});
    const pn::RectI bounds{origin.x, origin.y, local.width, local.height};
    const pn::ImageDestinationProfile profile(bounds, bounds);
    // Both the profile and this data are locals that end with the function, so a callback can use
    // them only during Manage.
    const PreviewApplicationData data(mValue);
    TheManagedImage().Manage(profile, data);
}

void UI_PreviewPreview::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing) return;
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    // The clamp goes one past the accepted maximum, so that an oversized pane shows up as 32768
    // and is turned away below instead of passing as 32767.
    const std::int32_t w = TruncateClamped(r.width, 0, 32768);
    const std::int32_t h = TruncateClamped(r.height, 0, 32768);
    if (w < 1 || h < 1 || w > 32767 || h > 32767) return;
    if (!mSurface || mSurface->GetWidth() != w || mSurface->GetHeight() != h) {
        // The surface draws straight into mBacking's memory, so it must go before assign may
        // reallocate that memory. A new size starts with all pixels transparent; earlier blits are
        // not carried over.
        mSurface.reset();
        mBacking.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        mSurface = std::make_unique<pn::CairoSurface>(mBacking.data(), w, h, w * 4,
                                                      pn::kPixelFormatARGB32Premultiplied);
    }
    // Raises mDrawing for the rest of this function and lowers it on every way out, exceptions
    // included. A flag left set would keep ReceiveBlit from redrawing at once.
    struct DrawingFlag {
        bool& flag;
        explicit DrawingFlag(bool& f) : flag(f) { flag = true; }
        ~DrawingFlag() { flag = false; }
    } guard(mDrawing);

    // If the answer comes during this call, the block is drawn just below. Otherwise the old
    // surface is shown, and a later blit that overlaps the pane starts a new drawing, which finds
    // the block waiting and does not ask again; that stops drawing and asking from chasing each
    // other.
    if (!mPending) Refresh();
    if (mPending) {
        Block& block = *mPending;
        // Blocks arrive as red, green, blue, alpha, while the surface format is read here as blue,
        // green, red, alpha. Swapping in place is fine because the block is dropped right after
        // being drawn. Alpha is not multiplied in, so the colours are taken as already
        // premultiplied.
        pn::inplace_swizzle(block.pixels.data(), block.pixels.size() / 4, pn::kPixelLayoutRGBA,
                            pn::kPixelLayoutBGRA);
        const boost::intrusive_ptr<pn::BufferImage> image(
            new pn::BufferImage(block.pixels.data(), block.width, block.height, block.width * 4,
                                pn::kPixelFormatARGB32Premultiplied));
        mSurface->DrawImage(*image, {static_cast<float>(block.left), static_cast<float>(block.top)}, 1);
        mPending.reset();
    }
    pn::SurfaceInterface& target = drawing->GetSurface();
    target.DrawImage(*mSurface->GetImage(), {0, 0}, 1);
    const ui::RectT<std::int32_t> frame = RoundedOutward(r);
    target.StrokeRect({static_cast<float>(frame.x), static_cast<float>(frame.y),
                       static_cast<float>(frame.width), static_cast<float>(frame.height)},
                      {0, 0, 0, 1}, 1);
}

bool UI_PreviewPreview::UI_DoMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) {
    if (target != this) return false;
    // Sent before the owner is checked, so hovering still works on a pane that has outlived its
    // preview.
    SendHover(event);
    if (!mOwner) return false;
    if (event.IsAction(ui::kMouseActionDown) && event.IsButton(ui::kMouseButtonPrimary)) {
        // The capture belongs to the owner and measures motion in the owner's coordinates, so the
        // starting point is converted too; otherwise the first pan step would include the offset
        // between pane and owner.
        const ui::PointT<float> inOwner = UI_LocalToAncestorF(event.GetLocalPoint(), mOwner);
        const boost::intrusive_ptr<UI_Preview> owner(mOwner);
        ui::UI_NodeManager::Get()->BeginInputCapture(
            new PreviewPanCapture(owner, event.WithLocalPoint(inOwner)));
        return true;
    }
    if (event.IsAction(ui::kMouseActionWheel) && event.GetWheelDelta() != 0) {
        mOwner->StepZoom(event.GetWheelDelta(), event.GetModKeys());
        return true;
    }
    return false;
}

// UI_Preview -------------------------------------------------------------------------------------

UI_Preview::UI_Preview()
    : mPane(new UI_PreviewPreview(this)), mZoomText(qircore::UTF8to16("100%")),
      mZoomTextNode(new PreviewZoomText()), mZoomIn(new PreviewZoomButton("+")),
      mZoomOut(new PreviewZoomButton("-")) {
    static_cast<PreviewZoomText&>(*mZoomTextNode).SetText(mZoomText);
    mZoomInHandler.reset(new ui::UI_MessageFunction([this](ui::MessageT<ui::UI_Node>* m) {
        // A message of another type still steps the zoom, only without modifier keys.
        const auto* button = dynamic_cast<ui::UI_ButtonChangedMessage*>(m);
        StepZoom(+1, button ? button->GetModKeys() : ui::ModifierFlags{});
    }));
    mZoomOutHandler.reset(new ui::UI_MessageFunction([this](ui::MessageT<ui::UI_Node>* m) {
        const auto* button = dynamic_cast<ui::UI_ButtonChangedMessage*>(m);
        StepZoom(-1, button ? button->GetModKeys() : ui::ModifierFlags{});
    }));
    mZoomIn->NotifyWhenChanged(mZoomInHandler);
    mZoomOut->NotifyWhenChanged(mZoomOutHandler);
    for (const boost::intrusive_ptr<ui::UI_Node>& child :
         {boost::intrusive_ptr<ui::UI_Node>(mPane), mZoomTextNode, boost::intrusive_ptr<ui::UI_Node>(mZoomIn),
          boost::intrusive_ptr<ui::UI_Node>(mZoomOut)}) {
        child->UI_Show(true);
        ChildPushBack(child);
    }
}

UI_Preview::~UI_Preview() {
    // The buttons and the pane may outlive the control when someone else holds them.
    mZoomInHandler->clear();
    mZoomOutHandler->clear();
    // UI_DoMouseEvent tests this pointer before it pans or zooms.
    mPane->mOwner = nullptr;
}

// Wraps a single step in a complete interactive change. Callers update mState first, since it is
// what listeners read when notified.
void UI_Preview::ReportChange(ui::ModifierFlags modifiers) {
    BeginInteractiveChange();
    ContinueInteractiveChange(modifiers);
    FinishInteractiveChange();
}

void UI_Preview::StepZoom(double exponent, ui::ModifierFlags modifiers) {
    const double zoom = mState.zoom * std::exp2(exponent);
    // Infinite results are caught by the clamp, but a NaN would pass through std::clamp, so the
    // old zoom is kept instead. An exponent of +1 takes 1.0 to 2.0, -2 takes it to 0.25, and +1 at
    // 256 stays at 256.
    if (!std::isnan(zoom)) mState.zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    mZoomText = qircore::UTF8to16(ZoomText(mState.zoom));
    static_cast<PreviewZoomText&>(*mZoomTextNode).SetText(mZoomText);
    ReportChange(modifiers);
}

void UI_Preview::UI_SetLocalRectF(const ui::RectT<float>& rect) {
    UI_InteractiveControlView::UI_SetLocalRectF(rect);
    mState.width = TruncateClamped(rect.width, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
    mState.height = TruncateClamped(rect.height, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
    const float w = rect.width;
    const float h = rect.height;
    // For 400 x 300 the pane is 400 x 275, the row starts at y = 280, "-" is at x = 70, the text
    // at 150 and "+" at 310. Below a height of 25 the pane's height is negative and it draws
    // nothing.
    mPane->UI_SetLocalRectF({0, 0, w, h - 25});
    mZoomOut->UI_SetLocalRectF({70, h - 20, 20, 20});
    mZoomIn->UI_SetLocalRectF({w - 90, h - 20, 20, 20});
    mZoomTextNode->UI_SetLocalRectF({(w - 100) / 2, h - 20, 100, 20});
    // Comes last, so that a host answering at once finds the new size in the state and has its
    // block clipped to the pane's new rectangle.
    ReportChange({});
}

void UI_Preview::measure(tolvu::extents_t& extents) {
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    // Asks for the current size once that is above the minimum, so measuring again does not shrink
    // the control: 400.2 x 200 gives 401 x 275. The minimum leaves the pane 250 x 250 above the
    // 25-pixel strip.
    extents.horizontal.length = std::max(250, TruncateClamped(std::ceil(r.width), 0, 1 << 24));
    extents.vertical.length = std::max(275, TruncateClamped(std::ceil(r.height), 0, 1 << 24));
}

// PreviewPanCapture ------------------------------------------------------------------------------

PreviewPanCapture::PreviewPanCapture(const boost::intrusive_ptr<UI_Preview>& owner,
                                     const ui::MouseEvent& event)
    : InputCapture(owner, event), mLast(event.GetLocalPoint()) {}

PreviewPanCapture::~PreviewPanCapture() = default;

UI_Preview& PreviewPanCapture::GetOwner() const {
    return CheckedNodeCast<UI_Preview>(GetCapturedNode().get());
}

void PreviewPanCapture::StartCapture() {
    UI_Preview& owner = GetOwner();
    // Set before the change begins, so a listener told of the beginning already sees the drag.
    owner.mState.dragging = true;
    owner.BeginInteractiveChange();
}

void PreviewPanCapture::EndCapture() {
    // The drag state is cleared before either ending is reported. A cancelled drag first sends one
    // Continue, which lets listeners pick up the cleared state before the cancellation.
    UI_Preview& owner = GetOwner();
    owner.mState.dragging = false;
    owner.mState.deltaX = owner.mState.deltaY = 0;
    owner.mState.modifierSet = 0;
    if (HasBeenCancelled()) {
        owner.ContinueInteractiveChange({});
        owner.CancelInteractiveChange();
    } else {
        owner.FinishInteractiveChange();
        owner.FinishedUserChange();
    }
}

bool PreviewPanCapture::DoKeyboardEvent(const ui::KeyboardEvent&) {
    // Keys are not taken during a drag; a changed modifier is noticed with the next mouse event.
    return false;
}

bool PreviewPanCapture::DoMouseEvent(const ui::MouseEvent& event) {
    UI_Preview& owner = GetOwner();
    // Events other than moves matter only when they bring a modifier change; then they are
    // reported like a move, usually with little or no motion.
    if (!event.IsAction(ui::kMouseActionMove) && event.GetModKeys().Get() == owner.mState.modifierSet)
        return false;
    const ui::PointT<float> p = event.GetLocalPoint();
    // Measured from the last reported point, not from the press: going from (100, 50) to (103, 48)
    // and on to (105, 48) reports (3, -2) and then (2, 0). A listener has to add these up to get
    // the whole drag.
    owner.mState.deltaX = tolvu::double_to_int32(static_cast<double>(p.x) - mLast.x);
    owner.mState.deltaY = tolvu::double_to_int32(static_cast<double>(p.y) - mLast.y);
    owner.mState.modifierSet = event.GetModKeys().Get();
    owner.ContinueInteractiveChange(event.GetModKeys());
    mLast = p;
    return true;
}

} // namespace qirmirtkiv::controls
