#include "platform/ChildProgram.h"
#include "support/AppProcess.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

// The Debian package as a user gets it: built from this build by CPack, checked by lintian and
// desktop-file-validate, unpacked into a root of its own and run from there with that root read-only, the
// way /usr is for a user.
namespace
{
struct Finished
{
    int exitCode = -1;   // -1: did not start, was killed by a signal or timed out
    juce::String output; // standard output and standard error together
};

Finished run(const juce::StringArray& command, int timeoutMs = 300000)
{
    juce::StringArray shell{"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh"};
    shell.addArray(command);
    ChildProgram child(shell, 1);
    Finished finished;
    const auto ending = child.waitForEnd(timeoutMs, finished.output);
    if (ending && !ending->bySignal)
        finished.exitCode = ending->code;
    return finished;
}

// Every file and folder below `root`, with its size, so that a run that wrote anything there shows.
juce::StringArray treeOf(const juce::File& root)
{
    juce::StringArray entries;
    for (const auto& entry :
         juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
        entries.add(entry.getFile().getRelativePathFrom(root) + " " + juce::String(entry.getFileSize()));
    entries.sort(false);
    return entries;
}

juce::String fieldOf(const juce::File& deb, const char* field)
{
    return run({"dpkg-deb", "--field", deb.getFullPathName(), field}).output.trim();
}

const juce::String version = JUCE_APPLICATION_VERSION_STRING;

TEST(InstalledPackage, BuildsCleanlyAndRunsFromAReadOnlyRoot)
{
    TemporaryHome home;
    const auto packages = home.folder().getChildFile("packages");
    const auto root = home.folder().getChildFile("root");
    const auto artefacts = juce::File(KORVANE_ARTEFACT_DIR);

    // Built from this build's install rules, as scripts/package builds it.
    const auto built = run({"cpack", "--config", juce::String(KORVANE_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                            packages.getFullPathName()});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    const auto deb = packages.getChildFile("korvane_" + version + "_amd64.deb");
    ASSERT_TRUE(deb.existsAsFile()) << built.output;

    EXPECT_EQ(fieldOf(deb, "Package"), "korvane");
    EXPECT_EQ(fieldOf(deb, "Version"), version);
    // Depends: the linked libraries as dpkg-shlibdeps found them, and the X libraries JUCE opens itself.
    const auto depends = fieldOf(deb, "Depends");
    for (const auto* package :
         {"libc6", "libstdc++6", "libasound2", "libfreetype6", "libpng16-16", "libx11-6"})
        EXPECT_TRUE(depends.contains(package)) << package << " missing in: " << depends;

    const auto lintian = run({"lintian", "--info", "--display-level", ">=pedantic", deb.getFullPathName()});
    artefacts.getChildFile("lintian.txt").replaceWithText(lintian.output);
    EXPECT_FALSE(lintian.output.contains("E: ")) << lintian.output;

    ASSERT_EQ(run({"dpkg-deb", "-x", deb.getFullPathName(), root.getFullPathName()}).exitCode, 0);
    const auto program = root.getChildFile("usr/bin/korvane");
    for (const auto* path :
         {"usr/bin/korvane", "usr/share/korvane/Language/ja.csv", "usr/share/applications/korvane.desktop",
          "usr/share/icons/hicolor/512x512/apps/korvane.png", "usr/share/man/man1/korvane.1.gz",
          "usr/share/doc/korvane/copyright"})
        EXPECT_TRUE(root.getChildFile(path).existsAsFile()) << path;

    const auto desktop = run({"desktop-file-validate",
                              root.getChildFile("usr/share/applications/korvane.desktop").getFullPathName()});
    EXPECT_EQ(desktop.exitCode, 0);
    EXPECT_EQ(desktop.output, "");

    // The manual page as man shows it: every option the help lists, and the exit codes.
    const auto manual = run({"man", "--warnings", "-E", "UTF-8", "-l",
                             root.getChildFile("usr/share/man/man1/korvane.1.gz").getFullPathName()});
    EXPECT_EQ(manual.exitCode, 0);
    for (const auto* text : {"--auto PLUGIN", "--fail-on-faults", "--hang-limit S", "EXIT STATUS", "FILES"})
        EXPECT_TRUE(manual.output.contains(text)) << text << "\n" << manual.output;

    // A marked text in the installed language file shows where the Japanese interface took its texts from.
    const auto installedCsv = root.getChildFile("usr/share/korvane/Language/ja.csv");
    const juce::String marker = juce::String::fromUTF8("オフライン (パッケージの印)");
    ASSERT_TRUE(installedCsv.appendText("\"Offline (no sound device)\",\"" + marker + "\"\r\n", false, false,
                                        "\r\n"));
    ASSERT_EQ(run({"chmod", "-R", "a-w", root.getFullPathName()}).exitCode, 0);
    const auto before = treeOf(root);

    const auto help = run({program.getFullPathName(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: korvane ")) << help.output;
    EXPECT_TRUE(help.output.contains("--fail-on-faults")) << help.output;

    const auto shownVersion = run({program.getFullPathName(), "--version"});
    EXPECT_EQ(shownVersion.exitCode, 0);
    EXPECT_EQ(shownVersion.output, "Korvane " + version + "\n");

    // An automation run of the Gain fixture, in Japanese, with no JACK server of that name anywhere.
    const auto dataHome = home.folder().getChildFile("data");
    ScopedEnvironment environment("XDG_DATA_HOME", dataHome.getFullPathName());
    environment.set("JACK_DEFAULT_SERVER", "korvane-none-" + juce::String(getpid()));
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    const auto out = home.folder().getChildFile("out");
    const auto errors = home.folder().getChildFile("stderr.txt");
    int exitCode = -1;
    {
        AppProcess app({"--auto", juce::String(KORVANE_FIXTURE_DIR) + "/FixtureGain.vst3", "--lang", "ja",
                        "--seconds", "1", "--out", out.getFullPathName()},
                       errors, program);
        exitCode = app.waitForExitCode(240000);
    }
    const auto errorText = errors.loadFileAsString();
    EXPECT_EQ(exitCode, 0) << errorText;
    EXPECT_EQ(
        juce::JSON::parse(out.getChildFile("report.json").loadFileAsString())["korvaneVersion"].toString(),
        version);

    // JACK's library says nothing about the missing server; the program's own lines stay.
    EXPECT_FALSE(errorText.contains("Cannot connect to server")) << errorText;
    EXPECT_FALSE(errorText.contains("jack server is not running")) << errorText;

    // The log is in the user's data folder and shows the marked Japanese text of the offline driver.
    const auto logs =
        dataHome.getChildFile("Korvane/Log").findChildFiles(juce::File::findFiles, false, "*.txt");
    ASSERT_EQ(logs.size(), 1) << errorText;
    EXPECT_TRUE(logs[0].loadFileAsString().contains("driver=" + marker)) << logs[0].loadFileAsString();

    // The installed language file was complete, so the user got no copy; the root is as unpacked.
    EXPECT_FALSE(dataHome.getChildFile("Korvane/Language/ja.csv").exists());
    EXPECT_EQ(treeOf(root), before);

    run({"chmod", "-R", "u+w", root.getFullPathName()});
}
} // namespace
