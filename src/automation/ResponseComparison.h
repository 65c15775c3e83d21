#pragma once
#include "automation/ComparisonRecord.h"
#include "automation/ResponseRecord.h"

/** The response parts of a comparison, appended to `into` per output: "magnitude out K" and "phase out K"
    at the points inside both sweeps, "THD out K" per level, "static curve out K" per input level, "attack
    out K" and "release out K". A part measured in only one run is listed as such. Any thread. */
void compareResponses(const ResponseRecord& current, const ResponseRecord& baseline,
                      const Tolerances& tolerances, std::vector<ComparedQuantity>& into);

/** Whether `current` moved beyond `tolerance` from `baseline`: both empty is no move, one empty is one. With
    `relative`, the tolerance is a percentage of the baseline's size; with `wrapDegrees`, the difference is
    taken around the circle. */
bool movedBeyond(std::optional<double> baseline, std::optional<double> current, double tolerance,
                 bool relative = false, bool wrapDegrees = false);
