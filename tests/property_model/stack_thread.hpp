#pragma once

// Runs work on a thread with a processor stack of a given size, the way a host's user-interface
// thread may have one of 1 MB: std::thread cannot set the size, so the thread is made with POSIX
// thread attributes.

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>

#include <gtest/gtest.h>

namespace stack_test {

inline constexpr std::size_t one_megabyte = 1 << 20;

// Runs `work` on a new thread with a stack of `stack_size` bytes and passes on its exception.
inline void run_with_stack(std::size_t stack_size, const std::function<void()>& work) {
    struct task_t {
        const std::function<void()>* work;
        std::exception_ptr error;
    } task{&work, nullptr};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stack_size), 0);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            task_t& t = *static_cast<task_t*>(argument);
            try {
                (*t.work)();
            } catch (...) {
                t.error = std::current_exception();
            }
            return nullptr;
        },
        &task);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    pthread_join(thread, nullptr);
    if (task.error) std::rethrow_exception(task.error);
}

} // namespace stack_test
