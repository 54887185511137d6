#pragma once

// Window message numbers, hit-test results and the packing of message parameters.

#include "win32/base_types.hpp"

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_USER = 0x0400;
// WM_TIMER is declared with the timers.

// Key and button states in the first parameter of the pointer messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Answers to WM_NCHITTEST.
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;

// Packing of two 16-bit halves into a parameter and back. The GET_ forms read the halves as
// signed coordinates (negative on a second screen to the left or above).
constexpr WORD LOWORD(LONG_PTR value) noexcept {
    return static_cast<WORD>(static_cast<UINT_PTR>(value) & 0xFFFF);
}
constexpr WORD HIWORD(LONG_PTR value) noexcept {
    return static_cast<WORD>((static_cast<UINT_PTR>(value) >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int low, int high) noexcept {
    return static_cast<LPARAM>(
        static_cast<DWORD>((static_cast<DWORD>(low) & 0xFFFF) | ((static_cast<DWORD>(high) & 0xFFFF) << 16)));
}
constexpr int GET_X_LPARAM(LPARAM value) noexcept {
    return static_cast<short>(LOWORD(value));
}
constexpr int GET_Y_LPARAM(LPARAM value) noexcept {
    return static_cast<short>(HIWORD(value));
}
