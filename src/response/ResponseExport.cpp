/*
 * Turns a ResponseResult into exported text. reportJson gives a JSON object, summaryLine gives one
 * line of text, and csvFiles gives named CSV tables. All three print figures through csvFigure, so
 * CSV and JSON carry the same 6 significant digits. Levels at or below notMeasured become empty
 * cells or JSON null. A failed channel or part is left blank or skipped. Frequency curves in JSON
 * are cut down to about twelfth-octave spacing by twelfthOctavePoints, while the CSV files keep
 * every point. An instrument result exports only the note spectrum to JSON, though its dynamics
 * can still reach the CSV files.
 */
#include "response/ResponseExport.h"

#include "analysis/JsonObject.h"
#include "analysis/PlainNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
// Matches the charts' silence threshold, above the −200 dB floor of LevelTracking.
constexpr double notMeasured = -199.0; // levels at or below this are silence or absence

// A figure as CSV and JSON write it: at most 6 significant digits.
juce::String csvFigure(double value)
{
    return printedNumber("%.6g", value);
}

juce::String level(double db)
{
    // An empty string, so silence and absence become empty CSV cells.
    return db > notMeasured ? csvFigure(db) : juce::String();
}

juce::var jsonFigure(double value)
{
    // Parses the printed text back, so the JSON number has the same digits as the CSV.
    return csvFigure(value).getDoubleValue();
}

juce::var jsonLevel(double db)
{
    // Null in JSON for silence and absence.
    return db > notMeasured ? jsonFigure(db) : juce::var();
}

// A CSV table: the first column and one column per output channel.
juce::String table(const juce::String& firstHeader, const juce::String& header, size_t rows, size_t channels,
                   const std::function<juce::String(size_t)>& first,
                   const std::function<juce::String(size_t channel, size_t row)>& cell)
{
    // Header example: firstHeader "frequency_hz", header "magnitude_db" and 2 channels give
    // "frequency_hz,magnitude_db_out1,magnitude_db_out2".
    juce::String text = firstHeader;

    for (size_t k = 0; k < channels; ++k)
        text << "," << header << "_out" << juce::String((int)k + 1);

    text << "\n";

    for (size_t row = 0; row < rows; ++row)
    {
        text << first(row);

        for (size_t k = 0; k < channels; ++k)
            text << "," << cell(k, row);

        text << "\n";
    }

    return text;
}

juce::var stepJson(const LevelTracking::StepTiming& timing)
{
    // A time in milliseconds only when the gain changed and settled; otherwise null.
    return timing.changes && timing.settled ? jsonFigure(timing.seconds * 1000.0) : juce::var();
}

juce::var linearJson(const LinearResponse& linear)
{
    // Indices of the frequencies kept in JSON; the curves below are sampled at the same indices so
    // they stay aligned.
    const auto points = ResponseExport::twelfthOctavePoints(linear.frequencies);
    return JsonObject()
        .set("failure", linear.failure)
        .set("sweepStartHz", jsonFigure(linear.sweepStartHz))
        .set("sweepEndHz", jsonFigure(linear.sweepEndHz))
        .set("frequenciesHz", jsonArrayOfCount(points.size(), [&](size_t i)
                                               { return jsonFigure(linear.frequencies[points[i]]); }))
        .set("channels",
             jsonArrayOfCount(linear.channels.size(),
                              [&](size_t k)
                              {
                                  const auto& channel = linear.channels[k];
                                  const auto& curve = channel.analysis.curve;
                                  const bool measured = channel.failure.isEmpty();
                                  const auto values = [&](const std::vector<double>& v)
                                  {
                                      // A failed channel exports an empty array instead of values.
                                      return measured ? jsonArrayOfCount(points.size(), [&](size_t i)
                                                                         { return jsonFigure(v[points[i]]); })
                                                      : juce::var(juce::Array<juce::var>());
                                  };
                                  return JsonObject()
                                      .set("output", (int)k + 1)
                                      .set("failure", channel.failure)
                                      .set("latencySamples", channel.analysis.latencySamples)
                                      .set("latencyAsReported", channel.analysis.latencyAsReported)
                                      .set("magnitudeDb", values(curve.magnitudeDb))
                                      .set("phaseDegrees", values(curve.phaseDegrees))
                                      .set("groupDelaySamples", values(curve.groupDelaySamples));
                              }));
}

