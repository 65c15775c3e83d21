/*
 * Builds and edits the per-input lists of a Routing. emptyRouting sizes one list per VST IN and
 * one per device output, and oneToOneRouting fills those lists with the default patch. trimRouting
 * fits an existing routing to new port counts. The connection helpers work on one side at a time
 * and treat an out-of-range target as a no-op instead of indexing past the end. Lists keep
 * insertion order, and addConnection never appends a duplicate.
 */
#include "audiotest/RoutingEdits.h"

#include <algorithm>

namespace
{
// Clamps a negative count or index to 0 before the size_t cast, so a negative port count gives an
// empty side instead of a huge resize.
size_t countOf(int n)
{
    return static_cast<size_t>(std::max(0, n));
}

// The negative check must come first: a negative target cast to size_t would wrap to a huge value
// and could not be caught by the size comparison alone.
bool isValidTarget(const RoutingSide& side, int target)
{
    return target >= 0 && static_cast<size_t>(target) < side.size();
}

// Drops negative entries as well as those at or above the limit; with a limit of 0 or below, every
// entry goes.
void keepIndicesBelow(RoutingSide& side, int limit)
{
    for (auto& list : side)
        list.erase(std::remove_if(list.begin(), list.end(), [limit](int i) { return i < 0 || i >= limit; }),
                   list.end());
}
} // namespace

Routing emptyRouting(const NodePorts& ports)
{
    Routing routing;
    routing.vstInSources.resize(countOf(ports.numVstIn));
    routing.deviceOutSources.resize(countOf(ports.numDeviceOut));
    return routing;
}

Routing oneToOneRouting(const NodePorts& ports)
{
    auto routing = emptyRouting(ports);

    for (int k = 0; k < ports.numVstIn; ++k)
    {
        // With one source, for example 1 source and 3 VST IN, every input gets source 0. Otherwise
        // VST IN k gets source k only while k < numSources, so with 2 sources and 3 inputs, input
        // 2 stays empty.
        if (ports.numSources == 1)
            routing.vstInSources[countOf(k)].push_back(0);
        else if (k < ports.numSources)
            routing.vstInSources[countOf(k)].push_back(k);
    }

    // Stops at the smaller of the two counts: 4 VST OUT and 2 device outputs patch only 0 to 0 and
    // 1 to 1.
    for (int j = 0; j < ports.numDeviceOut && j < ports.numVstOut; ++j)
        routing.deviceOutSources[countOf(j)].push_back(j);

    return routing;
}

void trimRouting(Routing& routing, const NodePorts& ports)
{
    // Resizing keeps the lists of inputs that still exist and drops those of removed inputs; each
    // side's origins are then checked against the opposite node's output count.
    routing.vstInSources.resize(countOf(ports.numVstIn));
    routing.deviceOutSources.resize(countOf(ports.numDeviceOut));
    keepIndicesBelow(routing.vstInSources, ports.numSources);
    keepIndicesBelow(routing.deviceOutSources, ports.numVstOut);
}

bool addConnection(RoutingSide& side, int target, int origin)
{
    if (!isValidTarget(side, target))
        return false;

    auto& list = side[countOf(target)];

    if (std::find(list.begin(), list.end(), origin) != list.end())
        return false;

    list.push_back(origin);
    return true;
}

void removeOriginEverywhere(RoutingSide& side, int origin)
{
    for (auto& list : side)
        list.erase(std::remove(list.begin(), list.end(), origin), list.end());
}

void removeConnection(RoutingSide& side, int target, int origin)
{
    if (!isValidTarget(side, target))
        return;

    auto& list = side[countOf(target)];
    // Removes every copy of origin from that one list, not just the first.
    list.erase(std::remove(list.begin(), list.end(), origin), list.end());
}

bool feedsAnything(const RoutingSide& side, int origin)
{
    return std::any_of(side.begin(), side.end(),
                       [origin](const std::vector<int>& list)
                       { return std::find(list.begin(), list.end(), origin) != list.end(); });
}

bool isFed(const RoutingSide& side, int target)
{
    return isValidTarget(side, target) && !side[countOf(target)].empty();
}
