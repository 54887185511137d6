/*
 * Keeps the timers of all threads in one mutex-guarded table, next to the virtual clock they are
 * measured against. SetTimer and KillTimer edit the table, while pump_timers first collects the
 * calling thread's due timers and then looks each one up again just before calling its procedure.
 * The mutex is released during that call, so a procedure may set, reset or stop timers while the
 * pump is still working through its batch.
 */
#include "win32/timers.hpp"

#include <algorithm>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

struct timer_record_t {
    HWND window;
    UINT_PTR id;
    std::thread::id owner;
    UINT period;
    TIMERPROC procedure;
    std::uint64_t due;
    std::uint64_t order;      // creation order, breaks ties between timers due together
    std::uint64_t generation; // changes on every reset, so a pump skips a timer reset under it
};

struct timer_table_t {
    std::mutex mutex;
    std::vector<timer_record_t> timers;
    std::uint64_t now = 0;
    UINT_PTR last_id = 0;
    std::uint64_t last_order = 0;
    std::uint64_t last_generation = 0;
};

// Never destroyed: timers owned by other statics may still be stopped during exit.
timer_table_t& table() {
    static timer_table_t* const instance = new timer_table_t;
    return *instance;
}

// A period of 0 becomes 10 and 0xFFFFFFFF becomes 0x7FFFFFFF; the nonzero minimum puts a
// rescheduled timer's due time after the current time.
UINT clamp_period(UINT period) {
    return std::clamp(period, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
}

// Thread timers are private to their thread; window timers are found by window and id.
std::vector<timer_record_t>::iterator find_timer(timer_table_t& t, HWND window, UINT_PTR id) {
    // The caller must hold the mutex, and the iterator is good only until the vector next changes.
    const auto self = std::this_thread::get_id();
    return std::find_if(t.timers.begin(), t.timers.end(), [&](const timer_record_t& r) {
        return r.window == window && r.id == id && (window != nullptr || r.owner == self);
    });
}

} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    if (!lpTimerFunc) return 0;
    auto& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    const UINT period = clamp_period(uElapse);
    const auto found = find_timer(t, hWnd, nIDEvent);
    if (found != t.timers.end()) {
        found->period = period;
        found->procedure = lpTimerFunc;
        found->due = t.now + period;
        // A batch entry that a running pump took earlier no longer matches after this. Owner,
        // identifier and creation order stay as they were.
        found->generation = ++t.last_generation;
        return hWnd ? 1 : nIDEvent;
    }
    UINT_PTR id = nIDEvent;
    if (!hWnd) {
        // Skips 0 when the counter wraps, because a returned 0 means failure.
        if (++t.last_id == 0) ++t.last_id;
        id = t.last_id;
    }
    t.timers.push_back(timer_record_t{hWnd, id, std::this_thread::get_id(), period, lpTimerFunc,
                                      t.now + period, ++t.last_order, ++t.last_generation});
    return hWnd ? 1 : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    auto& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    const auto found = find_timer(t, hWnd, uIDEvent);
    if (found == t.timers.end()) return FALSE;
    t.timers.erase(found);
    return TRUE;
}

namespace win32_standin {

std::size_t pump_timers() {
    struct due_t {
        std::uint64_t due;
        std::uint64_t order;
        HWND window;
        UINT_PTR id;
        std::uint64_t generation;
    };
    auto& t = table();
    const auto self = std::this_thread::get_id();
    // Holds copied keys rather than references, since a procedure may add or erase timers and so
    // move the records.
    std::vector<due_t> batch;
    {
        const std::lock_guard<std::mutex> lock(t.mutex);
        for (const auto& r : t.timers) {
            if (r.owner == self && r.due <= t.now)
                batch.push_back({r.due, r.order, r.window, r.id, r.generation});
        }
    }
    std::sort(batch.begin(), batch.end(), [](const due_t& a, const due_t& b) {
        return std::tie(a.due, a.order) < std::tie(b.due, b.order);
    });

    std::size_t delivered = 0;
    for (const auto& entry : batch) {
        TIMERPROC procedure = nullptr;
        std::uint64_t now = 0;
        {
            const std::lock_guard<std::mutex> lock(t.mutex);
            // Window and id alone are not enough: a timer stopped and set again under the same
            // pair would match, but its generation differs.
            const auto it = std::find_if(t.timers.begin(), t.timers.end(), [&](const timer_record_t& r) {
                return r.window == entry.window && r.id == entry.id && r.owner == self &&
                       r.generation == entry.generation;
            });
            if (it == t.timers.end()) continue;
            // The clock is read again for each timer, as an earlier procedure may have advanced
            // it. With due 20, period 10 and the clock at 55, the timer is called once and next
            // falls due at 65.
            now = t.now;
            // Rescheduled before the call, so a throwing procedure does not stay due.
            it->due = now + it->period;
            procedure = it->procedure;
        }
        ++delivered;
        // Called without the mutex, which is not recursive: a procedure that calls SetTimer or
        // KillTimer would otherwise lock it twice.
        procedure(entry.window, WM_TIMER, entry.id, static_cast<DWORD>(now));
    }
    return delivered;
}

void advance_time(std::uint32_t milliseconds) {
    auto& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    t.now += milliseconds;
}

std::uint64_t current_time() {
    auto& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    return t.now;
}

std::size_t timer_count() {
    auto& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    return t.timers.size();
}

TIMERPROC timer_procedure(HWND hWnd, UINT_PTR id) {
    auto& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    const auto found = find_timer(t, hWnd, id);
    return found == t.timers.end() ? nullptr : found->procedure;
}

} // namespace win32_standin
