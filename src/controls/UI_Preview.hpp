#pragma once

// The preview pane: a pane in which the host shows pixels it renders itself, with a zoom
// read-out, zoom-out and zoom-in buttons, panning by dragging and zooming by the wheel. The
// control renders nothing of its own: it keeps a view state that its owner publishes whenever
// the control reports an interactive change; the host renders for that state and hands blocks
// of pixels back through UI_PreviewPreview::BlitCallback, which the pane copies into its
// backing surface and shows at once.

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlView.hpp"

#include "pennet/CairoSurface.hpp"
#include "pennet/ColorManagement.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qirmirtkiv::controls {

class UI_Preview;

/// What the preview reports (UI_Preview::GetViewState).
struct PreviewViewState {
    std::int32_t width = 0;       ///< the control's width in whole pixels, from its last layout
    std::int32_t height = 0;      ///< the control's height in whole pixels
    bool dragging = false;        ///< a pan drag is under way
    double zoom = 1.0;            ///< a power of two from 1/256 to 256
    std::int32_t deltaX = 0;      ///< pointer motion since the previous pan event, in pixels
    std::int32_t deltaY = 0;      ///< the same vertically
    std::uint8_t modifierSet = 0; ///< the toolkit modifier flags of the last pan or zoom event
    std::string identifier;       ///< the image pane's identifier (a GUID's text)
};

/// The displayed value as the colour-management callback receives it from the pane's Refresh.
struct PreviewApplicationData : qirui::pennet::OpaqueApplicationData {
    explicit PreviewApplicationData(tolvu::any_regular_t v) : value(std::move(v)) {}
    tolvu::any_regular_t value;
};

/// The image pane: a backing surface of its own size into which blits are copied.
class UI_PreviewPreview : public qirui::ui::UI_ControlView {
public:
    explicit UI_PreviewPreview(UI_Preview* owner);
    ~UI_PreviewPreview() override;

    /// Keeps a copy of the value, drops a blit not drawn yet, and asks the host to render it
    /// (Refresh).
    void SetImage(const tolvu::any_regular_t& value);
    const tolvu::any_regular_t& GetImage() const noexcept { return mValue; }

    /// The host's way back: the pane registered under `identifier` receives `image`; an
    /// identifier no pane holds is ignored. What ReceiveBlit throws passes to the host.
    static void BlitCallback(const tolvu::string_t& identifier, const tolvu::dictionary_t& image);

    /// Takes a block of pixels described by `image`: "left" and "top" (its place in the backing
    /// surface), "width" and "height" (numbers, truncated to whole pixels) and "buffer" (a raw
    /// pointer to width x height pixels of 4 bytes in the order red, green, blue, alpha, rows
    /// packed). The part of the block that lies on the pane is copied at once, so the host's
    /// buffer is not used after the call; the pane then redraws now. Throws std::out_of_range
    /// "dictionary_t: key '...' not found" for a missing key, bad_cast for a value of the wrong
    /// type, and std::invalid_argument (a "qirmirtkiv: " text) for a size that is not positive,
    /// a byte count beyond the address space, or a null buffer; nothing changes then.
    void ReceiveBlit(const tolvu::dictionary_t& image);

    /// Registers the pane and hands the displayed value, with the pane's bounds on the screen,
    /// to the colour-management callback (AbstractVisual::Manage), which is how the host learns
    /// that the pane wants pixels.
    void Refresh() const;

    /// The backing surface, or null before the first drawing.
    const qirui::pennet::CairoSurface* GetBackingSurface() const noexcept { return mSurface.get(); }
    /// True while a received block waits to be drawn.
    bool IsBlitPending() const noexcept { return mPending.has_value(); }

    /// Draws the waiting block (or, without one, asks for pixels with Refresh) into the backing
    /// surface, shows the backing surface and a 1-pixel black frame. A pane without a whole
    /// pixel of width or height draws nothing.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    /// A primary press starts panning the owner; the wheel steps the owner's zoom by its delta.
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;

private:
    friend class UI_Preview;

