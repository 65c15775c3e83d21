/*
 * Reads the comparison options from a lookup function, so a single-run command line and a batch
 * parse them the same way. `toleranceOptions` pairs each option name with a pointer to its
 * Tolerances field, and one loop reads and checks them all.
 */
#include "automation/ComparisonOptions.h"

#include <cmath>
#include <cstdlib>

const std::vector<ToleranceOption>& toleranceOptions()
{
    // Built once on first call and shared by every caller.
    static const std::vector<ToleranceOption> options{
        {"--tolerance-db", &Tolerances::magnitudeDb},
        {"--tolerance-phase", &Tolerances::phaseDegrees},
        {"--tolerance-thd-db", &Tolerances::thdDb},
        {"--tolerance-static-db", &Tolerances::staticDb},
        {"--tolerance-percent", &Tolerances::timePercent},
        {"--tolerance-cpu-percent", &Tolerances::cpuPercent},
        {"--tolerance-latency", &Tolerances::latencySamples},
    };
    return options;
}

ComparisonOptions
parseComparisonOptions(const std::function<std::optional<juce::String>(const char* name)>& value,
                       bool failOnRegressions, const juce::File& workingFolder)
{
    ComparisonOptions options;
    options.failOnRegressions = failOnRegressions;
    // The baseline path is resolved against `workingFolder`.
    if (const auto baseline = value("--baseline"))
        options.baseline = workingFolder.getChildFile(*baseline);

    for (const auto& option : toleranceOptions())
    {
        const auto text = value(option.name);
        if (!text.has_value())
            continue;
        // Example: "  0.5 " is trimmed and read as 0.5. Text left after the number ("1.5dB"), an
        // empty value, infinity, NaN and negatives are all refused.
        const auto utf8 = text->trim().toStdString();
        char* end = nullptr;
        const double number = std::strtod(utf8.c_str(), &end);
        if (utf8.empty() || end == nullptr || *end != '\0' || !std::isfinite(number) || number < 0.0)
        {
            options.problem =
                juce::String(option.name) + " needs a number of at least 0, not \"" + *text + "\"";
            // The first bad tolerance ends parsing; the options after it keep their defaults.
            return options;
        }
        // The pointer to a member picks which Tolerances field receives the number.
        options.tolerances.*option.tolerance = number;
    }

    // Checked last, so a bad tolerance value is the problem reported, not this one.
    if (options.failOnRegressions && !options.baseline.has_value())
        options.problem = "--fail-on-regressions needs --baseline";
    return options;
}

ComparisonOptions parseComparisonOptions(const juce::StringArray& arguments, const juce::File& workingFolder)
{
    return parseComparisonOptions(
        [&arguments](const char* name) -> std::optional<juce::String>
        {
            // The first occurrence of the option counts; an option given as the last argument,
            // with nothing after it, counts as not given.
            const auto index = arguments.indexOf(name);
            if (index < 0 || index + 1 >= arguments.size())
                return std::nullopt;
            return arguments[index + 1];
        },
        arguments.contains("--fail-on-regressions"), workingFolder);
}
