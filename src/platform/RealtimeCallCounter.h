#pragma once

/** What one thread did while a RealtimeCallCounter was counting on it. */
struct RealtimeCallCounts
{
    long allocations = 0;   // malloc, calloc, realloc, memalign, posix_memalign, aligned_alloc, valloc
    long blockingLocks = 0; // pthread_mutex_lock, pthread_rwlock_rdlock and _wrlock, sem_wait,
                            // pthread_cond_wait and _timedwait
};

/** Counts the heap allocations and blocking lock calls that the calling thread makes between start() and
    stop(), including those made inside plug-in modules.

    How: the program defines the C allocator entry points (malloc, free, calloc, realloc and the aligned
    variants) and the blocking pthread / semaphore calls itself, in RealtimeCallCounterLinux.cpp. A definition
   in the executable comes first in the dynamic linker's symbol search, so every module loaded later
   (plug-ins, and glibc's own internal allocator calls, which glibc routes through the interposable malloc)
   reaches these definitions. Each one adds to a thread-local counter when counting is on for its thread, then
   forwards to glibc (__libc_malloc and friends; the lock calls through dlsym(RTLD_NEXT)). The link exports
   the names so that the wrappers win over the C library's (see src/platform/CMakeLists.txt). A sanitizer
   build keeps the sanitizer's allocator and counts nothing (isInterposed() is false).

    Lock calls made by the program's own code (its address range, between the linker's __executable_start
    and etext) are left out: JUCE's side of processBlock takes uncontended locks around its event lists in
    every block. Allocations are not filtered so (they mostly come through libstdc++'s operator new); JUCE's
    side allocates only in the first block after a prepare, which the checks leave uncounted.

    Not seen: allocations by other threads of the plug-in, memory taken with mmap directly, spin locks and raw
    futex calls. Every operation is for the calling thread only and neither allocates nor locks. */
class RealtimeCallCounter
{
public:
    /** Clears the calling thread's counts and starts counting. */
    static void start();

    /** Stops counting on the calling thread and returns what was counted since start(). */
    static RealtimeCallCounts stop();

    /** True when the program's wrappers are in force (they saw an allocation since the process started). */
    static bool isInterposed();
};
