#include "automation/SummaryJson.h"

#include "analysis/JsonObject.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
const char* const resultNames[] = {"passed", "failed", "skipped", "error"};

juce::StringArray stringsOf(const juce::var& value)
{
    juce::StringArray texts;
    if (const auto* array = value.getArray())
        for (const auto& item : *array)
            texts.add(item.toString());
    return texts;
}

// Unknown figures (negative) are written as null; three decimals are enough for every figure here.
juce::var summaryFigure(double value)
{
    return value < 0.0 ? juce::var() : juce::var(std::round(value * 1000.0) / 1000.0);
}

double figureOf(const juce::var& value)
{
    return value.isVoid() ? -1.0 : (double)value;
}

juce::var checkToJson(const CheckOutcome& c)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("name", c.name);
    object->setProperty("result", resultNames[c.result]);
    object->setProperty("message", c.message);
    object->setProperty("seconds", summaryFigure(c.seconds));
    object->setProperty("output", c.output);
    return object;
}

CheckOutcome checkFromJson(const juce::var& v)
{
    CheckOutcome c;
    c.name = v["name"].toString();
    for (int r = 0; r < 4; ++r)
        if (v["result"].toString() == resultNames[r])
            c.result = (CheckOutcome::Result)r;
    c.message = v["message"].toString();
    c.seconds = juce::jmax(0.0, figureOf(v["seconds"]));
    c.output = v["output"].toString();
    return c;
}

juce::var recordToJson(const BatchRecord& r)
{
    juce::Array<juce::var> checks;
    for (const auto& check : r.checks)
        checks.add(checkToJson(check));

    auto* latency = new juce::DynamicObject();
    latency->setProperty("reportedSamples",
                         r.reportedLatencySamples < 0 ? juce::var() : juce::var(r.reportedLatencySamples));
    latency->setProperty("measuredSamples",
                         r.measuredLatencySamples < 0 ? juce::var() : juce::var(r.measuredLatencySamples));
    auto* cpu = new juce::DynamicObject();
    cpu->setProperty("avgPercent", summaryFigure(r.cpuAvgPercent));
    cpu->setProperty("maxPercent", summaryFigure(r.cpuMaxPercent));

    auto* object = new juce::DynamicObject();
    object->setProperty("file", r.file);
    object->setProperty("index", r.index);
    object->setProperty("name", r.name);
    object->setProperty("folder", r.folder);
    object->setProperty("exitCode", r.exitCode);
    object->setProperty("verdict", r.verdict);
    object->setProperty("faults", jsonStrings(r.faults));
    object->setProperty("failedChecks", jsonStrings(r.failedChecks));
    object->setProperty("loadMs", summaryFigure(r.loadMs));
    object->setProperty("analysisSeconds", summaryFigure(r.analysisSeconds));
    object->setProperty("runSeconds", summaryFigure(r.runSeconds));
    object->setProperty("latency", latency);
    object->setProperty("cpu", cpu);
    object->setProperty("reports", jsonStrings(r.reports));
    object->setProperty("screenshots", jsonStrings(r.screenshots));
    object->setProperty("checks", checks);
    return object;
}

BatchRecord recordFromJson(const juce::var& v)
{
    BatchRecord r;
    r.file = v["file"].toString();
    r.index = v["index"];
    r.name = v["name"].toString();
    r.folder = v["folder"].toString();
    r.exitCode = v["exitCode"];
    r.verdict = v["verdict"].toString();
    r.faults = stringsOf(v["faults"]);
    r.failedChecks = stringsOf(v["failedChecks"]);
    r.loadMs = figureOf(v["loadMs"]);
    r.analysisSeconds = figureOf(v["analysisSeconds"]);
    r.runSeconds = juce::jmax(0.0, figureOf(v["runSeconds"]));
    r.reportedLatencySamples = (int)figureOf(v["latency"]["reportedSamples"]);
    r.measuredLatencySamples = (int)figureOf(v["latency"]["measuredSamples"]);
    r.cpuAvgPercent = figureOf(v["cpu"]["avgPercent"]);
    r.cpuMaxPercent = figureOf(v["cpu"]["maxPercent"]);
    r.reports = stringsOf(v["reports"]);
    r.screenshots = stringsOf(v["screenshots"]);
    if (const auto* checks = v["checks"].getArray())
        for (const auto& check : *checks)
            r.checks.push_back(checkFromJson(check));
    return r;
}
} // namespace

int batchExitCode(const std::vector<BatchRecord>& records)
{
    int code = 0;
    for (const auto& r : records)
        code = juce::jmax(code, r.exitCode);
    return code;
}

juce::String summaryJsonText(const std::vector<BatchRecord>& records, const juce::String& shard)
{
    std::map<juce::String, int> counts;
    juce::Array<juce::var> plugins;
    for (const auto& r : records)
    {
        ++counts[r.verdict];
        plugins.add(recordToJson(r));
    }

    auto* countObject = new juce::DynamicObject();
    for (const auto& [verdict, count] : counts)
        countObject->setProperty(verdict, count);

    auto* root = new juce::DynamicObject();
    root->setProperty("korvaneVersion", JUCE_APPLICATION_VERSION_STRING);
    root->setProperty("shard", shard);
    root->setProperty("exitCode", batchExitCode(records));
    root->setProperty("total", (int)records.size());
    root->setProperty("counts", countObject);
    root->setProperty("plugins", plugins);
    return juce::JSON::toString(juce::var(root), false, 6) + "\n";
}

bool recordsFromSummaryJson(const juce::String& text, std::vector<BatchRecord>& records)
{
    const auto json = juce::JSON::parse(text);
    const auto* plugins = json["plugins"].getArray();
    if (plugins == nullptr)
        return false;

    for (const auto& plugin : *plugins)
        records.push_back(recordFromJson(plugin));
    return true;
}

void sortRecords(std::vector<BatchRecord>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const BatchRecord& a, const BatchRecord& b)
                     { return a.file != b.file ? a.file < b.file : a.index < b.index; });
}
