#include "engine/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long long> allocations{0};
thread_local bool counting = false; // plain thread-local data: reading it never allocates

inline void note() noexcept
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

AllocationCounter::Scope::Scope()
{
    counting = true;
}

AllocationCounter::Scope::~Scope()
{
    counting = false;
}

long long AllocationCounter::count()
{
    return allocations.load();
}

// operator new counts once, then takes its memory from malloc without counting it again.
void* operator new(std::size_t size)
{
    const bool was = counting;
    note();
    counting = false;
    void* memory = std::malloc(size == 0 ? 1 : size);
    counting = was;
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    const bool was = counting;
    note();
    counting = false;
    void* memory = nullptr;
    const auto failed =
        posix_memalign(&memory, std::max(sizeof(void*), (std::size_t)alignment), size == 0 ? 1 : size);
    counting = was;
    if (failed != 0)
        throw std::bad_alloc();
    return memory;
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

#if !defined(__SANITIZE_ADDRESS__)
// The C allocation functions, for code that allocates without operator new (C libraries, JUCE's HeapBlock).
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);

    void* malloc(std::size_t size)
    {
        note();
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        note();
        return __libc_calloc(count, size);
    }
    void* realloc(void* memory, std::size_t size)
    {
        note();
        return __libc_realloc(memory, size);
    }
    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign(alignment, size);
    }
    void* memalign(std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign(alignment, size);
    }
    int posix_memalign(void** memory, std::size_t alignment, std::size_t size)
    {
        note();
        *memory = __libc_memalign(alignment, size);
        return *memory != nullptr ? 0 : 12; // ENOMEM
    }
}
#endif
