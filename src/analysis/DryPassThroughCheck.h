#pragma once

#include "analysis/AnalysisOutputs.h"
#include "analysis/ExtraCheckResult.h"

/** Judges whether an effect gave back its input unchanged (to the last bit, after its latency, its bypass
    off) in the analysis: a warning when it did at every tested block size and rate (at the default settings
    it does nothing), a failure when it did at some and processed at others (it stops processing in some
    set-ups), passed when it processed everywhere. An output within float rounding of the input (no sample
    more than 1e-6 apart; a filter set to do nothing may round its sums at some rates) counts with the
    unchanged ones, and the text says where it was not to the last bit; within rounding everywhere and exact
    nowhere, the plug-in computes at every set-up and passes, the detail saying how close it came. Cases with
    invalid output or without a whole recording are left out. */
ExtraCheckResult checkDryPassThrough(const AnalysisOutputs& outputs);
