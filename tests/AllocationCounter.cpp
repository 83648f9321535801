/*
 * Replaces the C allocation functions in the test binary with wrappers that bump a per-thread
 * tally while an AllocationCounter on that thread is alive, then forward to glibc's __libc_
 * functions. The flag and the tally are thread_local, so other threads' allocations stay out of a
 * test's count.
 */
#include "AllocationCounter.h"

// Interposes glibc's allocation entry points: operator new, JUCE's HeapBlock
// and the standard containers all end up here.
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);
    void __libc_free(void*);
}

namespace
{
thread_local bool counting = false;
thread_local size_t allocations = 0;

void note()
{
    if (counting)
        ++allocations;
}
} // namespace

extern "C"
{
    void* malloc(size_t size)
    {
        note();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        note();
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, size_t size)
    {
        note();
        return __libc_realloc(p, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        note();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        // Goes through memalign, so each aligned request is counted exactly once.
        return memalign(alignment, size);
    }

    int posix_memalign(void** result, size_t alignment, size_t size)
    {
        *result = memalign(alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }

    void free(void* p)
    {
        // Non-null frees count too, so count() is allocation calls plus frees; free(nullptr) is
        // not counted.
        if (p != nullptr)
            note();
        __libc_free(p);
    }
}

AllocationCounter::AllocationCounter()
{
    // Each new counter restarts this thread's tally at zero.
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

size_t AllocationCounter::count() const
{
    return allocations;
}
