/*
 * Draws a framed button with a centred label and turns primary mouse presses into clicks. A press
 * either clicks at once or starts an input capture, which raises and lowers the down state as the
 * pointer moves and calls Clicked if the button is still down at the end. Drawing collects the
 * control state, rectangle, colour map and theme into a DrawButtonParameters, hands it to the
 * static Draw for the frame and face, and then puts the label on top.
 */
#include "qirui/UI_Button.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

namespace qirui::controls {

namespace {

// Looks the identifier up once and does not follow chains: a map of 277 to 19 and 19 to 5 turns
// 277 into 19. A null map or a missing entry leaves the identifier as it is.
ui::ThemeColorID Mapped(const ui::ThemeIDMap* map, ui::ThemeColorID id) {
    if (!map) return id;
    const auto found = map->find(id);
    return found != map->end() ? found->second : id;
}

} // namespace

DrawButtonFace::~DrawButtonFace() = default;

// UI_Button::Draw dereferences the theme without a test, so the fallback to the current theme is
// what lets a caller pass null.
DrawButtonParameters::DrawButtonParameters(ControlStateFlags state, bool drawContainer, bool selected,
                                           const RectT<float>& rect, const ui::ThemeIDMap* colorChangeMap,
                                           boost::intrusive_ptr<ui::Theme> theme)
    : mState(state), mDrawContainer(drawContainer), mSelected(selected), mRect(rect),
      mColorChangeMap(colorChangeMap), mTheme(theme ? std::move(theme) : ui::Theme::GetCurrentTheme()) {}

// The press of a button that clicks on release: the button is held down while the pointer is
// over it; the release over it clicks.
class UI_Button::TrackingCapture final : public ui::InputCapture {
public:
    TrackingCapture(UI_Button* button, const ui::MouseEvent& press)
        : ui::InputCapture(button, press), mButton(button) {}

