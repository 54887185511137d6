#pragma once

// Win32 timers: SetTimer / KillTimer with a timer procedure.
//
// Timers never post WM_TIMER to the message queue, so a timer needs a timer procedure; nothing
// fires on its own. Time is a virtual millisecond clock that only `win32_standin::advance_time`
// moves, and timers fire only when the host's loop calls `win32_standin::pump_timers` (the
// part of a message loop that dispatches WM_TIMER). Like Windows, a timer belongs to the
// thread that created it and fires only from that thread's pump.

#include "win32/base_types.hpp"

#include <cstddef>
#include <cstdint>

inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Called with (window, WM_TIMER, timer identifier, tick count in milliseconds).
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);

// Starts or resets a timer that calls `lpTimerFunc` every `uElapse` milliseconds (clamped to
// [USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM]).
// - hWnd null: a thread timer. If nIDEvent names a live thread timer of the calling thread,
//   that timer is reset (new period and procedure, counted from now) and nIDEvent returned;
//   otherwise nIDEvent is ignored and a new, never reused, nonzero identifier is returned.
// - hWnd not null: the timer (hWnd, nIDEvent) is created or reset; returns 1.
// Returns 0 and starts nothing when lpTimerFunc is null (no WM_TIMER is ever posted).
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);

// Stops the timer (hWnd, uIDEvent); for a thread timer only the creating thread may stop it.
// Returns FALSE, changing nothing, when there is no such timer.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// Host and test hooks of the stand-in (not part of the Win32 API).
namespace win32_standin {

// Delivers one WM_TIMER to each timer of the calling thread that is due at the current
// virtual time: in order of due time, ties in creation order; periods missed since the last
// pump coalesce into one message, and the next one falls due a period after now. A timer
// stopped or reset by an earlier procedure of the same pump is skipped; one started during
// it waits for its first period. An exception from a timer procedure passes to the caller;
// the timers not yet served stay due. Returns the number of messages delivered.
std::size_t pump_timers();

// Moves the virtual clock forward; fires nothing.
void advance_time(std::uint32_t milliseconds);

// The virtual clock in milliseconds (0 at process start); the timer procedures receive its
// low 32 bits as their time argument.
std::uint64_t current_time();

// Number of live timers of all threads.
std::size_t timer_count();

// The procedure of the live timer (hWnd, id), for hWnd null a thread timer of the calling
// thread; null when there is none. Lets a test deliver a timer message by hand, e.g. one that
// raced with KillTimer.
TIMERPROC timer_procedure(HWND hWnd, UINT_PTR id);

} // namespace win32_standin
