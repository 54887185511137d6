#pragma once

// The basic Win32 data types, laid out as on 64-bit Windows where it matters to callers
// (DWORD stays 32 bits, UINT_PTR is pointer-sized, HWND is an opaque handle).

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;

// Opaque window handle; the window layer of the stand-in defines the structure.
struct HWND__;
using HWND = HWND__*;

#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