juce::var harmonicsJson(const HarmonicResponse& harmonics)
{
    const auto& levels = harmonics.levelsDb;
    // Index of the −6 dBFS reading, or levels.size() when no level matches exactly.
    const auto bars =
        (size_t)(std::find(levels.begin(), levels.end(), HarmonicResponse::barsLevelDb) - levels.begin());

    return JsonObject()
        .set("failure", harmonics.failure)
        .set("frequencyHz", 1000)
        .set("levelsDbfs", jsonArrayOfCount(levels.size(), [&](size_t i) { return jsonFigure(levels[i]); }))
        .set("channels",
             jsonArrayOfCount(
                 harmonics.channels.size(),
                 [&](size_t k)
                 {
                     const auto& readings = harmonics.channels[k];
                     // Applies one field reader to every reading, writing null where a reading is
                     // not measurable.
                     const auto each = [&](auto read)
                     {
                         return jsonArrayOfCount(
                             readings.size(), [&](size_t i)
                             { return readings[i].measurable ? read(readings[i]) : juce::var(); });
                     };
                     return JsonObject()
                         .set("output", (int)k + 1)
                         .set("thdPercent",
                              each([](const HarmonicReading& r) { return jsonFigure(r.thdPercent); }))
                         .set("thdDb", each([](const HarmonicReading& r) { return jsonLevel(r.thdDb); }))
                         .set("thdNoisePercent",
                              each([](const HarmonicReading& r) { return jsonFigure(r.thdNoisePercent); }))
                         .set("thdNoiseDb",
                              each([](const HarmonicReading& r) { return jsonLevel(r.thdNoiseDb); }))
                         .set("harmonicsAtMinus6Dbfs",
                              bars < readings.size()
                                  ? jsonArrayOfCount((size_t)HarmonicReading::harmonics, [&](size_t h)
                                                     { return jsonLevel(readings[bars].levelsDb[h]); })
                                  : juce::var());
                 }));
}

juce::var dynamicsJson(const DynamicsResponse& dynamics)
{
    return JsonObject()
        .set("failure", dynamics.failure)
        .set("inputDbfs", jsonArrayOfCount(dynamics.inputDb.size(),
                                           [&](size_t i) { return jsonFigure(dynamics.inputDb[i]); }))
        .set("channels",
             jsonArrayOfCount(
                 dynamics.channels.size(),
                 [&](size_t k)
                 {
                     const auto& channel = dynamics.channels[k];
                     return JsonObject()
                         .set("output", (int)k + 1)
                         .set("outputDbfs", jsonArrayOfCount(channel.outputDb.size(), [&](size_t i)
                                                             { return jsonLevel(channel.outputDb[i]); }))
                         .set("settled", jsonArrayOfCount(channel.settled.size(), [&](size_t i)
                                                          { return juce::var((bool)channel.settled[i]); }))
                         .set("attackMs", stepJson(channel.attack))
                         .set("releaseMs", stepJson(channel.release));
                 }));
}

juce::var spectrumJson(const NoteSpectrum& spectrum)
{
    const auto points = ResponseExport::twelfthOctavePoints(spectrum.frequencies);
    return JsonObject()
        .set("failure", spectrum.failure)
        .set("frequenciesHz", jsonArrayOfCount(points.size(), [&](size_t i)
                                               { return jsonFigure(spectrum.frequencies[points[i]]); }))
        .set("channels",
             jsonArrayOfCount(spectrum.channelsDb.size(),
                              [&](size_t k)
                              {
                                  return JsonObject()
                                      .set("output", (int)k + 1)
                                      .set("levelsDbfs",
                                           jsonArrayOfCount(
                                               points.size(), [&](size_t i)
                                               { return jsonLevel(spectrum.channelsDb[k][points[i]]); }));
                              }));
}
} // namespace

