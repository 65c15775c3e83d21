#include "engine/AllocationCounter.h"

#include "platform/RealtimeCallCounter.h"

#include <atomic>

// The program already wraps the allocator (platform/RealtimeCallCounter, one set of wrappers per program);
// a Scope is its counting on the scope's thread, added to the total when the scope ends.
namespace
{
std::atomic<long long> allocations{0};
} // namespace

AllocationCounter::Scope::Scope()
{
    RealtimeCallCounter::start();
}

AllocationCounter::Scope::~Scope()
{
    allocations.fetch_add(RealtimeCallCounter::stop().allocations);
}

long long AllocationCounter::count()
{
    return allocations.load();
}

bool AllocationCounter::counts()
{
    return RealtimeCallCounter::isInterposed();
}
