#pragma once
#include "automation/ComparisonRecord.h"

#include <functional>

/** The options of a comparison with an earlier run, read the same way by an automation run (`--auto`) and a
    batch (`--auto-all`): `--baseline PATH`, one option per tolerance, `--fail-on-regressions`. */
struct ComparisonOptions
{
    std::optional<juce::File> baseline; // "--baseline": a report.json or summary.json, or the folder of one
    Tolerances tolerances;
    bool failOnRegressions = false;

    /** Not empty when a value cannot be used; the run then ends with exit code 2 before it starts. */
    juce::String problem;
};

/** One tolerance option and the field it sets. */
struct ToleranceOption
{
    const char* name;
    double Tolerances::*tolerance;
};

/** Every tolerance option, in the order --help lists them. */
const std::vector<ToleranceOption>& toleranceOptions();

/** Reads the options from `value(name)`, which gives an option's value or nothing when it is not given. A
    tolerance must be a number of at least 0. */
ComparisonOptions
parseComparisonOptions(const std::function<std::optional<juce::String>(const char* name)>& value,
                       bool failOnRegressions, const juce::File& workingFolder);

/** The same from a whole command line (the value follows its option). */
ComparisonOptions parseComparisonOptions(const juce::StringArray& arguments, const juce::File& workingFolder);
