/*
 * Models windows as heap records whose addresses are the handles, held in one mutex-guarded table
 * together with each thread's message queue and focus. Public calls look a handle up in the live
 * set under the lock before they use its record. SendMessageW copies the window's procedure under
 * the lock and calls it after release, so code that sends a message must not hold the lock.
 * PostMessageW appends to the owner thread's queue, which pump_messages empties through
 * SendMessageW. DestroyWindow takes a whole tree out of the table, sending the destruction
 * messages on the way.
 */
#include "win32/windowing.hpp"

#include "win32/timers.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

// The window record; an HWND points at one. Records are never freed, so a stale handle can be
// checked against the live set without being dereferenced, and no handle is ever reused.
struct HWND__ {
    std::thread::id owner;
    // Not null once the window is live: create_window substitutes DefWindowProcW and
    // SetWindowLongPtrW refuses 0. A null from procedure_of therefore means that the window is not
    // live.
    WNDPROC procedure = nullptr;
    LONG_PTR user_data = 0;
    // Mirrors the parent's children list, so both sides must change under the same lock. SetParent
    // refuses cycles, which is what lets the walks up the parents end.
    HWND parent = nullptr;
    std::vector<HWND> children; // in the order they joined
    std::vector<std::pair<std::string, HANDLE>> properties;
    LONG x = 0, y = 0, width = 0, height = 0;
    // Set once and never cleared.
    bool destroying = false;
};

namespace {

struct posted_message_t {
    HWND window;
    UINT message;
    WPARAM first;
    LPARAM second;
    std::uint64_t sequence; // posting order over all threads
};

struct window_table_t {
    std::mutex mutex;
    // Only grows. The unique_ptr keeps a record at its address when the vector reallocates, which
    // the handles depend on.
    std::vector<std::unique_ptr<HWND__>> records;
    std::unordered_set<HWND> live;
    std::map<std::thread::id, std::deque<posted_message_t>> queues;
    // A missing entry and a null one both mean that the thread has no focus window.
    std::map<std::thread::id, HWND> focus;
    std::uint64_t last_sequence = 0;
};

// Never destroyed: windows owned by other statics may still be destroyed during exit.
window_table_t& table() {
    static window_table_t* const instance = new window_table_t;
    return *instance;
}

using lock_t = std::lock_guard<std::mutex>;

// Compares the pointer value only, so a stale handle is not dereferenced. The caller must hold the
// lock, and the answer holds only as long as the lock does.
HWND__* find_live(window_table_t& t, HWND window) {
    return t.live.count(window) ? window : nullptr;
}

// Both strings must end together: "Abc" matches "aBC", but "ab" and "abc" differ because the loop
// stops at index 2 with 'c' left over. The casts are needed because std::tolower is undefined for
// negative character values other than EOF.
bool same_name(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// A linear search that yields the first match. SetPropA replaces through it, so a window does not
// hold two names that differ only in case.
auto find_property(HWND__* record, const char* name) {
    return std::find_if(record->properties.begin(), record->properties.end(),
                        [name](const auto& entry) { return same_name(entry.first, name); });
}

// The walk starts at the candidate itself, so a window counts as its own descendant; SetParent
// relies on this to refuse a window as its own parent.
bool is_descendant(HWND candidate, HWND ancestor) {
    for (HWND w = candidate; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// Adds up the relative positions from the window to its top-level ancestor: (5, 5) inside (10, 20)
// inside (100, 200) gives (115, 225). The caller must hold the lock.
void screen_origin(HWND window, LONG& x, LONG& y) {
    x = 0;
    y = 0;
    for (HWND w = window; w; w = w->parent) {
        x += w->x;
        y += w->y;
    }
}

// Returns a copy, so that the caller can run the procedure after the lock is gone.
WNDPROC procedure_of(HWND window) {
    auto& t = table();
    const lock_t lock(t.mutex);
    return find_live(t, window) ? window->procedure : nullptr;
}

// Sends one destruction message, keeping the first exception for after the destruction.
void send_noting(HWND window, UINT message, std::exception_ptr& error) {
    try {
        SendMessageW(window, message, 0, 0);
    } catch (...) {
        // Swallowing the exception here lets the rest of the tree be destroyed; later exceptions
        // are dropped in favour of the first.
        if (!error) error = std::current_exception();
    }
}

// Expects a window that the caller found live. The lock is taken in short stretches and released
// around each message, since procedures may call back into this API. The window pointer stays
// usable throughout because records are not freed.
void destroy_tree(HWND window, std::exception_ptr& error) {
    std::vector<HWND> children;
    {
        auto& t = table();
        const lock_t lock(t.mutex);
        // Must precede WM_DESTROY, so that a handler calling DestroyWindow on the same window gets
        // FALSE instead of starting a second destruction.
        window->destroying = true;
    }
    send_noting(window, WM_DESTROY, error);
    {
        auto& t = table();
        const lock_t lock(t.mutex);
        // Copied after WM_DESTROY to include children which that handler added. A copy is needed
        // because each destroyed child erases itself from the original list.
        children = window->children;
    }
    for (HWND child : children) {
        bool alive = false;
        {
            auto& t = table();
            const lock_t lock(t.mutex);
            // A handler run since the copy was taken may have destroyed this child, begun
            // destroying it or moved it to another parent.
            alive = find_live(t, child) && !child->destroying && child->parent == window;
        }
        if (alive) destroy_tree(child, error);
    }
    // The window is still in the live set here; without that SendMessageW would find no procedure
    // and the message would be lost.
    send_noting(window, WM_NCDESTROY, error);

    // The unlinking below runs under a single lock, so other threads see the window either whole
    // or gone.
    auto& t = table();
    const lock_t lock(t.mutex);
    if (window->parent) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    // Children that joined during the destruction become top-level rather than dangle.
    for (HWND child : window->children)
        if (find_live(t, child)) child->parent = nullptr;
    window->children.clear();
    window->properties.clear();
    window->parent = nullptr;
    // Coming after WM_NCDESTROY, this also removes messages that the handlers themselves posted to
    // the window.
    for (auto& [thread, queue] : t.queues)
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [window](const posted_message_t& m) { return m.window == window; }),
                    queue.end());
    for (auto& [thread, focused] : t.focus)
        if (focused == window) focused = nullptr;
    t.live.erase(window);
}

} // namespace

LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record) return 0;
    switch (nIndex) {
    case GWLP_WNDPROC: {
        if (dwNewLong == 0) return 0;
        const auto previous = reinterpret_cast<LONG_PTR>(record->procedure);
        record->procedure = reinterpret_cast<WNDPROC>(dwNewLong);
        return previous;
    }
    case GWLP_USERDATA:
        return std::exchange(record->user_data, dwNewLong);
    default:
        return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record) return 0;
    switch (nIndex) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_USERDATA:
        return record->user_data;
    default:
        return 0;
    }
}

