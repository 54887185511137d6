/*
 * Implements a button that opens a popup window holding a caller's node, and the window itself.
 * SetSubView creates the window; a press marks the button as open and calls ShowPopup, which
 * positions, shows and activates the window. A mouse event outside it or a loss of activation
 * leads to ClosePopup, which calls the owner's PopupClosed to undo the open state and then hides
 * the window. The button holds a counted reference to the window, which points back to its owner
 * until the button's destructor breaks that link.
 */
#include "controls/UI_FlyoutSubView.hpp"

#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"
#include "qircore/ImmutableString.hpp"
#include "win32/windowing.hpp"

#include <cmath>

namespace qirmirtkiv::controls {

namespace {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;
using FlyoutSkin = qirui::skins::core::SkinInterface<UI_FlyoutSubView>;

// Halves go up for either sign: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
float RoundHalfUp(float v) {
    return std::floor(v + 0.5f);
}

// Looks up one step only: a replacement identifier is not mapped again, and an identifier without
// an entry stays as it is.
ui::ThemeColorID Mapped(const ui::ThemeIDMap* map, ui::ThemeColorID id) {
    if (!map) return id;
    const auto found = map->find(id);
    return found != map->end() ? found->second : id;
}

// The theme colour identifiers of the face without a skin: shadow, gradient at the tip,
// gradient at the top, by state (disabled before pressed before under the pointer).
struct FaceColorIDs {
    ui::ThemeColorID shadow, tip, top;
};

FaceColorIDs FallbackFaceColors(ui::ControlStateFlags state) {
    if (state.IsSet(ui::kControlStateDisabled)) return {76, 68, 72};
    if (state.IsSet(ui::kControlStatePressed)) return {75, 67, 71};
    if (state.IsSet(ui::kControlStateRollover)) return {74, 66, 70};
    return {73, 65, 69};
}

// The face: an arrow pointing down, 7 x 5 pixels, over a copy shifted by the icon type's offset.
class FlyoutSubViewFace final : public ui::DrawButtonFace {
public:
    void Draw(ui::ControlStateFlags state, const ui::RectT<float>& r, pn::Pennet* drawing,
              const boost::intrusive_ptr<ui::Theme>& themeP, const ui::ThemeIDMap* map) const override {
        const ui::Theme& theme = themeP ? *themeP : *ui::Theme::GetCurrentTheme();
        pn::SurfaceInterface& surface = drawing->GetSurface();
        surface.SaveState();
        surface.SetDrawingModeSwitch(true);
        // The shadow lies 2 pixels right and down for the light icon type, otherwise 1 pixel left
        // and up.
        const float o = ui::GetIconType() == ui::kIconTypeLight ? 2.0f : -1.0f;
        // In a 19 x 20 rectangle at the origin, x0 is 6 and y0 is 7.5 rounded to 8, which puts the
        // tip at (9.5, 13). Rounding keeps the top edge on whole pixels.
        const float x0 = RoundHalfUp((r.width - 7) * 0.5f + r.x);
        const float y0 = RoundHalfUp((r.height - 5) * 0.5f + r.y);
        const pn::PointF p1{x0, y0}, p2{x0 + 7, y0}, p3{x0 + 3.5f, y0 + 5};
        pn::Path arrow, shadow;
        arrow.MoveTo(p1);
        arrow.LineTo(p2);
        arrow.LineTo(p3);
        arrow.Close();
        shadow.MoveTo({p1.x + o, p1.y + o});
        shadow.LineTo({p2.x + o, p2.y + o});
        shadow.LineTo({p3.x + o, p3.y + o});
        shadow.Close();
        FaceColorIDs ids = FallbackFaceColors(state);
        const qirui::skins::core::SkinBase* found =
            qirui::skins::core::SkinManager::GetDefaultSet()->GetSkinWithMap(SkinKeyOf<UI_FlyoutSubView>(),
                                                                             nullptr);
        // The cast gives null both when no skin is registered and when it is of another type; the
        // fallback colours then remain.
        if (const auto* skin = dynamic_cast<const FlyoutSkin*>(found)) {
            // A skin supplies one gradient colour for both ends, so the arrow comes out in a
            // single colour.
            ids.tip = ids.top = skin->GetGradientColorID(state);
            ids.shadow = skin->GetShadowColorID(state);
        }
        // Filled before the arrow, which then covers the part where the two overlap.
        surface.FillPath(shadow, pn::SolidBrush(theme.GetColor(Mapped(map, ids.shadow))));
        // The gradient runs straight up from the tip to the middle of the top edge.
        surface.HandleGradient(arrow, p3, theme.GetColor(Mapped(map, ids.tip)), {p3.x, y0},
                               theme.GetColor(Mapped(map, ids.top)));
        surface.RestoreState();
    }
};

// The popup's only child: draws the background behind the sub-view.
class UI_BkgDrawer final : public ui::UI_SubView {
public:
    ~UI_BkgDrawer() override = default;

