/*
 * Replaces the C allocator entry points and the blocking lock and wait calls of the process, so
 * that a thread can count its own allocations and the lock calls made from outside the program's
 * code between start() and stop(). The allocation functions pass straight on to glibc's internal
 * __libc_ entries. The lock functions find the next definition of their name once and keep it in a
 * slot of their own. The counts live in per-thread storage, so a thread must call start() before
 * the code it checks and stop() after it, on that same thread.
 */
#include "platform/RealtimeCallCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

namespace
{
// One per thread; `counting` gates both counters, which are only read back by stop().
struct ThreadCounts
{
    bool counting;
    long allocations;
    long blockingLocks;
};

// __thread with initial-exec: no constructor, no lazy allocation, so the allocator itself may touch it.
__thread ThreadCounts threadCounts __attribute__((tls_model("initial-exec"))) = {false, 0, 0};

// Set by the first call of this file's malloc, so it tells whether the process's malloc calls
// reach this definition at all.
std::atomic<bool> allocatorSeen{false};

inline void countAllocation()
{
    // Outside a start()..stop() window every call passes through uncounted.
    if (threadCounts.counting)
        ++threadCounts.allocations;
}

// The two addresses bracket the executable's own code; shared libraries and loaded modules lie
// outside that range.
extern "C" char __executable_start; // the linker's marks around the program's own code
extern "C" char etext;

// The program's own code (JUCE's side of processBlock among it) takes uncontended locks of its own, for
// example around its event lists; only lock calls made from outside it, from a plug-in module or a library it
// called, are counted.
inline void countBlockingLock(const void* caller)
{
    const auto* code = static_cast<const char*>(caller);

    // A return address below the start or at or after etext lies in other code, so only those
    // callers are counted.
    if (threadCounts.counting && (code < &__executable_start || code >= &etext))
        ++threadCounts.blockingLocks;
}

// The C library's function of that name, looked up once; a plain atomic rather than a function-local static,
// whose guard could itself take a mutex.
template <typename Function>
Function nextDefinition(std::atomic<void*>& slot, const char* name)
{
    // Acquire pairs with the release store below; threads racing here may each call dlsym, and
    // each stores the same result for the same name.
    void* found = slot.load(std::memory_order_acquire);

    if (found == nullptr)
    {
        // RTLD_NEXT skips this definition and finds the next one in lookup order, so the call does
        // not come back here.
        found = dlsym(RTLD_NEXT, name);
        slot.store(found, std::memory_order_release);
    }

    return reinterpret_cast<Function>(found);
}
} // namespace

void RealtimeCallCounter::start()
{
    // Resets the counts as well as switching counting on, so nothing from an earlier window
    // carries over.
    threadCounts = {true, 0, 0};
}

RealtimeCallCounts RealtimeCallCounter::stop()
{
    // The counts stay as they are until the next start(), so stop() may be followed by no further
    // bookkeeping.
    threadCounts.counting = false;
    return {threadCounts.allocations, threadCounts.blockingLocks};
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The sanitizers bring their own allocator and interceptors; the program then counts nothing.
bool RealtimeCallCounter::isInterposed()
{
    return false;
}

#else

bool RealtimeCallCounter::isInterposed()
{
    // Relaxed is enough: a single flag with no other data read through it.
    return allocatorSeen.load(std::memory_order_relaxed);
}

extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* pointer, size_t size);
    void* __libc_memalign(size_t alignment, size_t size);
    void* __libc_valloc(size_t size);
    void* __libc_pvalloc(size_t size);
    void __libc_free(void* pointer);

    void* malloc(size_t size) noexcept
    {
        // Loading first means a store happens only once, not on every allocation.
        if (!allocatorSeen.load(std::memory_order_relaxed))
            allocatorSeen.store(true, std::memory_order_relaxed);

        countAllocation();
        // glibc's internal entry is called directly, so allocating needs no symbol lookup and
        // cannot re-enter this malloc.
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size) noexcept
    {
        countAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, size_t size) noexcept
    {
        countAllocation();
        return __libc_realloc(pointer, size);
    }

    // Releasing memory is not counted; only acquiring it is.
    void free(void* pointer) noexcept
    {
        __libc_free(pointer);
    }

    void* memalign(size_t alignment, size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, size_t alignment, size_t size) noexcept
    {
        countAllocation();

        // Alignment must be a power of two and at least a pointer's size: on a 64-bit system 4
        // fails the first test, and 24 fails the second since 24 & 23 is 16.
        if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        void* memory = __libc_memalign(alignment, size);

        // `*result` is written only on success.
        if (memory == nullptr)
            return ENOMEM;

        *result = memory;
        return 0;
    }

    void* valloc(size_t size) noexcept
    {
        countAllocation();
        return __libc_valloc(size);
    }

    void* pvalloc(size_t size) noexcept
    {
        countAllocation();
        return __libc_pvalloc(size);
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept
    {
        // Each interposer keeps its own slot; a constant-initialised static atomic needs no guard.
        static std::atomic<void*> next{nullptr};
        // The return address points into the code that called the lock, which decides whether it
        // is counted.
        countBlockingLock(__builtin_return_address(0));
        return nextDefinition<int (*)(pthread_mutex_t*)>(next, "pthread_mutex_lock")(mutex);
    }

    int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept
    {
        static std::atomic<void*> next{nullptr};
        countBlockingLock(__builtin_return_address(0));
        return nextDefinition<int (*)(pthread_rwlock_t*)>(next, "pthread_rwlock_rdlock")(lock);
    }

    int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept
    {
        static std::atomic<void*> next{nullptr};
        countBlockingLock(__builtin_return_address(0));
        return nextDefinition<int (*)(pthread_rwlock_t*)>(next, "pthread_rwlock_wrlock")(lock);
    }

    int sem_wait(sem_t* semaphore)
    {
        static std::atomic<void*> next{nullptr};
        countBlockingLock(__builtin_return_address(0));
        return nextDefinition<int (*)(sem_t*)>(next, "sem_wait")(semaphore);
    }

    int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        static std::atomic<void*> next{nullptr};
        countBlockingLock(__builtin_return_address(0));
        return nextDefinition<int (*)(pthread_cond_t*, pthread_mutex_t*)>(next, "pthread_cond_wait")(
            condition, mutex);
    }

    int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                               const struct timespec* until)
    {
        static std::atomic<void*> next{nullptr};
        countBlockingLock(__builtin_return_address(0));
        return nextDefinition<int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*)>(
            next, "pthread_cond_timedwait")(condition, mutex, until);
    }
}

#endif
