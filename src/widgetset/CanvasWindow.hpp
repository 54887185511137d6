#pragma once

// The canvas window's message handler: the native window of a canvas is subclassed so that the
// host's hit tests ask the layout what lies under the point, the mouse buttons reach the canvas's
// controls (and, once taken, the host's window), and the view is released when the window goes.
// Internal to the library.

#include <optional>
#include <vector>

#include "hosting/UI_QIRKivRoot.hpp"
#include "qirui/UI_Node.hpp"
#include "win32/windowing.hpp"

namespace qirmirtkiv {

class QIRCanvas;

/// The window property under which a canvas window's message handler is registered.
inline constexpr char kCanvasMessageHandlerProperty[] = "org.qirmirtkiv.widgetset.canvas-window";

/// The answer to WM_NCHITTEST for what GetChildHit found under the point: HTTRANSPARENT for
/// nothing, HTNOWHERE for a hit on no node, HTCLIENT for an enabled node, HTTRANSPARENT for a
/// disabled one.
LRESULT CanvasHitTestResult(const std::optional<qirui::ui::UI_ChildHit>& hit);

/// The canvas of a root: its root node as a QIRCanvas, or null.
QIRCanvas* CanvasOfRoot(UI_QIRKivRoot* root);

/*
    The handler of the canvas window of `root`; `previous` is the procedure it replaced, which gets
    every message with the same arguments unless said otherwise:
      WM_NCDESTROY: with a root, the view is released (UI_Kiv::Release, which deletes this handler
        and, through the view, the root) and then the host's layout clean-up procedure, when it gave
        one, is called with the window;
      WM_NCHITTEST: only when the root has a canvas whose hit test is on: the point (screen) is
        mapped into the container and the answer is CanvasHitTestResult of the container's
        GetChildHit (deep, disabled nodes included); `previous` is not called;
      WM_LBUTTONDOWN .. WM_MBUTTONDBLCLK, with a canvas: the message goes to the container
        (QIRCanvas::DispatchEvent). Taken, it is also sent to the window's parent, its point mapped
        from the window to the parent, and `previous` answers; not taken, the answer is 0 and
        `previous` is not called.
*/
LRESULT CanvasWindowMessage(UI_QIRKivRoot* root, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            WNDPROC previous);

/// Subclasses the native window of the root's canvas with CanvasWindowMessage bound to the root,
/// under kCanvasMessageHandlerProperty, and counts the window among the live canvases; releasing
/// the view deletes the handler and drops the window from them. The errors of
/// message_handler_t::install pass (a root without a canvas has no window to bind), and then the
/// window is not counted.
void InstallCanvasMessageHandler(UI_QIRKivRoot& root);

/// The windows of the canvases whose views are alive, oldest first (shared by every widget set of
/// the process).
const std::vector<HWND>& LiveCanvasWindows() noexcept;

/// Destroys the window of every live canvas, newest first: each releases its view and tells the
/// host's layout clean-up procedure, as when the host destroys it. The view manager keeps views it
/// is terminated with alive, so the widget set ends its canvases this way before it terminates.
void EndLiveCanvases();

} // namespace qirmirtkiv
