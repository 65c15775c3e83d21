#pragma once

/** Counts the heap allocations (operator new, malloc, calloc, realloc, aligned allocations) made by threads
    while they hold a Scope. The test program replaces the allocation functions for this; every other thread
    allocates as usual and is not counted. Under AddressSanitizer only operator new is counted. */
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