    /// A received block, clipped to the pane: its place and its pixels (rows packed).
    struct Block {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint8_t> pixels;
    };

    UI_Preview* mOwner;
    tolvu::any_regular_t mValue;
    mutable std::optional<Block> mPending;
    mutable std::vector<std::uint8_t> mBacking;
    mutable std::unique_ptr<qirui::pennet::CairoSurface> mSurface;
    mutable bool mDrawing = false;
};

/// The process's panes by identifier, for the blit callback. Plain pointers: a pane removes
/// itself when it is destroyed.
class PreviewRegistry {
public:
    static void Register(const std::string& identifier, UI_PreviewPreview* pane);
    /// Removes the entry of `identifier`.
    static void Unregister(const std::string& identifier);
    /// The pane registered under `identifier`, or null.
    static UI_PreviewPreview* Find(const std::string& identifier);
};

/// The preview control: the image pane above a row with the "-" button, the zoom text and the
/// "+" button.
class UI_Preview : public qirui::ui::UI_InteractiveControlView {
public:
    /// Zoom limits.
    static constexpr double kMinZoom = 1.0 / 256;
    static constexpr double kMaxZoom = 256;

    UI_Preview();
    ~UI_Preview() override;

    const PreviewViewState& GetViewState() const noexcept { return mState; }
    /// zoom x 2^exponent, held within 1/256 .. 256; the zoom text follows; then one interactive
    /// change (Begin, Continue with `modifiers`, Finish), also when the zoom stayed. The
    /// buttons step by +1 and -1, the wheel by its delta.
    void StepZoom(double exponent, qirui::ui::ModifierFlags modifiers);

    UI_PreviewPreview& GetImagePane() const noexcept { return *mPane; }
    /// The zoom in percent, e.g. "100%".
    const qircore::UString& GetZoomText() const noexcept { return mZoomText; }
    qirui::ui::UI_Node& GetZoomTextNode() const noexcept { return *mZoomTextNode; }
    qirui::ui::UI_ControlView& GetZoomInButton() const noexcept { return *mZoomIn; }
    qirui::ui::UI_ControlView& GetZoomOutButton() const noexcept { return *mZoomOut; }

    /// Lays out the children (the pane (0, 0, w, h - 25), "-" at (70, h - 20), "+" at
    /// (w - 90, h - 20), both 20 x 20, the text ((w - 100) / 2, h - 20, 100, 20)), keeps the size
    /// in the view state and reports an interactive change.
    void UI_SetLocalRectF(const qirui::ui::RectT<float>& rect) override;
    /// At least 250 x 275.
    void measure(tolvu::extents_t& extents) override;

private:
    friend class PreviewPanCapture;
    friend class UI_PreviewPreview;

    void ReportChange(qirui::ui::ModifierFlags modifiers);

    PreviewViewState mState;
    boost::intrusive_ptr<UI_PreviewPreview> mPane;
    qircore::UString mZoomText;
    boost::intrusive_ptr<qirui::ui::UI_Node> mZoomTextNode;
    boost::intrusive_ptr<qirui::ui::UI_ControlView> mZoomIn;
    boost::intrusive_ptr<qirui::ui::UI_ControlView> mZoomOut;
    qirui::ui::UI_MessageHandler mZoomInHandler;
    qirui::ui::UI_MessageHandler mZoomOutHandler;
};

/// The drag that pans a preview: each event reports only the motion since the one before.
class PreviewPanCapture : public qirui::ui::InputCapture {
public:
    /// `event`'s point is in the preview's coordinates.
    PreviewPanCapture(const boost::intrusive_ptr<UI_Preview>& owner, const qirui::ui::MouseEvent& event);
    ~PreviewPanCapture() override;

    void StartCapture() override;
    void EndCapture() override;
    bool DoKeyboardEvent(const qirui::ui::KeyboardEvent& event) override;
    bool DoMouseEvent(const qirui::ui::MouseEvent& event) override;

private:
    UI_Preview& GetOwner() const;

    qirui::pennet::PointF mLast;
};

} // namespace qirmirtkiv::controls
