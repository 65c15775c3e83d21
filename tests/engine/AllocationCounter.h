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

/** Whether this build counts at all: a sanitizer build keeps the sanitizer's allocator and counts nothing. */
bool counts();

/** Why a test that counts allocations skips that part of itself in such a build. */
constexpr const char* notCountedHere =
    "allocations are not counted in this build (a sanitizer owns the allocator)";
} // namespace AllocationCounter
