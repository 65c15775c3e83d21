/*
 * Tests the plug-in list page: the first visit scans the standard VST3 folders while rows and
 * status update, and the result is cached; later visits show the cache, and Rescan keeps unchanged
 * entries. Each test gets its own home, with the system temporary folder moved inside it, so the
 * cache, the VST3 folder and the scanner's crash record stay isolated. Further tests cover files
 * that cannot be scanned, blacklisting a plug-in that crashed a separate scan process, stopping a
 * scan by double-click or Back without caching it, unreadable caches, and screenshots in both
 * languages.
 */
#include "FixtureUnicodeTexts.h"
#include "look/LanguageTable.h"
#include "platform/PluginModuleFile.h"
#include "selection/ListPanel.h"
#include "selection/PluginListCache.h"
#include "selection/PluginListRow.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Readable failure messages.
namespace juce
{
// Declared in namespace juce so that GoogleTest finds it by argument lookup and prints strings
// quoted.
void PrintTo(const String& text, std::ostream* stream)
{
    *stream << '"' << text << '"';
}
} // namespace juce

using testing::ElementsAre;
using testing::HasSubstr;

namespace
{
// Long enough for a scan of every standard folder on a loaded machine; reaching it is a hang, not slowness.
constexpr int hangMs = 180000;

std::vector<juce::String> namesOf(const std::vector<juce::PluginDescription>& rows)
{
    std::vector<juce::String> names;

    for (const auto& row : rows)
        names.push_back(row.name);

    return names;
}

// The pointer refers into rows, so it is valid only as long as that vector is.
const juce::PluginDescription* findByName(const std::vector<juce::PluginDescription>& rows,
                                          const juce::String& name)
{
    for (const auto& row : rows)
        if (row.name == name)
            return &row;

    return nullptr;
}

juce::Button* findButton(juce::Component& page, const juce::String& text)
{
    // Searches only the page's direct children, matching the button's current text; returns
    // nullptr when none matches.
    for (auto* child : page.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

juce::ListBox* findListBox(juce::Component& page)
{
    for (auto* child : page.getChildren())
        if (auto* listBox = dynamic_cast<juce::ListBox*>(child))
            return listBox;

    return nullptr;
}

std::unique_ptr<juce::KnownPluginList> readCache()
{
    // A fresh list each time, so the result reflects only what is in the cache file on disk.
    auto list = std::make_unique<juce::KnownPluginList>();
    PluginListCache::read(*list, PluginListCache::file());
    return list;
}

juce::PluginDescription describePlugin(const juce::String& name, const juce::String& format, int id)
{
    juce::PluginDescription description;
    description.name = name;
    description.pluginFormatName = format;
    // A path that does not exist: these entries are only ever read back from the cache, never
    // scanned.
    description.fileOrIdentifier = "/nowhere/" + name + ".vst3";
    description.uniqueId = description.deprecatedUid = id;
    return description;
}

/** Puts the system's temporary folder, and with it the scanner's crash record, inside the test's home: TMPDIR
    is Linux's variable, TMP and TEMP are Windows'. */
class TemporaryFolderInside
{
public:
    explicit TemporaryFolderInside(const juce::File& home)
    {
        // Every variable points at one tmp folder in the home, so whichever one the platform
        // reads, the crash record ends up there.
        const auto folder = home.getChildFile("tmp");
        folder.createDirectory();
        for (const char* name : {"TMPDIR", "TMP", "TEMP"})
            environment.set(name, folder.getFullPathName());
    }

private:
    ScopedEnvironment environment;
};
} // namespace

class ListPanelTest : public testing::Test
{
protected:
    // The format manager takes ownership of the VST3 format it is given.
    ListPanelTest() { formats.addFormat(new juce::VST3PluginFormat()); }

    juce::File vst3Folder() const { return home.vst3Folder(); }
    juce::File crashRecord() const { return home.folder().getChildFile("tmp/Korvane_scan.dmp"); }

    /** Copies a fixture bundle (or non-plug-in) into the test's own VST3 folder and returns the copy. */
    juce::File addFixture(const juce::String& name,
                          const juce::String& fixtureFolder = KORVANE_FIXTURE_DIR) const
    {
        const auto source = juce::File(fixtureFolder).getChildFile(name);
        const auto target = vst3Folder().getChildFile(name);
        vst3Folder().createDirectory();
        // A bundle is a folder and is copied as one; a non-plug-in may be a plain file.
        const auto copied = source.isDirectory() ? source.copyDirectoryTo(target) : source.copyFileTo(target);
        EXPECT_TRUE(copied) << source.getFullPathName();
        // The target is returned even if the copy failed; the EXPECT above records that failure.
        return target;
    }

    /** A dozen plug-ins in the test's own VST3 folder: a scan of them lasts several turns of the page's
        progress timer, so rows show while it goes on, even where the system's folders hold nothing (Linux
        adds the plug-ins of /usr/lib/vst3 to a scan of the standard folders). */
    void addFixturesForALongScan() const
    {
        for (const char* name :
             {"FixtureGain.vst3", "FixtureSynth.vst3", "FixtureDelay.vst3", "FixtureCompressor.vst3",
              "FixtureLowPass.vst3", "FixtureWaveshaper.vst3", "FixtureStereoOnly.vst3",
              "FixtureSidechain.vst3", "FixtureMonoToStereo.vst3", "FixtureSurroundEcho.vst3",
              "FixtureSilent.vst3", "FixtureTwins.vst3"})
            addFixture(name);
    }

    /** A page that scans only the test's own VST3 folder, which keeps a scan short. */
    std::unique_ptr<ListPanel> makeOwnFolderPage()
    {
        // Unlike ListPanel(formats), which scans the standard folders, this page is given a search
        // path of the test's VST3 folder alone.
        return std::make_unique<ListPanel>(formats, juce::FileSearchPath(vst3Folder().getFullPathName()));
    }

    static void finishScan(ListPanel& page)
    {
        ASSERT_TRUE(pumpUntil([&] { return !page.isScanning(); }, hangMs)) << "the scan did not end";
    }

    TemporaryHome home;
    // Must follow home, whose folder it uses when it is built.
    TemporaryFolderInside temporaryFolder{home.folder()};
    juce::AudioPluginFormatManager formats;
};

TEST_F(ListPanelTest, FirstVisitScansTheStandardFoldersAndCachesTheListForTheSecondVisit)
{
    addFixturesForALongScan();
    ListPanel page(formats);

    // With no cache yet, building the page starts the scan at once.
    ASSERT_TRUE(page.isScanning());
    EXPECT_THAT(page.getStatusText().toStdString(), testing::StartsWith("Searching the VST3 folders ... "));
    EXPECT_THAT(page.getStatusText().toStdString(), HasSubstr(vst3Folder().getFullPathName().toStdString()));

    bool rowsWhileScanning = false, fileNamedWhileScanning = false, rescanDisabledWhileScanning = true;
    auto* rescan = findButton(page, "Rescan");
    ASSERT_NE(rescan, nullptr);

    // Each loop turn samples the page while the scan runs, so rows, the file name in the status
    // line and the disabled Rescan must hold on turns during the scan, not only at its end.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            if (page.isScanning())
            {
                rowsWhileScanning |= !page.getRows().empty();
                fileNamedWhileScanning |=
                    page.getStatusText().matchesWildcard("Searching ...  *.vst3   (* scanned)", false);
                rescanDisabledWhileScanning &= !rescan->isEnabled();
            }
            return !page.isScanning();
        },
        hangMs));

    EXPECT_TRUE(rowsWhileScanning);
    EXPECT_TRUE(fileNamedWhileScanning);
    EXPECT_TRUE(rescanDisabledWhileScanning);
    EXPECT_TRUE(rescan->isEnabled());

    const auto rows = namesOf(page.getRows());
    EXPECT_NE(findByName(page.getRows(), "Fixture Gain"), nullptr);
    EXPECT_NE(findByName(page.getRows(), "Fixture Synth"), nullptr);
    EXPECT_EQ(page.getStatusText(), juce::String(rows.size()) + " VST3 plug-ins.");
    // The cache written at the end holds as many types as the page shows.
    EXPECT_EQ(readCache()->getNumTypes(), (int)rows.size());

    ListPanel secondVisit(formats);
    // The second page finds the cache and shows it without scanning.
    EXPECT_FALSE(secondVisit.isScanning());
    EXPECT_EQ(namesOf(secondVisit.getRows()), rows);
    EXPECT_EQ(secondVisit.getStatusText(),
              juce::String(rows.size()) + " plug-ins (from the last scan). Press 'Rescan' to search again.");
}

