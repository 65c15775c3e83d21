#include "platform/RealtimeCallCounter.h"

// Windows binds each module's calls to the allocator and the locks of the DLL it was linked against when the
// module loads, so a program cannot put itself in between a plug-in and those calls as it can on Linux.
// Nothing is counted here and isInterposed() says so: the real-time safety check then reports that it could
// not run.

void RealtimeCallCounter::start() {}

RealtimeCallCounts RealtimeCallCounter::stop()
{
    return {};
}

bool RealtimeCallCounter::isInterposed()
{
    return false;
}
