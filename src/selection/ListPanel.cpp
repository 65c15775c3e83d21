/*
 * Shows the VST3 entries of a KnownPluginList in a list box and refills that list by scanning
 * folders on a background thread. The thread publishes progress, the current file, a count and, at
 * its end, the failed files into fields guarded by scanLock. A 10 Hz timer on the message thread
 * copies them out and refreshes the rows. Once it sees the end, it stops itself, caches the list
 * and writes the summary. startScan stops any running scan first, and stopScan joins the thread
 * before the page can go.
 */
#include "selection/ListPanel.h"

#include "look/LanguageTable.h"
#include "look/Palette.h"
#include "platform/SystemFolders.h"
#include "selection/PluginListCache.h"
#include "selection/PluginListRow.h"

namespace
{
constexpr int scanStopTimeoutMs = 5000;
constexpr int progressTimerHz = 10;
constexpr int listRowHeight = 24;
constexpr int headingHeight = 14;
constexpr juce::uint32 selectedRowColour = 0x553a86d4;
constexpr juce::uint32 oddRowColour = 0x0cffffff;

// Every folder from standardVst3Folders, in their order, for the one-argument constructor.
juce::FileSearchPath standardFolders()
{
    juce::FileSearchPath path;

    for (const auto& folder : standardVst3Folders())
        path.add(folder);

    return path;
}

// The last format named VST3, or null when the manager holds none; startScan reports the null case
// instead of scanning.
juce::AudioPluginFormat* findVst3Format(juce::AudioPluginFormatManager& formatManager)
{
    juce::AudioPluginFormat* found = nullptr;

    for (int i = 0; i < formatManager.getNumFormats(); ++i)
        if (auto* format = formatManager.getFormat(i); format->getName() == "VST3")
            found = format;

    return found;
}

// One column of the list: where its heading sits in the strip above the list box and where its
// text sits in each row, with `text` picking the PluginListRow field to draw.
struct Column
{
    const char* heading;
    int headingX, headingWidth, rowX, rowWidth;
    juce::uint32 colour;
    juce::String PluginListRow::*text;
};

// The row's last column runs to the right edge.
constexpr int toRightEdge = -1;

// Headings start two pixels to the right of the row text; the Path column's width is worked out
// from the row's width when it is painted.
const Column columns[] = {
    {"Name", 12, 220, 10, 230, Palette::text, &PluginListRow::name},
    {"Manufacturer", 262, 180, 260, 190, Palette::label, &PluginListRow::manufacturer},
    {"Category", 462, 160, 460, 180, Palette::label, &PluginListRow::category},
    {"Version", 652, 80, 650, 90, Palette::label, &PluginListRow::version},
    {"Path", 752, 300, 750, toRightEdge, Palette::label, &PluginListRow::path},
};
} // namespace

//==============================================================================
/** Scans the folders into the page's list on the "Korvane scanner" thread, publishing its progress under the
    page's scan lock. */
class ListPanel::ScanThread : public juce::Thread
{
public:
    ScanThread(ListPanel& ownerPage, juce::AudioPluginFormat& vst3Format,
               const juce::FileSearchPath& searchPath)
        : juce::Thread("Korvane scanner"), owner(ownerPage), format(vst3Format), folders(searchPath)
    {
    }

    void run() override
    {
        const auto crashRecord = temporaryFolder().getChildFile("Korvane_scan.dmp");

        // The scanner writes each file's path into the crash record before touching the file and removes it
        // afterwards; when it is constructed it blacklists whatever a crashed run left there.
        juce::PluginDirectoryScanner scanner(owner.knownPlugins, format, folders, true, crashRecord, false);
        juce::String scannedName;
        int count = 0;

        // threadShouldExit is checked once per file, so a stop request waits for the file being
        // scanned; a plug-in that hangs is left to stopThread's timeout.
        while (!threadShouldExit())
        {
            // With true, files the list already knows are not scanned again.
            const auto more = scanner.scanNextFile(true, scannedName);

            {
                // Progress is published after every file, the last one included, so the timer can
                // show the final name and count.
                const juce::ScopedLock lock(owner.scanLock);
                owner.scanProgress = scanner.getProgress();
                owner.scanCurrentFile = scannedName;
                owner.scanCount = ++count;
            }

            if (!more)
                break;
        }

        // This is set also when the thread was asked to exit; stopScan stops the timer first, so
        // such an end is never collected.
        const juce::ScopedLock lock(owner.scanLock);
        owner.scanFinished = true;
        owner.scanFailedFiles = scanner.getFailedFiles();
    }

private:
    ListPanel& owner;
    juce::AudioPluginFormat& format;
    const juce::FileSearchPath folders;
};

