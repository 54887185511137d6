/*
 * Puts a message handler in front of a canvas's native window and keeps a process-wide list of the
 * windows that have one. Messages enter through CanvasWindowProc and reach CanvasWindowMessage
 * with the root bound in, which answers them itself or passes them to the replaced procedure.
 * Installing adds the window to the list; a clean-up stored with the view removes it and deletes
 * the handler, so destroying the window is enough to undo everything.
 */
#include "widgetset/CanvasWindow.hpp"

#include <algorithm>
#include <memory>

#include <boost/bind/bind.hpp>

#include "hosting/QIRContainer.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/assemblage.hpp"
#include "hosting/message_handler.hpp"
#include "qirui/UI_Events.hpp"
#include "widgetset/HostProcedures.hpp"

namespace qirmirtkiv {

namespace {

namespace ui = qirui::ui;

// The property name must be the one given to install, since it is what ties the window to its
// handler.
LRESULT CALLBACK CanvasWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return message_handler_t::window_proc(window, message, wParam, lParam, kCanvasMessageHandlerProperty);
}

std::vector<HWND>& live_canvas_windows() noexcept {
    static std::vector<HWND> windows;
    return windows;
}

// A window that is not in the list is simply ignored.
void ForgetLiveCanvas(HWND window) noexcept {
    std::vector<HWND>& windows = live_canvas_windows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

} // namespace

LRESULT CanvasHitTestResult(const std::optional<ui::UI_ChildHit>& hit) {
    if (!hit) return HTTRANSPARENT;
    if (!hit->node) return HTNOWHERE;
    return hit->node->UI_IsEnabled() ? HTCLIENT : HTTRANSPARENT;
}

QIRCanvas* CanvasOfRoot(UI_QIRKivRoot* root) {
    return root ? dynamic_cast<QIRCanvas*>(root->GetRootNode().get()) : nullptr;
}

LRESULT CanvasWindowMessage(UI_QIRKivRoot* root, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            WNDPROC previous) {
    if (message == WM_NCDESTROY) {
        if (root) {
            // Releasing deletes this handler and the root: only the arguments are used afterwards.
            UI_Kiv::Release(root);
            if (const auto cleanup = HostProcedures().layout_cleanup) cleanup(window);
        }
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }
    QIRCanvas* const canvas = CanvasOfRoot(root);
    if (message == WM_NCHITTEST && canvas && canvas->GetSupportsHitTest()) {
        const ui::OS_ViewContainer* container = canvas->GetContainer();
        // The casts of GET_X_LPARAM and GET_Y_LPARAM keep the sign, which screen points left of or
        // above the primary monitor need.
        const ui::PointT<float> local = container->UI_GlobalToLocalF(
            {static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam))});
        return CanvasHitTestResult(container->GetChildHit(local, true, false));
    }
    // The message numbers are consecutive: down, up and double click of the left, right and middle
    // buttons. Mouse moves and the wheel lie outside the range.
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK && canvas) {
        // What the click does may end the canvas: nothing of it is used after the dispatch.
        if (!canvas->DispatchEvent(ui::OS_Event(window, message, wParam, lParam))) return 0;
        // Without a parent, or when the click has destroyed the window, this is null and nothing
        // is forwarded.
        if (const HWND parent = GetParent(window)) {
            // For a canvas at (10, 20) in its parent's client area, a click at (5, 5) is sent on
            // as (15, 25).
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(window, &point);
            ScreenToClient(parent, &point);
            SendMessageW(parent, message, wParam, MAKELPARAM(point.x, point.y));
        }
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

void InstallCanvasMessageHandler(UI_QIRKivRoot& root) {
    using namespace boost::placeholders;
    auto handler =
        std::make_unique<message_handler_t>(boost::bind(&CanvasWindowMessage, &root, _1, _2, _3, _4, _5));
    QIRCanvas* const canvas = CanvasOfRoot(&root);
    const HWND window = canvas ? canvas->GetContainer()->GetPlatformWindow(false) : nullptr;
    handler->install(window, kCanvasMessageHandlerProperty, &CanvasWindowProc);
    message_handler_t* const installed = handler.get();
    root.GetKivViewHolder().GetAssemblage().push_back([installed, window] {
        ForgetLiveCanvas(window);
        delete installed;
    });
    // Ownership is given up only once the clean-up is stored; an exception before that still
    // deletes the handler here.
    static_cast<void>(handler.release());
    live_canvas_windows().push_back(window);
}

const std::vector<HWND>& LiveCanvasWindows() noexcept {
    return live_canvas_windows();
}

void EndLiveCanvases() {
    std::vector<HWND>& windows = live_canvas_windows();
    while (!windows.empty()) {
        // The last element is read afresh each round because DestroyWindow shrinks this same list
        // through the view's clean-up, which would invalidate an iterator.
        const HWND window = windows.back();
        // Destroying releases the view, whose clean-up drops the window; a window that is no longer
        // there has nothing to release.
        if (!DestroyWindow(window)) ForgetLiveCanvas(window);
    }
}

} // namespace qirmirtkiv
