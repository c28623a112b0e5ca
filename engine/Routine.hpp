#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

namespace engine {

namespace detail {
// Routine frames come from size-classed free lists: effects and pooled
// objects start a routine every time they are switched on, and a frame
// should cost no heap allocation once the game is warm.
void* routine_frame_alloc(std::size_t size);
void routine_frame_free(void* frame, std::size_t size) noexcept;
}  // namespace detail

// How a suspended routine waits.
enum class WaitKind { None, Seconds, EndOfFrame, NextFrame };

// A timed routine: a coroutine started on a behaviour, resumed by the
// runtime. Write it as a function returning Routine that uses co_await on
// wait_seconds(s), end_of_frame() or next_frame().
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0.0;
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return detail::routine_frame_alloc(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::routine_frame_free(frame, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the runtime.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled time: a paused game holds the routine.
inline WaitAwaiter wait_seconds(double s) { return {WaitKind::Seconds, s}; }
// Resumes at the end of the current frame, after the GUI pass.
inline WaitAwaiter end_of_frame() { return {WaitKind::EndOfFrame, 0.0}; }
// Resumes in the next frame, after its per-frame hooks.
inline WaitAwaiter next_frame() { return {WaitKind::NextFrame, 0.0}; }

}  // namespace engine
