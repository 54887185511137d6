/*
 * Uses the address of one static object as the executable's handle, and keeps a mutex-guarded set
 * of the handles given to DisableThreadLibraryCalls.
 */
#include "win32/module.hpp"

#include <mutex>
#include <set>

struct HINSTANCE__ {
    int unused;
};

namespace {

HINSTANCE__ executable{0};

struct module_state_t {
    std::mutex mutex;
    std::set<HMODULE> quiet;
};

// Allocated once and never deleted, so calls made during static destruction still find the set.
module_state_t& state() {
    static module_state_t* const instance = new module_state_t;
    return *instance;
}

} // namespace

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
    return lpModuleName ? nullptr : &executable;
}

BOOL DisableThreadLibraryCalls(HMODULE hLibModule) {
    if (!hLibModule) return FALSE;
    auto& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.quiet.insert(hLibModule);
    return TRUE;
}

namespace win32_standin {

bool thread_library_calls_disabled(HMODULE module) {
    auto& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.quiet.count(module) != 0;
}

} // namespace win32_standin