// Calls the given procedure directly. Going through SendMessageW instead would reach the window's
// current procedure, so a subclass passing a message on would call itself again.
LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND, UINT Msg, WPARAM, LPARAM) {
    return Msg == WM_NCHITTEST ? HTCLIENT : 0;
}

BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record || !lpString) return FALSE;
    const auto found = find_property(record, lpString);
    if (found != record->properties.end()) {
        // Only the value changes; the name keeps the spelling it was first stored with.
        found->second = hData;
    } else {
        // The name is copied into a std::string, so the caller's buffer may go away after the
        // call.
        record->properties.emplace_back(lpString, hData);
    }
    return TRUE;
}

HANDLE GetPropA(HWND hWnd, LPCSTR lpString) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record || !lpString) return nullptr;
    const auto found = find_property(record, lpString);
    return found == record->properties.end() ? nullptr : found->second;
}

HANDLE RemovePropA(HWND hWnd, LPCSTR lpString) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record || !lpString) return nullptr;
    const auto found = find_property(record, lpString);
    if (found == record->properties.end()) return nullptr;
    HANDLE value = found->second;
    record->properties.erase(found);
    return value;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* child = find_live(t, hWndChild);
    if (!child) return nullptr;
    if (hWndNewParent && (!find_live(t, hWndNewParent) || is_descendant(hWndNewParent, hWndChild)))
        return nullptr;
    HWND previous = child->parent;
    // Stopping here keeps the window's place among its siblings; going on would move it to the end
    // of the list.
    if (previous == hWndNewParent) return previous;
    if (previous) {
        auto& siblings = previous->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hWndChild), siblings.end());
    }
    child->parent = hWndNewParent;
    if (hWndNewParent) hWndNewParent->children.push_back(hWndChild);
    return previous;
}

HWND GetParent(HWND hWnd) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    return record ? record->parent : nullptr;
}

HWND SetFocus(HWND hWnd) {
    HWND previous = nullptr;
    {
        auto& t = table();
        const lock_t lock(t.mutex);
        const auto self = std::this_thread::get_id();
        if (hWnd && (!find_live(t, hWnd) || hWnd->owner != self)) return nullptr;
        HWND& focused = t.focus[self];
        if (focused && !find_live(t, focused)) focused = nullptr;
        previous = focused;
        if (previous == hWnd) return previous;
        // Recorded before any message goes out, so a WM_KILLFOCUS handler that calls GetFocus
        // already sees the new window.
        focused = hWnd;
    }
    if (previous) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // If the WM_KILLFOCUS handler destroyed the new window, SendMessageW finds no live procedure
    // and this does nothing.
    if (hWnd) SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    auto& t = table();
    const lock_t lock(t.mutex);
    const auto found = t.focus.find(std::this_thread::get_id());
    if (found == t.focus.end() || !find_live(t, found->second)) return nullptr;
    return found->second;
}

