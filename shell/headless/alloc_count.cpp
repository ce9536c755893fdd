/*
 * Puts a counter on three routes to the heap: the replaced operator new, the wrapped malloc calls,
 * and the sanitizer's allocator hook where one exists. The replaced operators go to __real_malloc
 * or aligned_alloc directly, so one operator new is not counted again as a malloc call. The routes
 * share one flag and one record; arming only opens or closes the counting and does not reset
 * anything, so a span is measured by subtracting two snapshots.
 */
#include "shell/headless/alloc_count.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// The allocator behind the link-time wrap of malloc (the C library's, or the
// sanitizer's).
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* p, size_t size);
}

namespace {

// Both start from constants, so allocations made by static constructors before main already find
// them valid, and go uncounted.
bool armed = false;
AllocationCounts counts{};

void CountNew() {
    if (armed) {
        ++counts.operatorNew;
    }
}

void* NewOrThrow(size_t size) {
    CountNew();
    // malloc(0) may return null, which would look like a failure here; asking for one byte avoids
    // that.
    void* p = __real_malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void* AlignedNewOrThrow(size_t size, std::align_val_t align) {
    CountNew();
    const size_t alignment = static_cast<size_t>(align);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
    // Size 0 stays 0, so one whole alignment unit is requested instead.
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

// --- the allocator hook of the sanitizers ------------------------------------

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace {
// Runs inside the allocator, so it must not allocate itself. An operator new can raise this
// counter as well as its own; the counters overlap and are not to be added up.
void OnAllocatorMalloc(const volatile void*, size_t) {
    if (armed) {
        ++counts.allocator;
    }
}
void OnAllocatorFree(const volatile void*) {}
}  // namespace

void AllocationCountingSetUp() {
    // The symbol is weak: its address is null unless a linked runtime defines it, so the test must
    // come before the call.
    if (__sanitizer_install_malloc_and_free_hooks != nullptr) {
        counts.allocatorSeen =
            __sanitizer_install_malloc_and_free_hooks(OnAllocatorMalloc, OnAllocatorFree) != 0;
    }
}

void AllocationCountingArm(bool on) {
    armed = on;
}

AllocationCounts AllocationCountsNow() {
    return counts;
}

// --- the malloc family, wrapped at link time -----------------------------------

extern "C" {

// The linker sends the program's malloc references here. Counting comes before the call, so a
// failed request counts too.
void* __wrap_malloc(size_t size) {
    if (armed) {
        ++counts.mallocFamily;
    }
    return __real_malloc(size);
}

void* __wrap_calloc(size_t count, size_t size) {
    if (armed) {
        ++counts.mallocFamily;
    }
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* p, size_t size) {
    if (armed) {
        ++counts.mallocFamily;
    }
    return __real_realloc(p, size);
}
}

// --- every form of the global operator new and delete ------------------------------

void* operator new(size_t size) {
    return NewOrThrow(size);
}
void* operator new[](size_t size) {
    return NewOrThrow(size);
}
// The nothrow forms hand a null result to the caller instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    CountNew();
    return __real_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    CountNew();
    return __real_malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t align) {
    return AlignedNewOrThrow(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
    return AlignedNewOrThrow(size, align);
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    CountNew();
    const size_t alignment = static_cast<size_t>(align);
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}
// Forwards to the single-object form, which does the counting, so it must not count here.
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    return operator new(size, align, tag);
}

// Every delete form can use free, because the matching new took its memory from malloc or
// aligned_alloc; size and alignment are not needed.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