//==============================================================================
ListPanel::ListPanel(juce::AudioPluginFormatManager& manager) : ListPanel(manager, standardFolders()) {}

ListPanel::ListPanel(juce::AudioPluginFormatManager& manager, const juce::FileSearchPath& foldersToScan)
    : formatManager(&manager), folders(foldersToScan)
{
    listBox.setModel(this);
    listBox.setRowHeight(listRowHeight);
    listBox.setColour(juce::ListBox::backgroundColourId, juce::Colour(Palette::background));
    listBox.setColour(juce::ListBox::outlineColourId, juce::Colour(Palette::outline));
    listBox.setOutlineThickness(1);

    backButton.setButtonText(tr("< Back"));
    backButton.onClick = [this]
    {
        stopScan();
        if (onBack)
            onBack();
    };
    openButton.setButtonText(tr("Open the selected plug-in"));
    openButton.onClick = [this] { openSelected(); };
    rescanButton.setButtonText(tr("Rescan"));
    rescanButton.onClick = [this] { startScan(); };

    statusLabel.setFont(uiFont(12.5f));
    statusLabel.setColour(juce::Label::textColourId, juce::Colour(Palette::label));

    progressBar.setPercentageDisplay(false);

    for (auto* child : std::initializer_list<juce::Component*>{&backButton, &openButton, &rescanButton,
                                                               &statusLabel, &progressBar, &listBox})
        addAndMakeVisible(child);

    PluginListCache::read(knownPlugins, PluginListCache::file());

    // When the cache gives no types, a scan starts at once; otherwise the cached rows are shown
    // and no scan runs until Rescan.
    if (knownPlugins.getNumTypes() > 0)
    {
        refreshVisible();
        // The count is of visible rows, the VST3 entries only, not of every cached type.
        statusLabel.setText(juce::String(visible.size()) + " " +
                                tr("plug-ins (from the last scan). Press 'Rescan' to search again."),
                            juce::dontSendNotification);
    }
    else
    {
        startScan();
    }
}

ListPanel::~ListPanel()
{
    // Joins the scan thread, which holds a reference to this page and writes its fields, before
    // any member is destroyed.
    stopScan();
}

//==============================================================================
void ListPanel::startScan()
{
    // Stopping first leaves at most one scan thread alive, so pressing Rescan again restarts
    // cleanly.
    stopScan();

    auto* format = findVst3Format(*formatManager);

    if (format == nullptr)
    {
        statusLabel.setText(tr("The VST3 format is not available."), juce::dontSendNotification);
        return;
    }

    scanning = true;
    progress = 0.0;
    rescanButton.setEnabled(false);
    statusLabel.setText(tr("Searching the VST3 folders ...") + " " + folders.toString(),
                        juce::dontSendNotification);

    {
        // A scan stopped early may have left its end behind; it must not be taken for this one's.
        const juce::ScopedLock lock(scanLock);
        scanFinished = false;
        scanProgress = 0.0f;
        scanCurrentFile.clear();
        scanCount = 0;
        scanFailedFiles.clear();
    }

    // The thread holds this page and the format by reference; both must outlive it, which stopScan
    // ensures by ending it first.
    scanThread = std::make_unique<ScanThread>(*this, *format, folders);
    scanThread->startThread();
    startTimerHz(progressTimerHz);
}

void ListPanel::stopScan()
{
    // The timer stops first, so no tick reads the fields while the thread ends, and an early end
    // is never collected or cached.
    stopTimer();

    if (scanThread != nullptr)
    {
        // A plug-in that hangs inside the scanner is killed by the framework after the timeout.
        scanThread->stopThread(scanStopTimeoutMs);
        scanThread.reset();
    }

    scanning = false;
}

void ListPanel::openSelected()
{
    const auto row = listBox.getSelectedRow();

    // Nothing happens without a valid selection or an onOpen handler; the scan is stopped only
    // when opening goes ahead.
    if (row < 0 || row >= (int)visible.size() || !onOpen)
        return;

    stopScan();
    // A copy: the callback may replace this page.
    const auto description = visible[(size_t)row];
    onOpen(description);
}

//==============================================================================
void ListPanel::timerCallback()
{
    // Everything is copied under the lock and used after it, so the scan thread waits only for the
    // copy, never for painting or the cache write.
    float copiedProgress;
    juce::String copiedFile;
    int copiedCount;
    bool finished;
    juce::StringArray failedFiles;

    {
        const juce::ScopedLock lock(scanLock);
        copiedProgress = scanProgress;
        copiedFile = scanCurrentFile;
        copiedCount = scanCount;
        finished = scanFinished;
        failedFiles = scanFailedFiles;
    }

    progress = copiedProgress;

    if (finished)
    {
        collectFinishedScan(failedFiles);
        return;
    }

    statusLabel.setText(tr("Searching ...") + "  " +
                            juce::File::createFileWithoutCheckingPath(copiedFile).getFileName() + "   (" +
                            juce::String(copiedCount) + " " + tr("scanned") + ")",
                        juce::dontSendNotification);
    // Refreshing on every tick shows plug-ins as the scanner adds them.
    refreshVisible();
}

