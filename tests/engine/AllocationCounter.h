#pragma once

/** Counts the heap allocations (operator new, malloc, calloc, realloc, aligned allocations) made by threads
    while they hold a Scope, through the program's own allocator wrappers (platform/RealtimeCallCounter);
   every other thread allocates as usual and is not counted. A sanitizer build counts nothing. A Scope's count
   is added to count() when the Scope ends. */
namespace AllocationCounter
{
/** Counts on the thread that creates it, until it is destroyed. */
struct Scope
{
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

/** Allocations counted so far, by all threads. */
long long count();
} // namespace AllocationCounter
