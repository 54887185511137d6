#pragma once

// message_handler_t: sees the messages of a native window the library does not own. It subclasses
// the window (replaces its window procedure), keeps the procedure it replaced in a record that
// hangs on the window as a named property, and hands every message to a handler function, which
// may answer it or pass it on to the previous procedure. The property's name keeps several
// handlers of one window apart and lets the shared window procedure find its record.

#include <boost/function.hpp>

#include "values/export.hpp"
#include "win32/base_types.hpp"
#include "win32/windowing.hpp"

namespace qirmirtkiv {

class QMK_EXPORT message_handler_t {
public:
    /// (window, message, first parameter, second parameter, previous procedure) to the result.
    using handler_t = boost::function<LRESULT(HWND, UINT, WPARAM, LPARAM, WNDPROC)>;

    /// Not bound; takes over `handler`.
    explicit message_handler_t(handler_t handler);
    message_handler_t(const message_handler_t&) = delete;
    message_handler_t& operator=(const message_handler_t&) = delete;
    /// reset().
    ~message_handler_t();

    /*
        Binds the handler to `window`: `procedure` becomes the window's procedure (it must call
        window_proc with the same property name; one such procedure per name) and a record of the
        procedure it replaced hangs on the window as the property `name`. Raises std::runtime_error
        "Message handler already bound to a target." when this handler is bound, "Handler already
        installed with name " + name when the window has that property, and "Message handler cannot
        be bound to a window that does not exist." for a window that is not live; each leaves the
        handler and the window as they were.
    */
    void install(HWND window, const char* name, WNDPROC procedure);

    /*
        The shared window procedure. With the record of `name`: the handler's answer when the record
        has an owner whose handler function is not empty, else the previous procedure's; an
        exception of either is swallowed and the answer is 0. WM_NCDESTROY then unbinds the owner,
        removes the property and frees the record. A window without the record (one this procedure
        was never installed on under `name`) gets DefWindowProcW's answer.
    */
    static LRESULT window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const char* name);

    /// When bound, lets the record forget its owner and forgets the record (the window stays
    /// subclassed and passes every message to the previous procedure until it is destroyed); then
    /// empties the handler function.
    void reset();
    /// Like reset, but keeps the handler function.
    void release() noexcept;
    bool is_bound() const noexcept { return binding_m != nullptr; }

private:
    struct binding_t;

    binding_t* binding_m = nullptr;
    handler_t handler_m;
};

} // namespace qirmirtkiv
