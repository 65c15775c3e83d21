#pragma once
#include "engine/NodePorts.h"
#include "engine/Routing.h"

#include <vector>

/** The edits the node canvas makes to its routing: pure functions on plain records, any thread.

    A side of the routing is a list per input port (`vstInSources` per VST IN, `deviceOutSources` per device
    output) of the output ports feeding it. */
using RoutingSide = std::vector<std::vector<int>>;

/** Every list empty: one per VST IN and one per device output. */
Routing emptyRouting(const NodePorts& ports);

/** The default patch: one source feeds every VST IN, else source k feeds VST IN k; VST OUT j feeds device
    output j. */
Routing oneToOneRouting(const NodePorts& ports);

/** Resizes both sides to the port counts and drops every index that names no existing port. */
void trimRouting(Routing& routing, const NodePorts& ports);

/** Appends `origin` to the list of input `target` unless it is there already; false when nothing changed. */
bool addConnection(RoutingSide& side, int target, int origin);

/** Removes `origin` from every list of the side. */
void removeOriginEverywhere(RoutingSide& side, int origin);

/** Removes `origin` from the list of input `target`. */
void removeConnection(RoutingSide& side, int target, int origin);

/** Whether any list of the side holds `origin`. */
bool feedsAnything(const RoutingSide& side, int origin);

/** Whether input `target` has a list with at least one entry. */
bool isFed(const RoutingSide& side, int target);