    void UI_Draw(pn::Pennet* drawing) const override {
        if (!drawing) return;
        pn::SurfaceInterface& surface = drawing->GetSurface();
        surface.SaveState();
        const ui::RectT<float> r = UI_GetLocalRectF(false);
        if (const FlyoutSkin* skin = FindControlSkin<UI_FlyoutSubView>(*this)) {
            skin->DrawBackground(drawing, UI_GetThemeProvider(), r);
        } else {
            surface.FillRect(r, GetThemeColor(UI_GetColorFromChangeMap(19)));
            // Inset by 1 on each side, so the first fill stays visible as a one-pixel frame: a 100
            // x 50 area gets a 98 x 48 inner fill.
            surface.FillRect({r.x + 1, r.y + 1, r.width - 2, r.height - 2},
                             GetThemeColor(UI_GetColorFromChangeMap(277)));
        }
        // Called after the fills, so that whatever the base class draws lands on top of them.
        UI_Node::UI_Draw(drawing);
        surface.RestoreState();
    }
};

} // namespace

// UI_FlyoutSubView ------------------------------------------------------------------------------

UI_FlyoutSubView::UI_FlyoutSubView() {
    UI_SetLocalRectF({0, 0, 19, 20});
    SetWantsKeyboardFocus(true);
}

UI_FlyoutSubView::~UI_FlyoutSubView() {
    if (mWindow) {
        // Other references can keep the window alive after this control, so the link back is cut
        // before hiding, and closing cannot reach a destroyed owner.
        mWindow->ForgetOwner();
        mWindow->UI_Hide(false);
    }
}

void UI_FlyoutSubView::SetStandalone(bool standalone) {
    if (standalone == mStandalone) return;
    mStandalone = standalone;
    UI_Invalidate();
}

void UI_FlyoutSubView::SetSubView(const boost::intrusive_ptr<ui::UI_Node>& node) {
    if (!mWindow) {
        // Created on first use; the window takes the control's keyboard focus setting as it stands
        // at this moment.
        mWindow = new UI_FlyoutSubViewWindow(UI_GetDrawSupplier(), this);
        mWindow->SetWantsKeyboardFocus(UI_WantsKeyboardFocus());
    }
    mWindow->SetContent(node);
}

void UI_FlyoutSubView::PopupClosed() {
    // Makes a repeated call harmless, so the tooltip and the down state are restored once per
    // opening.
    if (!mOpen) return;
    mOpen = false;
    UI_Invalidate();
    UI_GainKeyboardFocus(ui::kFocusReasonHandOver);
    UI_SetToolTip(mSavedToolTip, 400);
    SetDownState(false);
}

void UI_FlyoutSubView::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing) return;
    static const FlyoutSubViewFace face;
    ui::DrawButtonParameters parameters(*this, &face);
    // A standalone button is drawn fully rounded, any other one semi-rounded.
    parameters.semiRounded = !mStandalone;
    Draw(drawing, parameters);
}

bool UI_FlyoutSubView::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    SendHover(event);
    if (!mWindow) return true;
    if (!event.IsAction(ui::kMouseActionDown) || mOpen) return false;
    const boost::intrusive_ptr<UI_FlyoutSubView> keep(this);
    // Set before the popup is shown, because PopupClosed ignores a close that arrives while this
    // is false.
    mOpen = true;
    SetDownState(true);
    // Saved so that PopupClosed can put it back; the tooltip is empty while the popup is open.
    mSavedToolTip = UI_GetToolTip();
    UI_SetToolTip({}, 400);
    const boost::intrusive_ptr<UI_FlyoutSubViewWindow> window = mWindow;
    window->ShowPopup();
    return true;
}

// UI_FlyoutSubViewWindow ------------------------------------------------------------------------

UI_FlyoutSubViewWindow::UI_FlyoutSubViewWindow(const pn::SupplierInterface* supplier, UI_FlyoutSubView* owner)
    : ui::OS_PopupWindow(supplier, nullptr, true, true), mOwner(owner),
      mFilter(std::make_unique<ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode>(nullptr, this)) {
    UI_SetNodeID("UI_FlyoutSubViewWindow");
}

UI_FlyoutSubViewWindow::~UI_FlyoutSubViewWindow() {
    // Removes the mouse filter while this object is still whole, before its members and base class
    // are destroyed.
    mFilter.reset();
}

void UI_FlyoutSubViewWindow::SetContent(const boost::intrusive_ptr<ui::UI_Node>& node) {
    if (!node) return;
    boost::intrusive_ptr<UI_BkgDrawer> background = new UI_BkgDrawer();
    background->ChildPushBack(node);
    // The background takes over the node's rectangle, and ShowPopup later reads the popup's size
    // from it.
    background->UI_SetLocalRectF(node->UI_GetLocalRectF(true));
    background->UI_Show(true);
    ChildPushBack(background);
    node->UI_Show(true);
}