BOOL SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record) return FALSE;
    if (!(uFlags & SWP_NOMOVE)) {
        record->x = X;
        record->y = Y;
    }
    if (!(uFlags & SWP_NOSIZE)) {
        record->width = std::max(cx, 0);
        record->height = std::max(cy, 0);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record || !lpRect) return FALSE;
    LONG x = 0, y = 0;
    // A 30 by 10 window at (5, 5) in a top-level parent at (100, 200) yields left 105, top 205,
    // right 135, bottom 215.
    screen_origin(hWnd, x, y);
    *lpRect = RECT{x, y, x + record->width, y + record->height};
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record || !lpRect) return FALSE;
    *lpRect = RECT{0, 0, record->width, record->height};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint) {
    auto& t = table();
    const lock_t lock(t.mutex);
    if (!find_live(t, hWnd) || !lpPoint) return FALSE;
    LONG x = 0, y = 0;
    screen_origin(hWnd, x, y);
    lpPoint->x += x;
    lpPoint->y += y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint) {
    auto& t = table();
    const lock_t lock(t.mutex);
    if (!find_live(t, hWnd) || !lpPoint) return FALSE;
    LONG x = 0, y = 0;
    screen_origin(hWnd, x, y);
    // The inverse of ClientToScreen: with the origin at (105, 205), screen point (110, 210)
    // becomes (5, 5).
    lpPoint->x -= x;
    lpPoint->y -= y;
    return TRUE;
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    const WNDPROC procedure = procedure_of(hWnd);
    return procedure ? procedure(hWnd, Msg, wParam, lParam) : 0;
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto& t = table();
    const lock_t lock(t.mutex);
    HWND__* record = find_live(t, hWnd);
    if (!record) return FALSE;
    // The number is drawn under the same lock as the append, so each queue stays in ascending
    // sequence order, which pump_messages relies on. The first post to a thread creates its queue.
    t.queues[record->owner].push_back(posted_message_t{hWnd, Msg, wParam, lParam, ++t.last_sequence});
    return TRUE;
}

BOOL DestroyWindow(HWND hWnd) {
    {
        auto& t = table();
        const lock_t lock(t.mutex);
        HWND__* record = find_live(t, hWnd);
        // The lock ends with this block because destroy_tree takes the same non-recursive mutex
        // again.
        if (!record || record->destroying || record->owner != std::this_thread::get_id()) return FALSE;
    }
    std::exception_ptr error;
    destroy_tree(hWnd, error);
    if (error) std::rethrow_exception(error);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    auto& t = table();
    const lock_t lock(t.mutex);
    return find_live(t, hWnd) ? TRUE : FALSE;
}

namespace win32_standin {

HWND create_window(HWND parent, WNDPROC procedure, int x, int y, int width, int height) {
    auto& t = table();
    const lock_t lock(t.mutex);
    if (parent && !find_live(t, parent)) return nullptr;
    auto record = std::make_unique<HWND__>();
    record->owner = std::this_thread::get_id();
    record->procedure = procedure ? procedure : &DefWindowProcW;
    record->parent = parent;
    record->x = x;
    record->y = y;
    record->width = std::max(width, 0);
    record->height = std::max(height, 0);
    // Taken before the move below, which leaves the unique_ptr null.
    HWND window = record.get();
    t.records.push_back(std::move(record));
    t.live.insert(window);
    if (parent) parent->children.push_back(window);
    return window;
}

std::size_t pump_messages() {
    auto& t = table();
    const auto self = std::this_thread::get_id();
    std::uint64_t last = 0;
    {
        const lock_t lock(t.mutex);
        // Marks where this pump ends. If the last number is 7, a message posted by a handler gets
        // at least 8 and stops the loop, so procedures that keep posting cannot hold the pump
        // forever.
        last = t.last_sequence;
    }
    std::size_t delivered = 0;
    for (;;) {
        posted_message_t message{};
        {
            const lock_t lock(t.mutex);
            // Looked up afresh on each turn, since the previous procedure may have pumped messages
            // itself or destroyed windows and so changed the queue.
            auto& queue = t.queues[self];
            if (queue.empty() || queue.front().sequence > last) break; // later posts wait
            message = queue.front();
            // Removed before delivery, so a message whose procedure throws is not delivered again
            // by the next pump.
            queue.pop_front();
        }
        ++delivered;
        SendMessageW(message.window, message.message, message.first, message.second);
    }
    return delivered;
}

std::size_t pump() {
    // Kept in its own statement because C++ leaves the evaluation order of the operands of + open,
    // and the timers could otherwise run first.
    const std::size_t messages = pump_messages();
    return messages + pump_timers();
}

std::size_t posted_message_count() {
    auto& t = table();
    const lock_t lock(t.mutex);
    // Uses find rather than the index operator, so that asking does not create an empty queue for
    // the thread.
    const auto found = t.queues.find(std::this_thread::get_id());
    return found == t.queues.end() ? 0 : found->second.size();
}

std::size_t window_count() {
    auto& t = table();
    const lock_t lock(t.mutex);
    return t.live.size();
}

} // namespace win32_standin