TEST_F(ListPanelTest, RescanKeepsUnchangedEntriesAndAddsNewOnes)
{
    addFixture("FixtureGain.vst3");
    auto page = makeOwnFolderPage();
    finishScan(*page);
    ASSERT_THAT(namesOf(page->getRows()), ElementsAre("Fixture Gain"));
    // Kept to show that a rescan leaves the unchanged bundle's entry as it was.
    const auto gainScannedAt = page->getRows().front().lastInfoUpdateTime;

    addFixture("FixtureSynth.vst3");
    findButton(*page, "Rescan")->triggerClick();
    // The click may start the scan later, so waiting for it to begin stops finishScan from
    // returning before it has run.
    ASSERT_TRUE(pumpUntil([&] { return page->isScanning(); }, hangMs));
    finishScan(*page);

    EXPECT_THAT(namesOf(page->getRows()), ElementsAre("Fixture Gain", "Fixture Synth"));
    EXPECT_EQ(findByName(page->getRows(), "Fixture Gain")->lastInfoUpdateTime, gainScannedAt)
        << "the unchanged Gain bundle was scanned again";
    EXPECT_EQ(page->getStatusText(), "2 VST3 plug-ins.");
    EXPECT_EQ(readCache()->getNumTypes(), 2);

    // Only the instrument's category says so.
    EXPECT_TRUE(
        PluginListRow::of(*findByName(page->getRows(), "Fixture Synth")).category.endsWith(" (instrument)"));
    EXPECT_FALSE(
        PluginListRow::of(*findByName(page->getRows(), "Fixture Gain")).category.contains("instrument"));
}