void ListPanel::collectFinishedScan(const juce::StringArray& failedFiles)
{
    // Stopped before anything else so that no later tick collects the same end twice; the flag is
    // cleared for the same reason.
    stopTimer();
    {
        const juce::ScopedLock lock(scanLock);
        scanFinished = false;
    }
    scanning = false;
    rescanButton.setEnabled(true);
    // A progress of 1.0 fills the bar, whatever the last reported progress was.
    progress = 1.0;

    // Only a scan that reached its end gets here, so only a full list is cached.
    saveCache();
    refreshVisible();

    auto status = juce::String(visible.size()) + " " + tr("VST3 plug-ins.");

    if (!failedFiles.isEmpty())
        status << "   " << failedFiles.size() << " " << tr("file(s) could not be scanned:") << " "
               << failedFiles.joinIntoString(", ");

    statusLabel.setText(status, juce::dontSendNotification);
}

void ListPanel::saveCache()
{
    // Nowhere to report to: a list that could not be cached is simply scanned again next time.
    PluginListCache::write(knownPlugins, PluginListCache::file());
}

void ListPanel::refreshVisible()
{
    // Rebuilt from scratch each time, keeping only VST3 types; stable_sort leaves names that
    // differ only in case in the list's own order.
    visible.clear();

    for (const auto& type : knownPlugins.getTypes())
        if (type.pluginFormatName == "VST3")
            visible.push_back(type);

    std::stable_sort(visible.begin(), visible.end(),
                     [](const auto& a, const auto& b) { return a.name.compareIgnoreCase(b.name) < 0; });

    listBox.updateContent();
    listBox.repaint();
}

//==============================================================================
int ListPanel::getNumRows()
{
    return (int)visible.size();
}

void ListPanel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int)visible.size())
        return;

    // The selection colour wins over the odd-row shading; even rows keep the list box background.
    if (selected)
        g.fillAll(juce::Colour(selectedRowColour));
    else if (row % 2 == 1)
        g.fillAll(juce::Colour(oddRowColour));

    const auto texts = PluginListRow::of(visible[(size_t)row]);
    g.setFont(uiFont(12.5f));

    for (const auto& column : columns)
    {
        g.setColour(juce::Colour(column.colour));
        // At width 1200 the Path column gets 1200 − 750 = 450 pixels; the others keep fixed
        // widths, and drawText ends longer text with an ellipsis.
        const auto columnWidth = column.rowWidth == toRightEdge ? width - column.rowX : column.rowWidth;
        g.drawText(texts.*column.text, column.rowX, 0, columnWidth, height, juce::Justification::centredLeft,
                   true);
    }
}

void ListPanel::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    // A double-click selects the row first, so openSelected reads the clicked row rather than an
    // earlier selection.
    listBox.selectRow(row);
    openSelected();
}

//==============================================================================
void ListPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(Palette::background));

    g.setColour(juce::Colour(Palette::label));
    g.setFont(uiFont(11.0f));
    // Headings sit in the strip that resized leaves directly above the list box, offset by each
    // column's headingX from the box's left edge.
    const auto top = listBox.getY() - headingHeight;

    for (const auto& column : columns)
        g.drawText(tr(column.heading), listBox.getX() + column.headingX, top, column.headingWidth,
                   headingHeight, juce::Justification::centredLeft, true);
}

void ListPanel::resized()
{
    // Within a 14-pixel margin: buttons of 90, 200 and 90 pixels with 10-pixel gaps, the status
    // line, a progress bar 6 pixels tall after its 1-pixel insets, then the heading strip and the
    // list.
    auto area = getLocalBounds().reduced(14);

    auto buttonRow = area.removeFromTop(32);
    backButton.setBounds(buttonRow.removeFromLeft(90));
    buttonRow.removeFromLeft(10);
    openButton.setBounds(buttonRow.removeFromLeft(200));
    buttonRow.removeFromLeft(10);
    rescanButton.setBounds(buttonRow.removeFromLeft(90));

    area.removeFromTop(6);
    statusLabel.setBounds(area.removeFromTop(20));
    progressBar.setBounds(area.removeFromTop(8).reduced(0, 1));
    area.removeFromTop(6);
    // The column headings get a strip of their own, so that the progress bar never covers them.
    area.removeFromTop(headingHeight);
    listBox.setBounds(area);
}
