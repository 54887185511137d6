#pragma once

// The core library's owning pointer of a single object.

#include <utility>

namespace qircore {

/// Owns at most one object and deletes it on reset and destruction. Not copyable. The default
/// constructor is constexpr, so a static ScopedPtr is null before any initialiser runs.
template <typename T> class ScopedPtr {
public:
    constexpr ScopedPtr() noexcept = default;
    explicit ScopedPtr(T* object) noexcept : object_(object) {}
    ScopedPtr(const ScopedPtr&) = delete;
    ScopedPtr& operator=(const ScopedPtr&) = delete;
    ~ScopedPtr() { delete object_; }

    /// Takes `object` and deletes the one held before (after the pointer has changed, so the
    /// old object's destructor sees the new state). Resetting to the held object does nothing.
    void reset(T* object = nullptr) noexcept {
        if (object == object_) return;
        delete std::exchange(object_, object);
    }
    /// Gives up ownership without deleting.
    [[nodiscard]] T* release() noexcept { return std::exchange(object_, nullptr); }

    T* get() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace qircore