TEST_F(ListPanelTest, ShowsTheVst3EntriesOfTheCacheSortedByNameIgnoringCase)
{
    juce::KnownPluginList cached;
    cached.addType(describePlugin("beta", "VST3", 1));
    cached.addType(describePlugin("Gamma", "AudioUnit", 2));
    cached.addType(describePlugin("Alpha", "VST3", 3));
    // Written in the order beta, Gamma, Alpha; the page must drop the AudioUnit entry and sort the
    // rest by name without regard to case.
    ASSERT_EQ(PluginListCache::write(cached, PluginListCache::file()), "");

    auto page = makeOwnFolderPage();

    // A readable cache means the page shows it without scanning.
    EXPECT_FALSE(page->isScanning());
    EXPECT_THAT(namesOf(page->getRows()), ElementsAre("Alpha", "beta"));
    EXPECT_EQ(page->getStatusText(), "2 plug-ins (from the last scan). Press 'Rescan' to search again.");
}

TEST_F(ListPanelTest, FilesThatCannotBeScannedAreNamedInTheStatusNotListed)
{
    struct Case
    {
        const char* file;
        const char* listedAs; // nullptr: could not be scanned
    };

    // The Broken fixture describes its class to a scanner and refuses only to be created for use, so the list
    // shows it and the session page reports the failure. The Unicode fixture describes its class only in
    // Unicode. A bundle without a module is named on Linux; on Windows JUCE looks for the module file inside
    // a bundle, so such a bundle holds nothing to scan there.
    const Case cases[] = {{"FixtureGain.vst3", "Fixture Gain"},
                          {"FixtureBroken.vst3", "Fixture Broken"},
                          {"FixtureUnicode.vst3", FixtureUnicodeTexts::name},
                          {"Empty.vst3", nullptr},
                          {"NotAPlugin.vst3", nullptr}};
    std::vector<juce::String> listed;
    juce::StringArray unscannable;

    for (const auto& c : cases)
    {
        const auto copy = addFixture(c.file);

        if (c.listedAs != nullptr)
            listed.push_back(juce::String::fromUTF8(c.listedAs));
        else if (formats.getFormat(0)->fileMightContainThisPluginType(copy.getFullPathName()))
            unscannable.add(copy.getFullPathName());
    }

    auto page = makeOwnFolderPage();
    finishScan(*page);

    EXPECT_THAT(namesOf(page->getRows()), testing::UnorderedElementsAreArray(listed));

    const auto status = page->getStatusText();
    // The status gives the count of listed plug-ins, then the count of failures, followed by every
    // failed path.
    EXPECT_TRUE(status.startsWith(juce::String(listed.size()) + " VST3 plug-ins.   " +
                                  juce::String(unscannable.size()) + " file(s) could not be scanned: "))
        << status;

    for (const auto& path : unscannable)
        EXPECT_TRUE(status.contains(path)) << status;
}

