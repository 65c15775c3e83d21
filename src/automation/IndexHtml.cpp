/*
 * Builds one self-contained HTML page for a batch: a line of verdict counts and the exit code,
 * then a table with one row per record, and a small script that sorts the table when a heading is
 * clicked. Colours come from Palette as CSS hex colours. Every value from a record is escaped
 * before it goes into the page. A comparison column and a closing baseline note appear only when
 * `comparison` is given, and the heading and every row agree on that.
 */
#include "automation/IndexHtml.h"

#include "automation/ReportComparison.h"
#include "automation/SummaryJson.h"
#include "look/Palette.h"

#include <map>

namespace
{
juce::String css(juce::uint32 argb)
{
    // The alpha byte is dropped and the rest padded to six hex digits: 0xff00ff80 gives "#00ff80".
    return "#" + juce::String::toHexString((int)(argb & 0xffffff)).paddedLeft('0', 6);
}

juce::String escaped(const juce::String& text)
{
    // "&" is replaced first, so the entities added after it are not escaped again. Quotes are
    // escaped so the text can sit inside a double-quoted attribute.
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
}

// Each part of a relative path escaped on its own, so the slashes stay.
juce::String href(const juce::String& relativePath)
{
    juce::StringArray parts;
    parts.addTokens(relativePath, "/", {});
    for (auto& part : parts)
        part = juce::URL::addEscapeChars(part, false);
    return escaped(parts.joinIntoString("/"));
}

juce::String link(const juce::String& relativePath)
{
    // The link text is only the last part of the path: "Comp/report.json" shows as "report.json".
    return "<a href=\"" + href(relativePath) + "\">" +
           escaped(relativePath.fromLastOccurrenceOf("/", false, false)) + "</a>";
}

juce::String htmlFigure(double value, int decimals)
{
    // Negative figures mean unknown (the records use -1) and show as an empty cell.
    return value < 0.0 ? juce::String() : juce::String(value, decimals);
}

// A cell whose sort key is the number itself, so "12" sorts after "9"; unknown figures sort first.
juce::String numberCell(double value, int decimals)
{
    // Example: 12.34 with one decimal shows "12.3" but sorts by 12.34; an unknown figure shows
    // nothing and sorts as -1.
    return "<td class=\"n\" data-sort=\"" + juce::String(value < 0.0 ? -1.0 : value) + "\">" +
           htmlFigure(value, decimals) + "</td>";
}

juce::String latencyText(const BatchRecord& r)
{
    if (r.reportedLatencySamples < 0)
        return {};
    // Reported 64 with nothing measured gives "64 / n/a"; an unknown reported latency leaves the
    // cell empty.
    return juce::String(r.reportedLatencySamples) + " / " +
           (r.measuredLatencySamples < 0 ? juce::String("n/a") : juce::String(r.measuredLatencySamples));
}

// The run against its baseline: the quantities that moved (the first named), fixed ones, or "same".
juce::String comparisonCell(const BatchRecord& r)
{
    if (!r.comparison.has_value())
        return "<td></td>";
    const auto& c = *r.comparison;
    juce::StringArray parts;
    // A "plug-in" quantity found only in this run marks the whole run as new, and its other
    // quantities are not shown.
    for (const auto& q : c.quantities)
        if (q.result == ComparedResult::onlyInThisRun && q.name == "plug-in")
            return "<td data-sort=\"-1\" style=\"color:" + css(Palette::orange) + "\">new</td>";
    // Only the first regressed quantity is named, after the total: 3 regressions and 1 fixed give
    // "3 moved: <line>; 1 fixed".
    if (c.regressions > 0)
        for (const auto& q : c.quantities)
            if (q.isRegression())
            {
                parts.add(juce::String(c.regressions) + " moved: " + quantityLine(q));
                break;
            }
    if (c.fixed > 0)
        parts.add(juce::String(c.fixed) + " fixed");
    // Green whenever nothing regressed, including the plain "same".
    const auto colour = c.regressions > 0 ? Palette::red : Palette::green;
    return "<td class=\"faults\" data-sort=\"" + juce::String(c.regressions) +
           "\" style=\"color:" + css(colour) + "\">" +
           escaped(parts.isEmpty() ? juce::String("same") : parts.joinIntoString("; ")) + "</td>";
}

juce::String rowOf(const BatchRecord& r, int position, bool compared)
{
    juce::StringArray links;
    for (const auto& path : r.reports)
        links.add(link(path));
    juce::StringArray pictures;
    for (const auto& path : r.screenshots)
        pictures.add(link(path));

    juce::String row;
    // The file cell shows the file name, with " #N" only for classes after the first, and the full
    // path as its tooltip. Faults are escaped before their line breaks become <br>, so those tags
    // survive. The latency cell sorts by the reported samples.
    row << "<tr>" << numberCell(position, 0) << "<td>" << escaped(r.name) << "</td>"
        << "<td title=\"" << escaped(r.file) << "\">" << escaped(juce::File(r.file).getFileName())
        << (r.index > 0 ? " #" + juce::String(r.index) : juce::String()) << "</td>"
        << "<td class=\"verdict\" style=\"color:" << verdictColour(r.verdict) << "\">" << escaped(r.verdict)
        << "</td>" << numberCell(r.exitCode, 0) << "<td class=\"faults\">"
        << escaped(r.faults.joinIntoString("\n")).replace("\n", "<br>") << "</td>" << numberCell(r.loadMs, 1)
        << numberCell(r.analysisSeconds, 2) << numberCell(r.runSeconds, 1) << "<td data-sort=\""
        << r.reportedLatencySamples << "\">" << latencyText(r) << "</td>" << numberCell(r.cpuAvgPercent, 3)
        << numberCell(r.cpuMaxPercent, 3) << "<td>" << links.joinIntoString(" ") << "</td><td>"
        << pictures.joinIntoString(" ") << "</td>" << (compared ? comparisonCell(r) : juce::String())
        << "</tr>\n";
    return row;
}

// Clicking a heading sorts its column up, and clicking it again sorts it down. A cell sorts by its
// numeric data-sort value when it has one, and otherwise by its text in lower case. Appending the
// rows in their new order moves them in place.
const char* const sortScript = R"(
document.querySelectorAll('th').forEach(function (th, column) {
  th.addEventListener('click', function () {
    var body = document.querySelector('tbody');
    var rows = Array.prototype.slice.call(body.rows);
    var up = th.getAttribute('data-order') !== 'up';
    document.querySelectorAll('th').forEach(function (other) { other.removeAttribute('data-order'); });
    th.setAttribute('data-order', up ? 'up' : 'down');
    function key(row) {
      var cell = row.cells[column];
      var value = cell.getAttribute('data-sort');
      return value !== null && value !== '' && !isNaN(value) ? Number(value) : cell.textContent.toLowerCase();
    }
    rows.sort(function (a, b) {
      var x = key(a), y = key(b);
      return (x < y ? -1 : x > y ? 1 : 0) * (up ? 1 : -1);
    });
    rows.forEach(function (row) { body.appendChild(row); });
  });
});
// "index.html#sort=6" opens sorted by the seventh column, "#sort=6-" the other way round.
var wanted = /^#sort=(\d+)(-?)$/.exec(location.hash);
var heading = wanted ? document.querySelectorAll('th')[Number(wanted[1])] : null;
if (heading) {
  heading.click();
  if (wanted[2]) heading.click();
}
)";
} // namespace

