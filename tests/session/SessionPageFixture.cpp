/*
 * Builds a session page for tests and reads the fixtures' lifecycle record. fixture() and
 * descriptionOfPath() make plug-in descriptions, and open() builds a page on one of them.
 * waitForInstance() then pumps the message loop until that page leaves the loading state. The
 * instance queries all read the host's created and destroyed events, so they see the scan's
 * instances as well as the page's.
 */
#include "SessionPageFixture.h"

#include "log/SessionLog.h"
#include "support/MessageLoop.h"

#include "FixtureLog.h"

juce::PluginDescription SessionPageFixture::fixture(const juce::String& name)
{
    // Only the first description the host reports for that name is used.
    return host.describe(name).front();
}

juce::PluginDescription SessionPageFixture::descriptionOfPath(const juce::String& name,
                                                              const juce::File& path)
{
    juce::PluginDescription description;
    description.name = name;
    description.descriptiveName = name;
    description.pluginFormatName = "VST3";
    // Only the name, format and path are set, and nothing checks the path. The failure tests use
    // this to feed in files that are not plug-ins, or do not exist.
    description.fileOrIdentifier = path.getFullPathName();
    return description;
}

void SessionPageFixture::open(const juce::PluginDescription& description)
{
    // The new page is built before the assignment destroys any previous one, so calling open() a
    // second time replaces the page.
    page = std::make_unique<SessionComponent>(description, devices, host.formats());
    page->setSize(1280, 880);
}

bool SessionPageFixture::waitForInstance()
{
    return pumpUntil([this] { return page->getState() != ExaminationState::loading; });
}

juce::File SessionPageFixture::logFile()
{
    return SessionLog::get().currentFile();
}

int SessionPageFixture::liveInstances() const
{
    // The result is the number of created events minus the number of destroyed events, so 3
    // created and 1 destroyed gives 2. A scan instance that has been both created and destroyed
    // cancels out.
    return (int)host.events(FixtureLog::created).size() - (int)host.events(FixtureLog::destroyed).size();
}

int SessionPageFixture::lastCreatedInstance() const
{
    const auto created = host.events(FixtureLog::created);
    // The result is 0 before anything is created. Tests compare it with an earlier value to spot a
    // new creation.
    return created.empty() ? 0 : created.back().instance;
}

bool SessionPageFixture::wasDestroyed(int instance) const
{
    for (const auto& event : host.events(FixtureLog::destroyed))
        if (event.instance == instance)
            return true;

    return false;
}

juce::Button* findBackButton(juce::Component& page)
{
    // Only direct children are searched, and only a TextButton whose text is exactly "< Back"
    // matches.
    for (auto* child : page.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child);
            button != nullptr && button->getButtonText() == "< Back")
            return button;

    return nullptr;
}

void saveSnapshot(juce::Component& component, const juce::String& name)
{
    const juce::File folder(KORVANE_ARTEFACT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // The old file is deleted first because juce::FileOutputStream writes at the end of an
    // existing file, which would leave the old image in front.
    file.deleteFile();

    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(component.createComponentSnapshot(component.getLocalBounds()),
                                              stream);
}
