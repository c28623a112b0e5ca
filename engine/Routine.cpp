#include "engine/Routine.hpp"

#include <new>

namespace engine::detail {

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept for reuse

struct FreeFrame {
    FreeFrame* next;
};

// Game code runs on one thread; each thread keeps its own lists all the same.
thread_local FreeFrame* free_frames[kClasses] = {};

std::size_t size_class(std::size_t size) { return (size + kGrain - 1) / kGrain; }

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every frame is its own allocation, so a
// routine resumed after its end is caught rather than reusing a frame.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* routine_frame_alloc(std::size_t size) {
    const std::size_t c = size_class(size);
    if (!kPooled || c == 0 || c > kClasses) return ::operator new(size);
    if (FreeFrame* f = free_frames[c - 1]) {
        free_frames[c - 1] = f->next;
        return f;
    }
    return ::operator new(c* kGrain);
}

void routine_frame_free(void* frame, std::size_t size) noexcept {
    const std::size_t c = size_class(size);
    if (!kPooled || c == 0 || c > kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = free_frames[c - 1];
    free_frames[c - 1] = f;
}

}  // namespace engine::detail
