#pragma once

// The Win32 API as far as the stand-in provides it, one concept per header. Each header also
// declares the stand-in's own host and test hooks in namespace `win32_standin`.

#include "win32/base_types.hpp"
#include "win32/locale_info.hpp"
#include "win32/messages.hpp"
#include "win32/module.hpp"
#include "win32/timers.hpp"
#include "win32/windowing.hpp"
