/*
 * Routes a subclassed window's messages through a heap record that a window property points to.
 * Installing links the record and its owner in both directions, and window_proc finds the record
 * again by name for each message. Releasing cuts both links but leaves the record to the window,
 * which frees it at WM_NCDESTROY, so either side may go first.
 */
#include "hosting/message_handler.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "win32/messages.hpp"

namespace qirmirtkiv {

// Lives on the window from install to WM_NCDESTROY; outlives its owner when the owner goes first.
struct message_handler_t::binding_t {
    message_handler_t* owner;
    // To be called through CallWindowProcW, since SetWindowLongPtrW may return a handle instead of
    // a plain function address.
    WNDPROC previous = nullptr;
};

message_handler_t::message_handler_t(handler_t handler) : handler_m(std::move(handler)) {}

message_handler_t::~message_handler_t() {
    reset();
}

void message_handler_t::install(HWND window, const char* name, WNDPROC procedure) {
    if (binding_m) throw std::runtime_error("Message handler already bound to a target.");
    if (GetPropA(window, name))
        throw std::runtime_error(std::string("Handler already installed with name ") + name);
    if (!IsWindow(window))
        throw std::runtime_error("Message handler cannot be bound to a window that does not exist.");
    auto* binding = new binding_t{this};
    binding->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    binding_m = binding;
    SetPropA(window, name, binding);
}

LRESULT message_handler_t::window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       const char* name) {
    auto* binding = static_cast<binding_t*>(GetPropA(window, name));
    if (!binding) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    try {
        message_handler_t* owner = binding->owner;
        if (owner && !owner->handler_m.empty())
            result = owner->handler_m(window, message, wParam, lParam, binding->previous);
        else
            result = CallWindowProcW(binding->previous, window, message, wParam, lParam);
    } catch (...) {
        // An exception must not unwind into the system code that called this procedure.
        result = 0;
    }
    // Comes after the message was handled, because both paths above still need the record's
    // previous procedure.
    if (message == WM_NCDESTROY) {
        try {
            // Reads the owner afresh: the handler may have released it during the call, which
            // leaves null here.
            if (binding->owner) binding->owner->binding_m = nullptr;
            RemovePropA(window, name);
            delete binding;
        } catch (...) {
        }
    }
    return result;
}

void message_handler_t::release() noexcept {
    if (!binding_m) return;
    // The record stays on the window, so without this a later message would reach an owner that
    // may be destroyed.
    binding_m->owner = nullptr;
    binding_m = nullptr;
}

void message_handler_t::reset() {
    release();
    handler_m.clear();
}

} // namespace qirmirtkiv
