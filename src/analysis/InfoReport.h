#pragma once
#include "analysis/InfoRow.h"

#include <vector>

class PluginProbe;

/** The Info report of a probe: identity, loading, features and buses, and with `includeResults` the
    sample-rate, block-size and re-prepare results and the notes. With `translate` every key and fixed word
    goes through tr; without it the rows stay English whatever the interface language (the log and the
    automation report use them so). Message thread (tr reads the language table). */
std::vector<InfoRow> buildInfoRows(const PluginProbe& probe, bool includeResults, bool translate);