namespace ResponseExport
{
std::vector<size_t> twelfthOctavePoints(const std::vector<double>& frequencies)
{
    // 48·log2(f / 1000) counts 48ths of an octave from 1 kHz, and a multiple of 4 is a
    // twelfth-octave mark. Frequencies of 1000 and about 1059.5 Hz (+1/12 octave) are kept; 1029
    // Hz rounds to 2 and is dropped. Every frequency within 1/96 octave of a mark is kept, so a
    // dense grid yields several indices per mark.
    std::vector<size_t> points;

    for (size_t i = 0; i < frequencies.size(); ++i)
        if (std::lround(48.0 * std::log2(frequencies[i] / 1000.0)) % 4 == 0)
            points.push_back(i);

    return points;
}

juce::var reportJson(const ResponseResult& result)
{
    // The fields shared by both kinds of result.
    JsonObject section;
    section.set("sampleRate", result.sampleRate)
        .set("instrument", result.instrument)
        .set("measureSeconds", jsonFigure(result.workSeconds));

    // An instrument result exports only its note spectrum.
    if (result.instrument)
        return section.set("noteSpectrum", spectrumJson(result.spectrum));

    return section.set("frequencyResponse", linearJson(result.linear))
        .set("harmonicDistortion", harmonicsJson(result.harmonics))
        .set("dynamics", dynamicsJson(result.dynamics));
}

juce::String summaryLine(const ResponseResult& result)
{
    // The work time is printed with two decimals; the sample rate goes through csvFigure.
    juce::String line = "measured at " + csvFigure(result.sampleRate) + " Hz in " +
                        juce::String(result.workSeconds, 2) + " s";

    if (result.instrument)
        return line + "; note spectrum: " +
               (result.spectrum.failure.isEmpty() ? "measured" : result.spectrum.failure);

    const auto& linear = result.linear;
    line << "; frequency response: ";

    // Only output 1 is summarised. A part failure or missing channel prints the part's failure
    // text, which may be empty.
    if (linear.failure.isNotEmpty() || linear.channels.empty())
        line << linear.failure;
    else if (linear.channels[0].failure.isNotEmpty())
        line << "out 1 " << linear.channels[0].failure;
    else
        line << "latency " << linear.channels[0].analysis.latencySamples << " samples ("
             << (linear.channels[0].analysis.latencyAsReported ? "as reported" : "measured") << ")";

    const auto& harmonics = result.harmonics;
    const auto bars = (size_t)(std::find(harmonics.levelsDb.begin(), harmonics.levelsDb.end(),
                                         HarmonicResponse::barsLevelDb) -
                               harmonics.levelsDb.begin());
    line << "; THD at -6 dBFS: ";

    // Also guards against a missing −6 dBFS reading, since bars then equals the number of levels.
    if (harmonics.failure.isNotEmpty() || harmonics.channels.empty() || bars >= harmonics.channels[0].size())
        line << harmonics.failure;
    else
        line << csvFigure(harmonics.channels[0][bars].thdPercent) << " %";

    const auto& dynamics = result.dynamics;
    line << "; dynamics: ";

    // The failure text ends the line.
    if (dynamics.failure.isNotEmpty() || dynamics.channels.empty())
        return line + dynamics.failure;

    // Mirrors the charts' wording choice in plain, untranslated text.
    const auto timing = [](const LevelTracking::StepTiming& step) -> juce::String
    {
        if (!step.changes)
            return "none";

        return step.settled ? csvFigure(step.seconds * 1000.0) + " ms" : juce::String("not settled");
    };

    return line + "attack " + timing(dynamics.channels[0].attack) + ", release " +
           timing(dynamics.channels[0].release);
}

std::vector<CsvFile> csvFiles(const ResponseResult& result)
{
    std::vector<CsvFile> files;
    const auto& linear = result.linear;

    // The frequency-response tables are written only when the part as a whole measured.
    if (linear.failure.isEmpty() && !linear.channels.empty())
    {
        // One table per curve; member picks the curve inside each channel's ResponseCurve, and a
        // failed channel gets empty cells.
        const auto curveFile = [&](const char* name, const char* header, auto member)
        {
            files.push_back(
                {name, table(
                           "frequency_hz", header, linear.frequencies.size(), linear.channels.size(),
                           [&](size_t row) { return csvFigure(linear.frequencies[row]); },
                           [&](size_t k, size_t row)
                           {
                               const auto& channel = linear.channels[k];
                               return channel.failure.isEmpty()
                                          ? csvFigure((channel.analysis.curve.*member)[row])
                                          : juce::String();
                           })});
        };
        curveFile("response-magnitude.csv", "magnitude_db", &ResponseCurve::magnitudeDb);
        curveFile("response-phase.csv", "phase_degrees", &ResponseCurve::phaseDegrees);
        curveFile("response-group-delay.csv", "group_delay_samples", &ResponseCurve::groupDelaySamples);
    }

    const auto& harmonics = result.harmonics;

    if (harmonics.failure.isEmpty() && !harmonics.channels.empty())
    {
        const auto& levels = harmonics.levelsDb;
        // Four columns per channel: THD and THD+N, each in percent and in dB.
        juce::String text = "input_dbfs";

        for (size_t k = 0; k < harmonics.channels.size(); ++k)
        {
            const auto out = "_out" + juce::String((int)k + 1);
            text << ",thd_percent" << out << ",thd_db" << out << ",thdn_percent" << out << ",thdn_db" << out;
        }

        text << "\n";

        for (size_t i = 0; i < levels.size(); ++i)
        {
            text << csvFigure(levels[i]);

            for (const auto& readings : harmonics.channels)
            {
                // Each channel's readings are read at the same index as levelsDb.
                const auto& r = readings[i];
                text << "," << (r.measurable ? csvFigure(r.thdPercent) : juce::String()) << ","
                     << level(r.thdDb) << ","
                     << (r.measurable ? csvFigure(r.thdNoisePercent) : juce::String()) << ","
                     << level(r.thdNoiseDb);
            }

            text << "\n";
        }

        files.push_back({"response-thd.csv", text});

        const auto bars =
            (size_t)(std::find(levels.begin(), levels.end(), HarmonicResponse::barsLevelDb) - levels.begin());

        // The harmonics table is written only when a reading at exactly −6 dBFS exists.
        if (bars < levels.size())
            files.push_back(
                {"response-harmonics.csv",
                 table(
                     "harmonic", "level_dbfs", HarmonicReading::harmonics, harmonics.channels.size(),
                     [](size_t row) { return juce::String((int)row + 1); },
                     [&](size_t k, size_t row)
                     { return level(harmonics.channels[k][bars].levelsDb[row]); })});
    }

    const auto& dynamics = result.dynamics;

    if (dynamics.failure.isEmpty() && !dynamics.channels.empty())
    {
        files.push_back({"response-static-curve.csv",
                         table(
                             "input_dbfs", "output_dbfs", dynamics.inputDb.size(), dynamics.channels.size(),
                             [&](size_t row) { return csvFigure(dynamics.inputDb[row]); },
                             [&](size_t k, size_t row)
                             {
                                 const auto& values = dynamics.channels[k].outputDb;
                                 // A channel with fewer points than there are input levels gets
                                 // empty cells in its missing rows.
                                 return row < values.size() ? level(values[row]) : juce::String();
                             })});
        // The row count comes from output 1's step series; other channels are blanked or cut to
        // that length.
        const auto steps = dynamics.channels[0].stepDb.size();
        files.push_back({"response-step.csv",
                         table(
                             "time_s", "level_dbfs", steps, dynamics.channels.size(),
                             [&](size_t row) { return csvFigure((double)row * dynamics.stepPointSeconds); },
                             [&](size_t k, size_t row)
                             {
                                 const auto& values = dynamics.channels[k].stepDb;
                                 return row < values.size() ? level(values[row]) : juce::String();
                             })});
    }

    const auto& spectrum = result.spectrum;

    // The note spectrum is exported only for instrument results.
    if (result.instrument && spectrum.failure.isEmpty() && !spectrum.channelsDb.empty())
        files.push_back(
            {"response-note-spectrum.csv",
             table(
                 "frequency_hz", "level_dbfs", spectrum.frequencies.size(), spectrum.channelsDb.size(),
                 [&](size_t row) { return csvFigure(spectrum.frequencies[row]); },
                 [&](size_t k, size_t row) { return level(spectrum.channelsDb[k][row]); })});

    return files;
}
} // namespace ResponseExport