juce::String verdictColour(const juce::String& verdict)
{
    // Only "passed" is green; the three verdicts below are orange, and any other verdict,
    // including an unknown one, is red.
    if (verdict == "passed")
        return css(Palette::green);
    if (verdict == "could not open" || verdict == "timed out" || verdict == "no report")
        return css(Palette::orange);
    return css(Palette::red);
}

juce::String indexHtmlText(const std::vector<BatchRecord>& records,
                           const std::optional<BaselineSummary>& comparison)
{
    // A std::map, so the counts in the page appear in alphabetical order of verdict, unlike the
    // first-met order of verdictCounts.
    std::map<juce::String, int> counts;
    for (const auto& r : records)
        ++counts[r.verdict];
    juce::StringArray countTexts;
    for (const auto& [verdict, count] : counts)
        countTexts.add("<span style=\"color:" + verdictColour(verdict) + "\">" + juce::String(count) + " " +
                       escaped(verdict) + "</span>");

    juce::String page;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>Korvane: " << (int)records.size() << " plug-ins</title>\n<style>\n"
         << "body{background:" << css(Palette::background) << ";color:" << css(Palette::text)
         << ";font-family:sans-serif;font-size:14px;margin:16px}\n"
         << "h1{color:" << css(Palette::heading) << ";font-size:20px;font-weight:normal}\n"
         << "table{border-collapse:collapse;background:" << css(Palette::panel) << "}\n"
         << "th,td{border:1px solid " << css(Palette::outline) << ";padding:4px 8px;vertical-align:top}\n"
         << "th{color:" << css(Palette::label) << ";cursor:pointer;text-align:left;white-space:nowrap}\n"
         << "th[data-order=up]::after{content:' \\25B2'}th[data-order=down]::after{content:' \\25BC'}\n"
         << "td.n{text-align:right;white-space:nowrap}td.verdict{font-weight:bold;white-space:nowrap}\n"
         << "td.faults{font-size:12px;max-width:40em}a{color:" << css(Palette::blue) << "}\n"
         << "</style>\n</head>\n<body>\n<h1>Korvane: " << (int)records.size() << " plug-ins</h1>\n<p>"
         << countTexts.joinIntoString(", ") << "; exit code " << batchExitCode(records) << "</p>\n"
         << "<table>\n<thead><tr><th>#</th><th>Plug-in</th><th>File</th><th>Verdict</th><th>Exit</th>"
         << "<th>Faults</th><th>Load ms</th><th>Analysis s</th><th>Run s</th>"
         << "<th>Latency reported / measured</th><th>CPU avg %</th><th>CPU max %</th><th>Reports</th>"
         << "<th>Screenshots</th>" << (comparison.has_value() ? "<th>Against the baseline</th>" : "")
         << "</tr></thead>\n<tbody>\n";

    // Positions count from 1 in the records' given order; sorting in the browser moves rows but
    // keeps their numbers.
    for (size_t i = 0; i < records.size(); ++i)
        page << rowOf(records[i], (int)i + 1, comparison.has_value());

    page << "</tbody>\n</table>\n";
    // The baseline note lists the runs found only in the baseline, or "none" when that list is
    // empty.
    if (comparison.has_value())
        page << "<p>Compared with " << escaped(comparison->baseline) << "; only in the baseline: "
             << escaped(comparison->onlyInBaseline.isEmpty()
                            ? juce::String("none")
                            : comparison->onlyInBaseline.joinIntoString(", "))
             << "</p>\n";
    page << "<script>" << sortScript << "</script>\n</body>\n</html>\n";
    return page;
}
