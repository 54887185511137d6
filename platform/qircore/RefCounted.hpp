#pragma once

// Intrusive reference counting of the core library, for boost::intrusive_ptr.

#include <atomic>
#include <cstdint>

namespace qircore {

/// The counting interface; classes derive from it virtually, through RefCountedObject.
class RefCountedInterface {
public:
    virtual void AddRef() const noexcept = 0;
    /// Drops one reference; the last one deletes the object.
    virtual void Release() const noexcept = 0;
    virtual std::int32_t GetRefCount() const noexcept = 0;

protected:
    RefCountedInterface() = default;
    RefCountedInterface(const RefCountedInterface&) = default;
    RefCountedInterface& operator=(const RefCountedInterface&) = default;
    virtual ~RefCountedInterface() = default;
};

/// A counted object: starts with no reference (the first intrusive_ptr takes it) and deletes
/// itself when the last reference goes. Copies start uncounted; assignment keeps the count.
class RefCountedObject : public virtual RefCountedInterface {
public:
    void AddRef() const noexcept override { count_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept override {
        if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    std::int32_t GetRefCount() const noexcept override { return count_.load(std::memory_order_relaxed); }

protected:
    RefCountedObject() noexcept = default;
    RefCountedObject(const RefCountedObject&) noexcept : RefCountedInterface() {}
    RefCountedObject& operator=(const RefCountedObject&) noexcept { return *this; }
    ~RefCountedObject() override = default;

private:
    mutable std::atomic<std::int32_t> count_{0};
};

inline void intrusive_ptr_add_ref(const RefCountedInterface* object) noexcept {
    object->AddRef();
}
inline void intrusive_ptr_release(const RefCountedInterface* object) noexcept {
    object->Release();
}

} // namespace qircore