TEST_F(ListPanelTest, PluginThatCrashesAScanIsBlacklistedByTheNextOne)
{
    addFixture("FixtureGain.vst3");
    // The scan names a plug-in by its module, which on Windows is the file inside the bundle.
    const auto crasher = pluginModulePath(addFixture("FixtureCrasher.vst3", KORVANE_CRASH_FIXTURE_DIR));

    // The first scan runs in a separate process, so the crash ends that process and not the test.
    juce::ChildProcess firstRun;
    ASSERT_TRUE(firstRun.start(juce::StringArray{KORVANE_SCAN_RUNNER_PATH, vst3Folder().getFullPathName()}));
    const auto output = firstRun.readAllProcessOutput();
    EXPECT_FALSE(output.contains("finished")) << "the first scan survived the crasher: " << output;
    // The crash record names the module being scanned when the process died, and no cache was
    // written.
    EXPECT_EQ(crashRecord().loadFileAsString().trim(), crasher);
    EXPECT_FALSE(PluginListCache::file().exists());

    auto page = makeOwnFolderPage();
    // This scan reads the crash record, skips the crasher and records it in the cache's blacklist.
    finishScan(*page);
    EXPECT_THAT(namesOf(page->getRows()), ElementsAre("Fixture Gain"));
    EXPECT_EQ(page->getStatusText(), "1 VST3 plug-ins.");
    EXPECT_TRUE(readCache()->getBlacklistedFiles().contains(crasher));

    // The blacklist now comes from the cache: scanning the crasher again would end this test's process.
    page = makeOwnFolderPage();
    ASSERT_FALSE(page->isScanning());
    // The cached list means no automatic scan, so the rescan is started by hand and must use the
    // blacklist from the cache.
    page->startScan();
    finishScan(*page);
    EXPECT_EQ(page->getStatusText(), "1 VST3 plug-ins.");
    EXPECT_TRUE(readCache()->getBlacklistedFiles().contains(crasher));
}

TEST_F(ListPanelTest, DoubleClickDuringAScanStopsItAndOpensThatRow)
{
    addFixturesForALongScan();
    ListPanel page(formats);
    page.setSize(1280, 880);
    std::vector<juce::String> opened;
    page.onOpen = [&](const juce::PluginDescription& description) { opened.push_back(description.name); };

    // Waits until either the first row shows or the scan ends; only the first case leaves anything
    // to interrupt.
    ASSERT_TRUE(pumpUntil([&] { return !page.isScanning() || !page.getRows().empty(); }, hangMs));
    ASSERT_TRUE(page.isScanning()) << "the scan ended before the first row showed; nothing to interrupt";
    const auto firstRow = page.getRows().front().name;

    auto* listBox = findListBox(page);
    auto* row = listBox->getComponentAt(listBox->getRowPosition(0, true).getCentre());
    ASSERT_NE(row, nullptr);
    const auto now = juce::Time::getCurrentTime();
    // A synthetic double-click (click count 2) at the centre of row 0, delivered straight to that
    // row's component.
    row->mouseDoubleClick(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                           juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                           row, row, now, {}, now, 2, false));

    EXPECT_THAT(opened, ElementsAre(firstRow));
    EXPECT_FALSE(page.isScanning());
    // A scan that was stopped early leaves no cache, so the next visit scans again.
    EXPECT_FALSE(PluginListCache::file().exists()) << "a scan that was stopped early was cached";
}

TEST_F(ListPanelTest, BackDuringAScanStopsItWithoutCaching)
{
    addFixture("FixtureGain.vst3");
    auto page = makeOwnFolderPage();
    int backs = 0;
    page->onBack = [&] { ++backs; };
    ASSERT_TRUE(page->isScanning());

    findButton(*page, "< Back")->triggerClick();
    // Back may complete on a later loop turn, so the loop is pumped until the callback runs; it
    // must run exactly once.
    ASSERT_TRUE(pumpUntil([&] { return backs > 0; }, hangMs));

    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(page->isScanning());
    EXPECT_FALSE(PluginListCache::file().exists());
}

