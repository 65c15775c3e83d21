/*
 * Builds a JUnit-style XML report from batch records: junitXmlText makes one testsuite per record
 * and asks caseOf for one testcase per check, while count tallies the checks of one result kind.
 * Each suite carries its own totals and a properties block with the record's file, index, verdict
 * and exit code, and the root element sums the same totals across every record.
 */
#include "automation/JunitXml.h"

namespace
{
// Negative durations are clamped to zero and every time is written with three decimals, so -1
// gives "0.000" and 1.23456 gives "1.235".
juce::String seconds(double value)
{
    return juce::String(juce::jmax(0.0, value), 3);
}

std::unique_ptr<juce::XmlElement> caseOf(const BatchRecord& record, const CheckOutcome& check)
{
    auto testcase = std::make_unique<juce::XmlElement>("testcase");
    testcase->setAttribute("name", check.name);
    testcase->setAttribute("classname", record.name);
    testcase->setAttribute("time", seconds(check.seconds));

    // The array is indexed by the result's numeric value, so its order must match
    // CheckOutcome::Result; a null slot leaves the testcase without a child element, which JUnit
    // reads as passed.
    const char* tags[] = {nullptr, "failure", "skipped", "error"};
    if (const auto* tag = tags[check.result])
    {
        auto* child = testcase->createNewChildElement(tag);
        child->setAttribute("message", check.message);
        // A skipped element gets only the message; failure and error elements also get a type and
        // repeat the message as body text, with errors typed by the record's verdict.
        if (check.result != CheckOutcome::skipped)
        {
            child->setAttribute("type", check.result == CheckOutcome::failed ? "fault" : record.verdict);
            child->addTextElement(check.message);
        }
    }
    if (check.output.isNotEmpty())
        testcase->createNewChildElement("system-out")->addTextElement(check.output);
    return testcase;
}

int count(const BatchRecord& record, CheckOutcome::Result result)
{
    int n = 0;
    for (const auto& check : record.checks)
        n += check.result == result ? 1 : 0;
    return n;
}
} // namespace

juce::String junitXmlText(const std::vector<BatchRecord>& records)
{
    juce::XmlElement root("testsuites");
    root.setAttribute("name", "Korvane");
    int tests = 0, failures = 0, errors = 0, skipped = 0;
    double time = 0.0;

    for (const auto& record : records)
    {
        auto* suite = root.createNewChildElement("testsuite");
        suite->setAttribute("name", record.name);
        suite->setAttribute("tests", (int)record.checks.size());
        suite->setAttribute("failures", count(record, CheckOutcome::failed));
        suite->setAttribute("errors", count(record, CheckOutcome::error));
        suite->setAttribute("skipped", count(record, CheckOutcome::skipped));
        suite->setAttribute("time", seconds(record.runSeconds));

        auto* properties = suite->createNewChildElement("properties");
        const std::pair<const char*, juce::String> values[] = {{"file", record.file},
                                                               {"index", juce::String(record.index)},
                                                               {"verdict", record.verdict},
                                                               {"exitCode", juce::String(record.exitCode)}};
        for (const auto& [name, value] : values)
        {
            auto* property = properties->createNewChildElement("property");
            property->setAttribute("name", name);
            property->setAttribute("value", value);
        }

        // release hands ownership of each testcase to the suite element.
        for (const auto& check : record.checks)
            suite->addChildElement(caseOf(record, check).release());

        // The root's totals are built from the same counts as each suite's attributes, so the two
        // levels agree.
        tests += (int)record.checks.size();
        failures += count(record, CheckOutcome::failed);
        errors += count(record, CheckOutcome::error);
        skipped += count(record, CheckOutcome::skipped);
        time += record.runSeconds;
    }

    root.setAttribute("tests", tests);
    root.setAttribute("failures", failures);
    root.setAttribute("errors", errors);
    root.setAttribute("skipped", skipped);
    root.setAttribute("time", seconds(time));
    return root.toString();
}
