#pragma once

// Win32 windows in process: a window table with window procedures and subclassing, window
// properties, parent and focus, position and size, sent and posted messages.
//
// A window belongs to the thread that created it. Posted messages wait in that thread's queue
// until the thread calls `win32_standin::pump_messages` (or `pump`); nothing is delivered on
// its own. Sent messages call the window procedure at once, on the calling thread. Window
// procedures are never called with the table locked, so they may call any of these functions.
// An exception from a window procedure passes to whoever sent or pumped the message.
//
// Not modelled: window classes, styles, painting, z-order and activation, input, the desktop
// window (a top-level window has no parent), cross-thread marshalling of sent messages.

#include "win32/base_types.hpp"
#include "win32/messages.hpp"

#include <cstddef>

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Indexes of SetWindowLongPtrW / GetWindowLongPtrW.
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_USERDATA = -21;

// Flags of SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;

// Replaces a value of the window and returns the previous one: GWLP_WNDPROC the window
// procedure (subclassing; a null procedure is refused), GWLP_USERDATA a free value. Returns 0,
// changing nothing, for a window that is not live or another index.
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex);

// Calls `lpPrevWndFunc` with the message (0 when it is null). A subclass procedure passes the
// messages it does not take to the procedure it replaced this way.
LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// The default answer: HTCLIENT for WM_NCHITTEST, 0 for every other message.
LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Window properties by 8-bit name (ASCII letter case ignored, as Windows atoms do). SetPropA
// adds or replaces (FALSE for a window that is not live or a null name); GetPropA returns the
// value or null; RemovePropA removes the property and returns its value, or null. Properties
// left at WM_NCDESTROY are dropped with the window.
BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData);
HANDLE GetPropA(HWND hWnd, LPCSTR lpString);
HANDLE RemovePropA(HWND hWnd, LPCSTR lpString);

// Makes `hWndNewParent` (null: none) the parent and returns the previous parent, which is null
// for a window that had none. Fails with null for a window that is not live, a parent that is
// not live, or a parent that is the window itself or one of its descendants. The position is
// kept, now relative to the new parent.
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetParent(HWND hWnd);

// Gives the keyboard focus of the calling thread to `hWnd` (null: to no window) and returns
// the window that had it. The window losing the focus gets WM_KILLFOCUS (wParam: the new
// window), then the new one WM_SETFOCUS (wParam: the old window); no messages when the focus
// stays where it is. Fails with null, changing nothing, for a window that is not live or
// belongs to another thread.
HWND SetFocus(HWND hWnd);
// The focus window of the calling thread, or null.
HWND GetFocus();

// Moves (unless SWP_NOMOVE) and sizes (unless SWP_NOSIZE; negative sizes count as 0) the
// window; the position is relative to the parent (the screen for a window without one).
// `hWndInsertAfter` and the z-order and activation flags are accepted and ignored; no message
// is sent. FALSE for a window that is not live.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
// The window in screen coordinates, and its client area (the whole window) from (0, 0).
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
BOOL GetClientRect(HWND hWnd, RECT* lpRect);
// Point mapping between a window's client coordinates and the screen.
BOOL ClientToScreen(HWND hWnd, POINT* lpPoint);
BOOL ScreenToClient(HWND hWnd, POINT* lpPoint);

// Calls the window's current procedure and returns its answer; 0 for a window that is not live.
LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Queues the message for the window's thread; TRUE when queued. FALSE for a window that is not
// live and for a null window (the stand-in has no thread messages). A message whose window is
// destroyed before the pump reaches it is dropped.
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Destroys the window and its descendants: WM_DESTROY to the window, then each child is
// destroyed the same way, then WM_NCDESTROY to the window; afterwards the handle is no longer
// live (never reused), its properties and queued messages are gone and it loses the focus
// without messages. FALSE for a window that is not live, that is already being destroyed or
// that belongs to another thread. An exception from a procedure passes after the destruction
// has completed. Timers of the window are not stopped.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);

// Host and test hooks of the stand-in (not part of the Win32 API).
namespace win32_standin {

// Creates a live window owned by the calling thread with `procedure` (null:
// DefWindowProcW), optionally as a child of `parent` (which must be live, else null is
// returned), at (x, y) with the given size. No message is sent.
HWND create_window(HWND parent, WNDPROC procedure, int x = 0, int y = 0, int width = 0, int height = 0);

// Delivers the messages that wait in the calling thread's queue, in the order posted, each
// to its window's current procedure. Messages posted while it runs wait for the next pump.
// When a procedure throws, the exception passes and the messages not yet delivered stay
// queued. Returns the number delivered.
std::size_t pump_messages();

// One turn of a message loop: pump_messages, then pump_timers (posted messages come before
// timer messages, as on Windows). Returns the number of messages and timer calls delivered.
std::size_t pump();

// Number of messages waiting in the calling thread's queue.
std::size_t posted_message_count();

// Number of live windows of all threads.
std::size_t window_count();

} // namespace win32_standin