TEST_F(ListPanelTest, WithoutTheVst3FormatNothingIsScanned)
{
    juce::AudioPluginFormatManager noFormats;
    ListPanel page(noFormats, juce::FileSearchPath(vst3Folder().getFullPathName()));

    EXPECT_FALSE(page.isScanning());
    // With no VST3 format the page neither scans nor reads a cache; it only says why.
    EXPECT_EQ(page.getStatusText(), "The VST3 format is not available.");
}

//==============================================================================
struct UnreadableCache
{
    const char* label;
    std::function<juce::String()> content;
};

// In the global namespace, beside UnreadableCache, so that argument lookup finds it.
void PrintTo(const UnreadableCache& cache, std::ostream* stream)
{
    *stream << cache.label;
}

class ListPanelUnreadableCacheTest : public ListPanelTest, public testing::WithParamInterface<UnreadableCache>
{
};

TEST_P(ListPanelUnreadableCacheTest, StartsAnEmptyListAndScansAfresh)
{
    // The cache's folder may not exist yet in a fresh home, and replaceWithText needs it.
    PluginListCache::file().getParentDirectory().createDirectory();
    ASSERT_TRUE(PluginListCache::file().replaceWithText(GetParam().content()));
    addFixture("FixtureGain.vst3");

    auto page = makeOwnFolderPage();
    // An unreadable cache counts as none: the list starts empty and a scan begins at once.
    EXPECT_TRUE(page->isScanning());
    EXPECT_TRUE(page->getRows().empty());

    finishScan(*page);
    EXPECT_THAT(namesOf(page->getRows()), ElementsAre("Fixture Gain"));
    // The scan then replaces the unreadable file with a readable cache of one entry.
    EXPECT_EQ(readCache()->getNumTypes(), 1);
}

juce::String truncatedCache()
{
    juce::KnownPluginList list;

    for (int i = 1; i <= 3; ++i)
        list.addType(describePlugin("Plug-in " + juce::String(i), "VST3", i));

    const auto xml = list.createXml()->toString();
    // Half of a three-entry list's XML, cut off partway through the document.
    return xml.substring(0, xml.length() / 2);
}

// Four kinds of bad content, each test named after its label.
INSTANTIATE_TEST_SUITE_P(
    ListPanel, ListPanelUnreadableCacheTest,
    testing::Values(UnreadableCache{"Garbage", [] { return juce::String("\x01\x7f{[<<garbage>>]}\n\xff"); }},
                    UnreadableCache{"Truncated", truncatedCache},
                    UnreadableCache{"Empty", [] { return juce::String(); }},
                    UnreadableCache{"OtherXml",
                                    [] { return juce::String("<?xml version=\"1.0\"?><SETTINGS/>"); }}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

//==============================================================================
class ListPanelScreenshotTest : public ListPanelTest, public testing::WithParamInterface<bool>
{
protected:
    void save(juce::Component& page, const juce::String& stage) const
    {
        // One image per stage and language, named list-<stage>-ja.png or list-<stage>-en.png in
        // the artefact folder.
        const auto file = juce::File(KORVANE_ARTEFACT_DIR)
                              .getChildFile("list-" + stage + (GetParam() ? "-ja" : "-en") + ".png");
        file.getParentDirectory().createDirectory();
        // Removed first, so a run whose write fails cannot leave an older image in its place.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk()) << file.getFullPathName();
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(
            page.createComponentSnapshot(page.getLocalBounds()), stream));
    }
};

TEST_P(ListPanelScreenshotTest, DuringAndAfterAScan)
{
    // The parameter chooses the Japanese interface, set before the page is built so that it
    // appears in both images.
    japaneseUi = GetParam();
    addFixture("FixtureGain.vst3");
    addFixture("FixtureSynth.vst3");
    addFixture("NotAPlugin.vst3");
    ListPanel page(formats);
    page.setSize(1280, 880);

    // The first image is taken once three rows show, or at the end if the scan finishes sooner.
    ASSERT_TRUE(pumpUntil([&] { return !page.isScanning() || page.getRows().size() >= 3; }, hangMs));
    save(page, "scanning");
    finishScan(page);
    // Row 1 is selected so the second image shows a selection.
    findListBox(page)->selectRow(1);
    save(page, "scanned");
}

INSTANTIATE_TEST_SUITE_P(ListPanel, ListPanelScreenshotTest, testing::Bool(),
                         [](const auto& paramInfo) { return paramInfo.param ? "Japanese" : "English"; });
