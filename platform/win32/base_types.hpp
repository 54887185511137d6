#pragma once

// The basic Win32 data types, laid out as on 64-bit Windows where it matters to callers
// (DWORD and LONG stay 32 bits, UINT_PTR, WPARAM and LPARAM are pointer-sized, handles are
// opaque pointers, WCHAR is a 16-bit code unit).

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPSTR = char*;
using LPCSTR = const char*;
using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;
using HANDLE = void*;

// Opaque window handle; the window layer of the stand-in defines the structure.
struct HWND__;
using HWND = HWND__*;

// Opaque module handle.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
