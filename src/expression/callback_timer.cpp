#include "expression/callback_timer.hpp"

#include "win32/timers.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace tolvu {

namespace {

using live_timer_list_t = std::vector<std::pair<UINT_PTR, callback_timer_t*>>;

// Never destroyed, so timers owned by other statics can still unlist themselves during exit.
live_timer_list_t& live_timers() {
    static live_timer_list_t* const list = new live_timer_list_t;
    return *list;
}

} // namespace

callback_timer_t::callback_timer_t(const callback_t& callback, UINT period_milliseconds)
    : identifier_m(0), callback_m(callback) {
    identifier_m = SetTimer(nullptr, 0, period_milliseconds, &callback_timer_t::timer_procedure);
    live_timers().emplace_back(identifier_m, this);
}

callback_timer_t::~callback_timer_t() {
    auto& list = live_timers();
    // Matched by object too: timers whose SetTimer failed all share the identifier 0.
    const auto entry = std::find(list.begin(), list.end(), std::make_pair(identifier_m, this));
    if (entry != list.end()) list.erase(entry);
    KillTimer(nullptr, identifier_m);
}

void callback_timer_t::set_callback(const callback_t& callback) {
    callback_m = callback;
}

void CALLBACK callback_timer_t::timer_procedure(HWND, UINT, UINT_PTR identifier, DWORD) {
    const auto& list = live_timers();
    const auto entry =
        std::find_if(list.begin(), list.end(), [identifier](const auto& e) { return e.first == identifier; });
    if (entry == list.end()) return;
    const callback_t callback = entry->second->callback_m;
    if (callback.empty()) return;
    try {
        callback();
    } catch (...) {
        // An exception must not unwind into the message loop; the timer keeps running.
    }
}

} // namespace tolvu
