/*
 * Ties a node of the UI tree to a native window: the node's size and position are pushed out to
 * it, and its size and mouse messages are brought back in. The link runs both ways, mWindow to the
 * handle and GWLP_USERDATA back to the node, and either side can end it first. A window without a
 * parent node keeps its screen position in mGlobalOrigin, while one with a parent node is placed
 * in that parent's coordinates. mNativeSize holds the last size exchanged, so a size change is not
 * echoed back and forth.
 */
#include "qirui/OS_Window.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/CairoSurface.hpp"

#include "win32/windowing.hpp"

#include <cmath>

namespace qirui::ui {

namespace {

HINSTANCE sInstance = nullptr;

std::int32_t RoundToInt(float v) {
    return static_cast<std::int32_t>(std::lround(v));
}

} // namespace

UI_Window::~UI_Window() = default;
void UI_Window::UI_ScaleChanged(float, float, const RectT<float>&) {}

OS_Window::OS_Window(const pennet::SupplierInterface* supplier, HWND parentWindow, bool createPlatformWindow)
    : mParentWindow(parentWindow) {
    UI_SetDrawSupplier(supplier);
    // The call names UI_Node so that the override below, which reports to the node manager, does
    // not run during construction.
    UI_Node::UI_Show(false); // a window is on the screen only once shown
    if (createPlatformWindow) {
        mWindow = win32_standin::create_window(parentWindow, &OS_Window::WindowProc);
        if (mWindow) {
            // The pointer is stored only once creation has returned; for messages sent before
            // that, WindowProc finds null and falls through to the default handling.
            SetWindowLongPtrW(mWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            UI_NodeManager::Get()->NativeWindowCreated(this);
        }
    }
}

OS_Window::~OS_Window() {
    UI_DetachOSWindow();
    UI_NodeManager::ForgetWindow(this);
}

LRESULT CALLBACK OS_Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCDESTROY is the last message a window gets. Dropping the handle here covers a native
    // window destroyed from elsewhere, for example together with its native parent.
    if (message == WM_NCDESTROY)
        if (auto* self = reinterpret_cast<OS_Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            if (self->mWindow == window) self->mWindow = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND OS_Window::GetPlatformWindow(bool searchAncestors) const noexcept {
    if (mWindow || !searchAncestors) return mWindow;
    // Ancestors that are not OS windows, or have no native window of their own, are passed over;
    // the nearest one with a handle answers.
    for (const UI_Node* node = UI_GetParentNode(); node; node = node->UI_GetParentNode())
        if (const auto* window = dynamic_cast<const OS_Window*>(node); window && window->mWindow)
            return window->mWindow;
    return nullptr;
}

void OS_Window::UI_DetachOSWindow() {
    if (!mWindow) return;
    const HWND window = mWindow;
    // Cleared before DestroyWindow, so code that reaches this node during the destruction finds no
    // handle and cannot destroy the window twice.
    mWindow = nullptr;
    // The window may outlive the node (it is being destroyed by someone else, whose procedures
    // still pass its last messages on): its procedure must not find this node any more.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

void OS_Window::UI_Initialize(HINSTANCE instance) noexcept {
    sInstance = instance;
}
HINSTANCE OS_Window::UI_GetInstance() noexcept {
    return sInstance;
}

void OS_Window::UI_SetGlobalStructureRect(const RectT<std::int32_t>& rect) {
    const RectT<float> r{static_cast<float>(rect.x), static_cast<float>(rect.y),
                         static_cast<float>(rect.width), static_cast<float>(rect.height)};
    if (const UI_Node* parent = UI_GetParentNode()) {
        // Only the corner is converted to the parent's coordinates; width and height are taken
        // over as given.
        const PointT<float> origin = parent->UI_GlobalToLocalF(PointT<float>{r.x, r.y});
        UI_SetLocalRectF({origin.x, origin.y, r.width, r.height});
        return;
    }
    mGlobalOrigin = {r.x, r.y};
    MoveNativeWindow(rect.x, rect.y);
    // The position lives in mGlobalOrigin, so the local rectangle starts at 0, 0 and carries only
    // the size. MoveNativeWindow leaves the size alone; this call resizes the native window.
    UI_SetLocalRectF({0, 0, r.width, r.height});
    UI_Invalidate();
}

RectT<float> OS_Window::UI_GetGlobalStructureRect() const noexcept {
    const RectT<float> local = UI_GetLocalRectF(false);
    if (!UI_GetParentNode()) {
        const PointT<float> origin = UI_GetGlobalOrigin();
        return {origin.x, origin.y, local.width, local.height};
    }
    return UI_LocalToGlobalF(local);
}

PointT<float> OS_Window::UI_GetGlobalOrigin() const noexcept {
    // A window with a native parent can be moved along with it without this node being told, so
    // the system is asked for the corner. The stored origin serves for the others, and when the
    // query fails.
    if (mWindow && GetParent(mWindow)) {
        POINT corner{0, 0};
        if (ClientToScreen(mWindow, &corner))
            return {static_cast<float>(corner.x), static_cast<float>(corner.y)};
    }
    return mGlobalOrigin;
}

void OS_Window::MoveNativeWindow(std::int32_t x, std::int32_t y) const {
    if (!mWindow) return;
    POINT position{x, y};
    // SetWindowPos takes a child's position in its parent's client coordinates: with the parent's
    // client area at 100, 50 on the screen, the point 130, 70 becomes 30, 20.
    if (const HWND parent = GetParent(mWindow)) ScreenToClient(parent, &position);
    SetWindowPos(mWindow, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OS_Window::UI_Activate() {
    if (!UI_IsShown()) UI_Show(true);
    UI_NodeManager::Get()->ActivateWindow(this);
    // The native focus follows only if the manager did make this window the active one.
    if (mWindow && UI_IsActive()) SetFocus(mWindow);
}

bool OS_Window::UI_IsActive() const noexcept {
    const UI_NodeManager* manager = UI_NodeManager::Get(true);
    return manager && manager->GetActiveWindow() == this;
}

void OS_Window::UI_OSKillFocus(HWND) {
    UI_NodeManager::Get()->ClearFocusIn(this);
}

bool OS_Window::UI_DispatchEvent(const OS_Event& event) {
    const UINT message = event.GetMessage();
    if (message == WM_ACTIVATEAPP) {
        UI_ActivationChanged(event.GetWParam() ? kActivationGained : kActivationLost);
        return true;
    }
    // The range covers down, up and double click of the left, right and middle buttons, which are
    // consecutive numbers. Mouse moves and the wheel lie just outside it and are answered with
    // false.
    if (message < WM_LBUTTONDOWN || message > WM_MBUTTONDBLCLK) return false;
    // These starting values describe WM_LBUTTONDOWN, which therefore has no case of its own.
    std::int32_t action = kMouseActionDown;
    std::int32_t clicks = 1;
    std::uint32_t button = kMouseButtonPrimary;
    switch (message) {
    case WM_LBUTTONUP:
        action = kMouseActionUp;
        break;
    case WM_LBUTTONDBLCLK:
        // A double click message arrives in place of the second down, so the action stays a down
        // and only the count changes.
        clicks = 2;
        break;
    case WM_RBUTTONDOWN:
        button = kMouseButtonSecondary;
        break;
    case WM_RBUTTONUP:
        button = kMouseButtonSecondary, action = kMouseActionUp;
        break;
    case WM_RBUTTONDBLCLK:
        button = kMouseButtonSecondary, clicks = 2;
        break;
    case WM_MBUTTONDOWN:
        button = kMouseButtonMiddle;
        break;
    case WM_MBUTTONUP:
        button = kMouseButtonMiddle, action = kMouseActionUp;
        break;
    case WM_MBUTTONDBLCLK:
        button = kMouseButtonMiddle, clicks = 2;
        break;
    default:
        break;
    }
    ModifierFlags modifiers;
    if (event.GetWParam() & MK_SHIFT) modifiers.Set(kModifierShift);
    if (event.GetWParam() & MK_CONTROL) modifiers.Set(kModifierControl);
    // These macros keep the sign, which matters when the pointer is left of or above the client
    // area, as can happen while the mouse is captured.
    const PointT<float> local{static_cast<float>(GET_X_LPARAM(event.GetLParam())),
                              static_cast<float>(GET_Y_LPARAM(event.GetLParam()))};
    return UI_NodeManager::Get()->DispatchMouseEvent(
        this, MouseEvent(action, local, {}, button, modifiers, clicks));
}

void OS_Window::UI_Show(bool show) {
    // The manager hears only of real changes; a repeated call ends here.
    if (show == UI_IsShown()) return;
    UI_SubView::UI_Show(show);
    UI_NodeManager::Get()->WindowShown(this, show);
}

void OS_Window::UI_SetLocalRectF(const RectT<float>& rect) {
    UI_SubView::UI_SetLocalRectF(rect);
    if (!mWindow) return;
    // Whole pixels are compared, so going from a width of 200.2 to 200.4 leaves the native window
    // alone.
    const PointT<std::int32_t> size{RoundToInt(rect.width), RoundToInt(rect.height)};
    if (size == mNativeSize) return;
    mNativeSize = size;
    SetWindowPos(mWindow, nullptr, 0, 0, size.x, size.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OS_Window::UI_Move(const PointT<float>& origin) {
    if (UI_GetParentNode()) {
        UI_SubView::UI_Move(origin);
        return;
    }
    if (UI_GetGlobalOrigin() == origin) return;
    mGlobalOrigin = origin;
    // Halves round upwards on both sides of zero: -2.5 gives -2, where RoundToInt would give -3.
    MoveNativeWindow(static_cast<std::int32_t>(std::floor(origin.x + 0.5f)),
                     static_cast<std::int32_t>(std::floor(origin.y + 0.5f)));
    UI_Invalidate();
}

bool OS_Window::SyncFromPlatformWindow() {
    if (!mWindow) return false;
    RECT client{};
    if (!GetClientRect(mWindow, &client)) return false;
    const PointT<std::int32_t> size{client.right - client.left, client.bottom - client.top};
    if (size == mNativeSize) return false;
    // Stored before UI_SetLocalRectF, which compares against it; otherwise the size just read
    // would be sent back to the native window.
    mNativeSize = size;
    RectT<float> rect = UI_GetLocalRectF(true);
    rect.width = static_cast<float>(size.x);
    rect.height = static_cast<float>(size.y);
    UI_SetLocalRectF(rect);
    return true;
}

void OS_Window::UI_SetParent(UI_Container* parent) {
    UI_SubView::UI_SetParent(parent);
    // Told after the base call, so the new parent is already in place when the manager hears of
    // the window.
    UI_NodeManager::Get()->WindowShown(this, UI_IsShown());
}

void OS_Window::UI_DispatchDrawFromRoot(ThemeColorID background, pennet::Pennet* drawing,
                                        bool eraseBackground) const {
    if (!drawing) return;
    // Drawing starts at the top of the tree, so this may paint more than this window's own nodes.
    const UI_Node* top = UI_GetTopNode();
    if (eraseBackground)
        drawing->GetSurface().FillRect(top->UI_GetLocalRectF(false), top->GetColor(background));
    // The base drawing: a subclass may call this from its own UI_Draw.
    top->UI_Node::UI_Draw(drawing);
}

void OS_Window::RedrawBackingSurface() {
    const RectT<float> r = UI_GetLocalRectF(false);
    // Rounded up so that a fractional edge still gets pixels: a width of 100.2 needs 101.
    const int w = static_cast<int>(std::ceil(r.width));
    const int h = static_cast<int>(std::ceil(r.height));
    // Returning here leaves the previous backing surface and the redraw count as they were.
    if (w < 1 || h < 1 || w > 32767 || h > 32767) return;
    // A fresh surface each time: compositing over the last drawing would keep stale pixels.
    mBacking = std::make_unique<pennet::CairoSurface>(w, h);
    const pennet::SupplierInterface* supplier = UI_GetDrawSupplier();
    pennet::Pennet drawing(*mBacking, *supplier);
    drawing.GetSurface().FillRect(r, GetColor(10001));
    UI_Draw(&drawing);
    ++mRedrawCount;
}

OS_ScaledView::OS_ScaledView(const pennet::SupplierInterface* supplier, HWND parentWindow,
                             bool createPlatformWindow)
    : OS_Window(supplier, parentWindow, createPlatformWindow) {}

OS_ScaledView::~OS_ScaledView() = default;

void OS_ScaledView::UI_ScaleChanged(float xScale, float yScale, const RectT<float>& rect) {
    const ScaleMatrixT<float>& m = UI_GetMatrix();
    // Only the scales change; the offsets are carried over from the present matrix.
    UI_SetMatrix(ScaleMatrixT<float>(m.xOffset, m.yOffset, xScale, yScale));
    // An empty rectangle means that the view keeps the one it has.
    if (!rect.IsEmpty()) UI_SetLocalRectF(rect);
}

OS_ViewContainer::OS_ViewContainer(bool createPlatformWindow, std::uint32_t options)
    : OS_ScaledView(nullptr, nullptr, createPlatformWindow), mOptions(options) {}

OS_ViewContainer::~OS_ViewContainer() = default;

// Unlike the other windows here, a pop-up leaves no choice about the native window: it asks for
// one each time.
OS_PopupWindow::OS_PopupWindow(const pennet::SupplierInterface* supplier, HWND parentWindow, bool floating,
                               bool shadow)
    : OS_Window(supplier, parentWindow, true), mFloating(floating), mShadow(shadow) {}

OS_PopupWindow::~OS_PopupWindow() = default;

} // namespace qirui::ui