    void StartCapture() override { mButton->SetDownState(true); }
    void EndCapture() override {
        // The down state records whether the pointer was last over the button, so it has to be
        // read before the next line clears it. Clearing it before Clicked means that handlers
        // already find the button up.
        const bool click = !HasBeenCancelled() && mButton->GetDownState();
        mButton->SetDownState(false);
        if (click) mButton->Clicked(mModifiers);
    }
    bool DoMouseEvent(const ui::MouseEvent& event) override {
        mModifiers = event.GetModKeys();
        // Dragging off the button lets it up and dragging back presses it again. The release is
        // hit-tested as well, because it may come at a point that no move reported.
        if (event.IsAction(ui::kMouseActionMove) || event.IsAction(ui::kMouseActionUp))
            mButton->SetDownState(mButton->UI_HitTest(event.GetLocalPoint()));
        return true;
    }

private:
    UI_Button* mButton; // the captured node, kept alive by the capture
    ModifierFlags mModifiers;
};

UI_Button::UI_Button() = default;
UI_Button::~UI_Button() = default;

void UI_Button::Draw(pennet::Pennet* drawing, const DrawButtonParameters& p) {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const ui::Theme& theme = *p.GetTheme();
    const ui::ThemeIDMap* map = p.GetColorChangeMap();
    const RectT<float>& r = p.GetRect();
    // An empty rectangle or a switched-off container skips only the fill and border; a face is
    // still drawn below.
    if (p.GetDrawContainer() && !r.IsEmpty()) {
        const ControlStateFlags state = p.GetState();
        ui::ThemeColorID fill = kButtonFillColorID;
        // Pressed and selected win over rollover, so a held button under the pointer keeps the
        // pressed fill.
        if (p.GetSelected() || state.IsSet(ui::kControlStatePressed))
            fill = kButtonFillPressedColorID;
        else if (state.IsSet(ui::kControlStateRollover) && !state.IsSet(ui::kControlStateDisabled))
            fill = kButtonFillRolloverColorID;
        surface.FillRect(r, theme.GetColor(Mapped(map, fill)));
        const pennet::ColorRGBA border = theme.GetColor(Mapped(map, kButtonBorderColorID));
        if (p.GetSemiRounded()) {
            // Open on the left: the neighbour's edge closes it.
            pennet::Path path;
            // The horizontal lines start at r.x itself, without the half pixel, so that they reach
            // the neighbour's edge.
            path.MoveTo({r.x, r.y + 0.5f});
            path.LineTo({r.Right() - 0.5f, r.y + 0.5f});
            path.LineTo({r.Right() - 0.5f, r.Bottom() - 0.5f});
            path.LineTo({r.x, r.Bottom() - 0.5f});
            surface.StrokePath(path, pennet::Pen(border, 1));
        } else {
            // A stroke is centred on its path, so half a pixel of inset keeps it inside: {0, 0,
            // 10, 6} strokes {0.5, 0.5, 9, 5} and covers just the outermost pixels.
            surface.StrokeRect({r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1}, border, 1);
        }
    }
    if (const DrawButtonFace* face = p.GetDrawButtonFace())
        face->DrawFace(p.GetState(), {r.x + 2, r.y + 2, r.width - 4, r.height - 4}, drawing, theme, map);
}

float UI_Button::GetDefaultButtonRepeatDelay() noexcept {
    return 0.5f;
}

DrawButtonParameters UI_Button::MakeDrawButtonParameters() const {
    const ControlStateFlags state = GetControlState(true);
    // A disabled button is not active even with the pointer over it, so it shows a container only
    // if it draws like a button.
    const bool active = !state.IsSet(ui::kControlStateDisabled) &&
                        state.IsAnySet(ui::kControlStatePressed | ui::kControlStateRollover);
    return DrawButtonParameters(state, mDrawsLikeAButton || active, false, UI_GetLocalRectF(false),
                                GetColorChangeMap(), UI_GetCurrentTheme());
}

void UI_Button::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    Draw(drawing, MakeDrawButtonParameters());
    const UString label = GetLabelText();
    if (!label.empty()) {
        const UString style = GetFontStyleName();
        const auto font = drawing->GetSupplier().MakeFont(GetFontName(), &style, GetFontSize());
        RectT<float> r = UI_GetLocalRectF(false);
        // Only this copy of the rectangle moves; the frame has been drawn already and stays in
        // place.
        if (GetDownState()) {
            r.x += mDownOffset.x;
            r.y += mDownOffset.y;
        }
        const ui::ThemeColorID id = IsDisabled() ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID();
        const pennet::SolidBrush brush(GetColor(id));
        drawing->GetSurface().DrawText(
            label, brush, *font, {r.x + r.width / 2, ui::GetFontBaseline(*font, r)},
            pennet::kTextAlignmentCenter, pennet::kTextTruncationEndEllipsis, r.width);
    }
    UI_Node::UI_Draw(drawing);
}

bool UI_Button::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    if (!event.IsAction(ui::kMouseActionDown) || !event.IsButton(ui::kMouseButtonPrimary) || IsDisabled())
        return false;
    // A handler run by Clicked may release the last outside reference, and SetDownState is still
    // called on the button afterwards.
    const boost::intrusive_ptr<UI_Button> keep(this);
    if (mNotifyOnDown) {
        SetDownState(true);
        Clicked(event.GetModKeys());
        SetDownState(false);
        return true;
    }
    // The capture takes over from here: its StartCapture presses the button and its EndCapture
    // decides whether to click.
    ui::UI_NodeManager::Get()->BeginInputCapture(new TrackingCapture(this, event));
    return true;
}

bool UI_Button::UI_InvalidateOnMouseOverChange() const {
    return !UI_IsDisabled();
}

// The message lives on the stack, so a handler must not keep its address after the call.
void UI_Button::SendButtonChangedMessage(ModifierFlags modifiers) {
    ui::UI_ButtonChangedMessage message(this, modifiers);
    SendControlMessage(&message);
}

void UI_Button::Clicked(ModifierFlags modifiers) {
    SendButtonChangedMessage(modifiers);
}

} // namespace qirui::controls
