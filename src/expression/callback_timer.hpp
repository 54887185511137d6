#pragma once

#include "win32/base_types.hpp"

#include <boost/function.hpp>

namespace tolvu {

// Calls a function every period, for as long as the object exists, through a Windows thread
// timer. The calls come from the message loop of the thread that created the timer, when it
// dispatches the timer message; so none can arrive before the constructor returns.
//
// One timer procedure serves all callback timers. It finds the object through a process-wide
// list of live timers (meant for the user-interface thread only, no lock); hence an object
// must not move and can be neither copied nor moved. The procedure ignores an identifier that
// is not (or no longer) listed and an empty callback. It calls a copy of the callback, so the
// callback may replace itself or destroy its own timer, and it contains any exception from the
// callback: that call ends, the timer goes on, and nothing reaches the message loop.
class callback_timer_t {
public:
    using callback_t = boost::function<void()>;

    // Copies the callback (which may be empty for now, see `set_callback`) and starts the
    // timer with `SetTimer`. A failing `SetTimer` is not reported: the timer then has the
    // identifier 0 and is never called.
    callback_timer_t(const callback_t& callback, UINT period_milliseconds);

    // Stops the timer with `KillTimer`; the callback is not called afterwards.
    ~callback_timer_t();

    callback_timer_t(const callback_timer_t&) = delete;
    callback_timer_t& operator=(const callback_timer_t&) = delete;

    // Replaces the callback; allowed from within the callback itself.
    void set_callback(const callback_t& callback);

    // The identifier `SetTimer` returned (0 when it failed).
    UINT_PTR identifier() const { return identifier_m; }

private:
    static void CALLBACK timer_procedure(HWND window, UINT message, UINT_PTR identifier, DWORD time);

    UINT_PTR identifier_m;
    callback_t callback_m;
};

} // namespace tolvu