void UI_FlyoutSubViewWindow::ShowPopup() {
    const boost::intrusive_ptr<UI_FlyoutSubViewWindow> keep(this);
    // Activating the window can take the focus away, so a popup that does not want it remembers
    // the holder for ClosePopup to give it back.
    if (!mWantsKeyboardFocus) mSavedFocus = GetFocus();
    const bool wasShowing = mShowing;
    // While this is set, UI_ActivationChanged does not treat a loss of activation as a reason to
    // close.
    mShowing = true;
    // Puts the flag back on every way out, including the early return and an exception. It
    // restores the earlier value, not false, so a nested call does not clear the flag for the
    // outer one.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{mShowing, wasShowing};

    const boost::intrusive_ptr<ui::UI_Node> content = GetFirstChild();
    if (!content || !mOwner) return;
    const ui::RectT<float> owner = mOwner->UI_LocalToGlobalF(mOwner->UI_GetLocalRectF(false));
    const ui::RectT<float> size = content->UI_GetLocalRectF(false);
    // Centres the popup under the owner: for an owner at x 100 with width 19 and a popup 60 wide,
    // -20.5 is cut to -20 and left becomes 80.
    const float left = RoundHalfUp(owner.x) + std::trunc((owner.width - size.width) * 0.5f);
    const float top = RoundHalfUp(owner.y) + std::trunc(owner.height);
    UI_SetGlobalStructureRect({static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                               static_cast<std::int32_t>(RoundHalfUp(size.width)),
                               static_cast<std::int32_t>(RoundHalfUp(size.height))});
    content->UI_Show(true);
    UI_Show(true);
    UI_Activate();
    // If the background does not accept the focus itself, it is asked to advance it instead.
    if (mWantsKeyboardFocus && !content->UI_GainKeyboardFocus(ui::kFocusReasonHandOver))
        content->UI_AdvanceFocus(true, -1);
}

void UI_FlyoutSubViewWindow::ClosePopup() {
    if (!UI_IsShown()) return;
    const boost::intrusive_ptr<UI_FlyoutSubViewWindow> keep(this);
    if (mOwner) {
        const boost::intrusive_ptr<UI_FlyoutSubView> owner(mOwner);
        // Comes before hiding. If the focus change in there leads back into ClosePopup, the owner
        // is already marked closed and ignores the second notice.
        owner->PopupClosed();
    }
    UI_Hide(true);
    const HWND saved = mSavedFocus;
    // Cleared before the focus moves, so a nested close cannot hand it back twice.
    mSavedFocus = nullptr;
    // The saved window may have been destroyed while the popup was open, so the handle is checked
    // before use.
    if (saved && IsWindow(saved)) {
        PostMessageW(saved, WM_SETFOCUS, 0, 0);
        UI_OSKillFocus(saved);
        SetFocus(saved);
    } else if (saved && GetFocus() == GetPlatformWindow()) {
        // The window that had the focus is gone: the focus goes to the owner's window rather
        // than staying with the hidden popup.
        const ui::OS_Window* window = mOwner ? mOwner->UI_GetWindow() : nullptr;
        const HWND ownerWindow = window ? window->GetPlatformWindow(true) : nullptr;
        SetFocus(ownerWindow && IsWindow(ownerWindow) ? ownerWindow : nullptr);
    }
}

bool UI_FlyoutSubViewWindow::UI_DoPreMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) {
    if (!UI_IsShown()) return false;
    // Climbs from the target's parent to the nearest popup of this type. If that is this window,
    // the event is inside and passes through; one inside another such popup counts as outside.
    for (ui::UI_Node* n = target ? target->UI_GetParentNode() : nullptr; n; n = n->UI_GetParentNode())
        if (auto* window = dynamic_cast<UI_FlyoutSubViewWindow*>(n)) {
            if (window == this) return false;
            break;
        }
    const boost::intrusive_ptr<UI_FlyoutSubViewWindow> keep(this);
    switch (event.GetAction()) {
    case ui::kMouseActionDown:
    case ui::kMouseActionWheel:
        ClosePopup();
        // Taking the event keeps a press on the owner from reaching the button, which would open
        // the popup again right after this close.
        return true;
    case ui::kMouseActionUp:
        // The release of the press that opened the popup arrives over the owner; closing on it
        // would end the popup as soon as it appeared.
        if (target && target == mOwner) return false;
        ClosePopup();
        return true;
    default:
        return false;
    }
}

bool UI_FlyoutSubViewWindow::UI_WantsKeyboardFocus() const {
    return mWantsKeyboardFocus;
}

void UI_FlyoutSubViewWindow::UI_ActivationChanged(std::int32_t activation) {
    if (activation == ui::kActivationLost && !mShowing) ClosePopup();
    ui::OS_PopupWindow::UI_ActivationChanged(activation);
}

bool UI_FlyoutSubViewWindow::UI_DispatchEvent(const ui::OS_Event& event) {
    // Windows sends this message when activation moves between applications; it is not dispatched.
    // Other messages go directly to OS_Window, not through OS_PopupWindow.
    if (event.GetMessage() == WM_ACTIVATEAPP) return false;
    return ui::OS_Window::UI_DispatchEvent(event);
}

} // namespace qirmirtkiv::controls
