#pragma once

// Win32 module calls: GetModuleHandleW and DisableThreadLibraryCalls.

#include "win32/base_types.hpp"

// The handle of the process's executable for a null name; null (no such module loaded) for
// any name, since the stand-in knows no other modules.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);

// Records that `hLibModule` wants no thread attach and detach notifications (the stand-in
// sends none anyway). FALSE for a null module.
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);

// Host and test hooks of the stand-in (not part of the Win32 API).
namespace win32_standin {

// True once DisableThreadLibraryCalls succeeded for `module`.
bool thread_library_calls_disabled(HMODULE module);

} // namespace win32_standin
