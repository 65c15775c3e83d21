#pragma once
#include "automation/BatchOptions.h"

#include <juce_core/juce_core.h>

/** The batch commands, run from main() without a window:
    - `--auto-all PATH... [--out DIR] [--jobs N] [--shard K/N] [--seconds S] [--driver NAME] [--hang-limit S]
      [--no-screenshots] [--fail-on-faults]`: examines every plug-in class found, each in a supervised
      automation run of `program`, and writes summary.json, junit.xml and index.html into DIR as runs end;
    - `--merge-reports DIR... --out DIR`: merges the summaries of earlier batches (the shards of a
      collection).
    The command line has passed the option table's checks. Progress goes to standard output, problems to
    standard error. Returns the exit code: 2 for a value or an input that cannot be used (before any run),
    else 0 when every run passed, or the highest exit code of the runs. */
int runBatchCommand(const BatchCommandLine& commandLine, const juce::File& program);
