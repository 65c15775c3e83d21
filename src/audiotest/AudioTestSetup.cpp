/*
 * Turns the audio test's choices into calls on the shared device manager and the engine, and keeps
 * the values the tab shows. The engine either is the device manager's audio callback or renders in
 * its own offline mode; openDevice, goOffline and followDeviceManager each put it on one side and
 * record which in the `outputMode` setting, with the device state saved as XML under
 * `audioDevice`. restoreSavedDevice reads those settings back at start. The source, the remembered
 * level of each source kind, and the IN/OUT channel formats found by the plug-in analysis are kept
 * here and pushed to the engine, and most changes end in a DEVICE, SOURCE or FORMAT log line.
 */
#include "audiotest/AudioTestSetup.h"

#include "analysis/PlainNumber.h"
#include "analysis/PluginProbe.h"
#include "channels/FormatCatalogue.h"
#include "engine/KorvaneEngine.h"
#include "log/SessionLog.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "platform/SoundDeviceTypes.h"

#include <algorithm>

namespace
{
// Indexed by source kind (0 generator, 1 file, 2 device input, the order statusSummary's names
// use); levelKeys and levelDefaults must keep that same order.
const char* const levelKeys[] = {AppSettings::levelGenerator, AppSettings::levelFile,
                                 AppSettings::levelDeviceIn};
constexpr double levelDefaults[] = {AppSettings::defaultLevelGenerator, AppSettings::defaultLevelFile,
                                    AppSettings::defaultLevelDeviceIn};

// Linear search, used to check that a rate or block size is one the offline choosers list.
bool contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// True when any offered choice has exactly this channel set; applyFormats uses it to see whether
// the other side could take the changed format too.
bool offers(const std::vector<FormatChoice>& choices, const juce::AudioChannelSet& set)
{
    return std::any_of(choices.begin(), choices.end(),
                       [&set](const FormatChoice& c) { return c.set == set; });
}
} // namespace

// The index is the generator's signal number: statusSummary indexes it with source.signal, and the
// canvas chooser uses index + 1 as item id.
const juce::StringArray& signalNames()
{
    static const juce::StringArray names{"Sine",
                                         "Square",
                                         "Sawtooth",
                                         "Triangle",
                                         "White noise",
                                         "Pink noise",
                                         "Sweep (20 Hz - 20 kHz, 5 s)",
                                         "Impulse (1 per second)",
                                         "Silence"};
    return names;
}

const std::vector<int>& offlineRates()
{
    // Also the set restoreSavedDevice checks the engine's rate against before reusing that rate
    // offline.
    static const std::vector<int> rates{44100, 48000, 88200, 96000, 176400, 192000};
    return rates;
}

const std::vector<int>& offlineBlockSizes()
{
    // Also the set restoreSavedDevice checks the engine's block size against before reusing it
    // offline.
    static const std::vector<int> sizes{32, 64, 128, 256, 512, 1024, 2048};
    return sizes;
}

AudioTestSetup::AudioTestSetup(juce::AudioDeviceManager& deviceManagerToUse, KorvaneEngine& engineToUse)
    : deviceManager(deviceManagerToUse), engine(engineToUse)
{
    // Loads each source kind's remembered level from the user settings, falling back to that
    // kind's default.
    for (size_t kind = 0; kind < levels.size(); ++kind)
        levels[kind] =
            static_cast<float>(AppSettings::user().getDoubleValue(levelKeys[kind], levelDefaults[kind]));

    // Starts on device input, stopped, at that kind's level; restoreSavedDevice switches to the
    // generator when the engine has no device input.
    source.sourceKind = SourceParams::deviceInput;
    source.levelDb = levels[SourceParams::deviceInput];
    source.playing = false;
}

juce::StringArray AudioTestSetup::offeredTypes() const
{
    // Collects every type the device manager knows, then lets offeredDeviceTypes filter and order
    // them for the choosers.
    juce::StringArray available;
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        available.add(type->getTypeName());

    return offeredDeviceTypes(available);
}

void AudioTestSetup::chooseDeviceType(const juce::String& typeName)
{
    deviceManager.setCurrentAudioDeviceType(typeName, true);
}

juce::String AudioTestSetup::openDevice(const DeviceRequest& request)
{
    // Only one of the offline runner and the device may render at a time.
    if (engine.isOffline())
        engine.stopOffline();

    // An empty type name keeps the current type, and the type is only switched when the name
    // differs, so the same type is not reopened.
    if (request.typeName.isNotEmpty() && deviceManager.getCurrentAudioDeviceType() != request.typeName)
        deviceManager.setCurrentAudioDeviceType(request.typeName, true);

    // Starts from the current set-up, so any empty name or zero number in the request keeps the
    // device manager's value.
    auto setup = deviceManager.getAudioDeviceSetup();

    if (request.outputName.isNotEmpty())
        setup.outputDeviceName = request.outputName;

    // For a type where inputFollowsOutput holds, the input is forced to the output device's name;
    // otherwise the request's input is used, and an empty one means no input device.
    setup.inputDeviceName = inputFollowsOutput(deviceManager.getCurrentAudioDeviceType())
                                ? setup.outputDeviceName
                                : request.inputName;

    if (request.sampleRate > 0)
        setup.sampleRate = request.sampleRate;
    if (request.bufferSize > 0)
        setup.bufferSize = request.bufferSize;

    // Opens the first 64 channels on each side instead of JUCE's default channels, so every
    // channel the device has up to 64 is in use; inputs only when an input device is named.
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.outputChannels.clear();
    setup.outputChannels.setRange(0, 64, true);
    setup.inputChannels.clear();
    if (setup.inputDeviceName.isNotEmpty())
        setup.inputChannels.setRange(0, 64, true);

    // The engine is detached before the set-up changes and attached again only if a device is open
    // afterwards, so it is a callback only while a device exists.
    deviceManager.removeAudioCallback(&engine);
    const auto error = deviceManager.setAudioDeviceSetup(setup, true);

    if (deviceManager.getCurrentAudioDevice() != nullptr)
        deviceManager.addAudioCallback(&engine);

    // Mode and device state are stored and logged even when the open failed; the error goes into
    // the DEVICE line and back to the caller.
    offline = false;
    AppSettings::user().setValue(AppSettings::outputMode, "device");
    storeDeviceState();
    logDevice(error);
    return error;
}

void AudioTestSetup::goOffline(int rate, int block, int outputs)
{
    // The device stops calling the engine and closes before the offline runner starts, so only one
    // of them renders.
    deviceManager.removeAudioCallback(&engine);
    deviceManager.closeAudioDevice();
    AppSettings::user().setValue(AppSettings::outputMode, "offline");

    // The values are kept before startOffline so statusSummary and selectDriver's later goOffline
    // see them; a non-empty message from startOffline is appended to the log line.
    offline = true;
    offlineRate = rate;
    offlineBlock = block;
    offlineOutputs = outputs;
    const auto message = engine.startOffline(rate, block, outputs);

    SessionLog::get().log("DEVICE", "offline (no sound device) " + juce::String(rate) + " Hz " +
                                        juce::String(block) + " smp, " + juce::String(outputs) +
                                        " output channels" +
                                        (message.isNotEmpty() ? " | " + message : juce::String()));
}

void AudioTestSetup::restoreSavedDevice()
{
    auto& settings = AppSettings::user();
    bool opened = false;

    // Only a saved "device" mode tries a device; any other value goes straight to the offline
    // branch below.
    if (settings.getValue(AppSettings::outputMode, AppSettings::defaultOutputMode) == "device")
    {
        // Without a readable saved set-up JUCE would open its default device: that is a different device, so
        // the test goes offline instead, as it does when the saved device is gone.
        if (const auto xml = settings.getXmlValue(AppSettings::audioDevice))
        {
            // False keeps JUCE from picking a default device when the saved one is missing, so a
            // missing device leaves no device open and the test goes offline.
            const auto error = deviceManager.initialise(0, 2, xml.get(), false, {}, nullptr);

            if (auto* device = deviceManager.getCurrentAudioDevice(); error.isEmpty() && device != nullptr)
            {
                const auto setup = deviceManager.getAudioDeviceSetup();
                // The reopened device is passed through openDevice so the channel ranges, engine
                // callback, stored state and DEVICE line are set as after a user's choice.
                openDevice({deviceManager.getCurrentAudioDeviceType(), setup.outputDeviceName,
                            setup.inputDeviceName, juce::roundToInt(device->getCurrentSampleRate()),
                            device->getCurrentBufferSizeSamples()});
                opened = true;
            }
        }
    }

    // Example: an engine at 44100 Hz with block 100 goes offline at 44100 Hz and 256, since 100 is
    // not an offline block size; the output count kept in offlineOutputs is reused.
    if (!opened)
    {
        const auto rate = juce::roundToInt(engine.sampleRate());
        goOffline(contains(offlineRates(), rate) ? rate : defaultRate,
                  contains(offlineBlockSizes(), engine.blockSize()) ? engine.blockSize() : defaultBlock,
                  offlineOutputs);
    }

    // With no device input port the source becomes the generator, and setSource then gives it the
    // generator's remembered level.
    auto params = source;
    if (engine.getPorts().numDeviceIn == 0)
        params.sourceKind = SourceParams::generator;
    setSource(params);
    logSource();
}

DriverChoice AudioTestSetup::selectDriver(const juce::String& name)
{
    for (const auto& typeName : offeredTypes())
    {
        // Substring match with case ignored, so the order of offeredTypes decides which type wins
        // when several names contain the text.
        if (!typeName.containsIgnoreCase(name))
            continue;

        // Silenced before the type change, since choosing a type may already open its default
        // device.
        engine.setOutputSilenced(true);
        chooseDeviceType(typeName);

        // As the choosers show the type: its current output (else its first) and input (else none).
        auto* type = deviceManager.getCurrentDeviceTypeObject();
        const auto outputs = type != nullptr ? type->getDeviceNames(false) : juce::StringArray();
        const auto inputs = type != nullptr ? type->getDeviceNames(true) : juce::StringArray();
        const auto current = deviceManager.getAudioDeviceSetup();
        auto* device = deviceManager.getCurrentAudioDevice();
        // An output name the type no longer lists falls back to its first one (empty when it lists
        // none); with no device a rate or size of 0 keeps the device manager's.
        openDevice({typeName,
                    outputs.contains(current.outputDeviceName) ? current.outputDeviceName : outputs[0],
                    inputs.contains(current.inputDeviceName) ? current.inputDeviceName : juce::String(),
                    device != nullptr ? juce::roundToInt(device->getCurrentSampleRate()) : 0,
                    device != nullptr ? device->getCurrentBufferSizeSamples() : 0});

        // A user would choose again after a failed open; a run has nobody to do that, and a stopped engine
        // would leave the rest of the audio test without a block.
        if (engine.deviceRunning())
            return DriverChoice::deviceOpen;

        // Goes offline with the last offline rate, block and outputs, so the run still gets
        // blocks.
        goOffline(offlineRate, offlineBlock, offlineOutputs);
        return DriverChoice::offline;
    }

    // Reached when no offered type name contains `name`; nothing has been changed then.
    return DriverChoice::notFound;
}

void AudioTestSetup::followDeviceManager()
{
    // Nothing changes while no device is open, so offline mode stays as it was.
    if (deviceManager.getCurrentAudioDevice() == nullptr)
        return;

    // The selector may have opened a device while the offline runner plays: only one of them may render.
    if (engine.isOffline())
        engine.stopOffline();

    // Unlike openDevice, no callback is removed first and no DEVICE line is written.
    deviceManager.addAudioCallback(&engine);
    offline = false;
    storeDeviceState();
    AppSettings::user().setValue(AppSettings::outputMode, "device");
}

void AudioTestSetup::storeDeviceState() const
{
    // When createStateXml gives nothing, the saved device state is left as it was.
    if (const auto xml = deviceManager.createStateXml())
    {
        AppSettings::user().setValue(AppSettings::audioDevice, xml.get());
        AppSettings::user().saveIfNeeded();
    }
}

void AudioTestSetup::logDevice(const juce::String& error) const
{
    SessionLog::get().log("DEVICE",
                          statusSummary() + (error.isNotEmpty() ? " | ERROR " + error : juce::String()));
}

juce::String AudioTestSetup::samplesText(int samples)
{
    return juce::String(samples) + " " + tr("samples");
}

juce::String AudioTestSetup::bufferItemText(int samples, double sampleRate)
{
    // Example: 256 samples at 48000 Hz gives 256 * 1000 / 48000 = 5.3 ms; a rate below 1 counts as
    // 1, so there is no division by zero.
    return samplesText(samples) + "  (" + juce::String(samples * 1000.0 / juce::jmax(1.0, sampleRate), 1) +
           " ms)";
}

void AudioTestSetup::setSource(SourceParams params)
{
    // Changing kind replaces the passed level with the new kind's remembered one; a call keeping
    // the kind keeps the passed level.
    if (params.sourceKind != source.sourceKind)
        params.levelDb = levels[(size_t)params.sourceKind];

    source = params;
    engine.setSourceParams(source);
}

void AudioTestSetup::setPlaying(bool playing)
{
    // Goes through setSource with the kind unchanged, so the level stays as it is.
    auto params = source;
    params.playing = playing;
    setSource(params);
}

void AudioTestSetup::setLevel(float db)
{
    // Remembered for the current kind both here and in the user settings before the source is sent
    // again.
    levels[(size_t)source.sourceKind] = db;
    AppSettings::user().setValue(levelKeys[source.sourceKind], (double)db);
    auto params = source;
    params.levelDb = db;
    setSource(params);
}

void AudioTestSetup::logSource() const
{
    SessionLog::get().log("SOURCE", statusSummary() + (source.playing ? " | playing" : " | stopped"));
}

void AudioTestSetup::takeFormatChoices(const PluginProbe& probe)
{
    // The plug-in's default main sets become the chosen formats first, because buildFormatChoices
    // is given them for each side.
    chosenIn = probe.defaultLayout.getMainInputChannelSet();
    chosenOut = probe.defaultLayout.getMainOutputChannelSet();
    setFormatChoices(buildFormatChoices(probe.layoutResults, true, chosenIn),
                     buildFormatChoices(probe.layoutResults, false, chosenOut));
}

void AudioTestSetup::setFormatChoices(std::vector<FormatChoice> in, std::vector<FormatChoice> out)
{
    inChoices = std::move(in);
    outChoices = std::move(out);
}

bool AudioTestSetup::applyFormats(const juce::AudioChannelSet& in, const juce::AudioChannelSet& out,
                                  int changedSide)
{
    // Offline, the rate is the chosen offline rate rather than what the engine reports.
    const auto rate = offline ? (double)offlineRate : engine.sampleRate();
    const auto block = engine.blockSize();

    chosenIn = in;
    chosenOut = out;
    auto result = engine.preparePlugin(rate, block, chosenIn, chosenOut);

    if (result.isNotEmpty())
    {
        // changedSide 1 takes the new IN format; any other value takes the new OUT format.
        const auto changed = changedSide == 1 ? in : out;

        // Example: a plug-in refusing IN stereo with OUT mono gets stereo on both sides, when
        // stereo is also an OUT choice, and a FORMAT line says both were set.
        if (offers(changedSide == 1 ? outChoices : inChoices, changed))
        {
            chosenIn = chosenOut = changed;
            result = engine.preparePlugin(rate, block, chosenIn, chosenOut);
            SessionLog::get().log("FORMAT",
                                  "IN and OUT must be the same format for this plug-in: set both to " +
                                      formatNameOf(changed));
        }
    }

    // Still refused: the chosen formats are read back from the engine, so they show what it
    // actually runs with.
    if (result.isNotEmpty())
    {
        chosenIn = engine.currentIn();
        chosenOut = engine.currentOut();
    }

    SessionLog::get().log("FORMAT", "IN " + formatNameOf(chosenIn) + " / OUT " + formatNameOf(chosenOut) +
                                        (result.isEmpty() ? juce::String(" | accepted") : " | " + result) +
                                        " | prepare " + juce::String(engine.prepareMs(), 1) + " ms");
    return result.isEmpty();
}

void AudioTestSetup::selectInputChannels(int channels)
{
    const FormatChoice* first = nullptr;

    // Among IN choices with that channel count, the one the engine has in force wins at once;
    // otherwise the first match in list order is kept.
    for (const auto& choice : inChoices)
    {
        if (choice.channelCount != channels)
            continue;
        if (choice.set == engine.currentIn())
        {
            first = &choice;
            break;
        }
        if (first == nullptr)
            first = &choice;
    }

    // OUT stays as chosen; changedSide 1 marks IN as the side that changed.
    if (first != nullptr)
        applyFormats(first->set, chosenOut, 1);
}

juce::String AudioTestSetup::statusSummary() const
{
    // Indexed by source kind, in the same order as levelKeys.
    static const char* const sourceNames[] = {"Signal generator", "Audio file", "Audio device input"};
    juce::String driver, out, in, rate, buffer;

    if (offline)
    {
        driver = tr("Offline (no sound device)");
        rate = juce::String(offlineRate) + " Hz";
        buffer = samplesText(offlineBlock);
    }
    else
    {
        driver = deviceManager.getCurrentAudioDeviceType();
        const auto setup = deviceManager.getAudioDeviceSetup();

        // A device name is printed only while the current type still lists it, so a vanished
        // device shows empty; an empty input name shows as "(none)".
        if (auto* type = deviceManager.getCurrentDeviceTypeObject())
        {
            if (type->getDeviceNames(false).contains(setup.outputDeviceName))
                out = setup.outputDeviceName;
            if (setup.inputDeviceName.isEmpty())
                in = tr("(none)");
            else if (type->getDeviceNames(true).contains(setup.inputDeviceName))
                in = setup.inputDeviceName;
        }

        if (auto* device = deviceManager.getCurrentAudioDevice())
        {
            const auto deviceRate = device->getCurrentSampleRate();
            rate = juce::String(juce::roundToInt(deviceRate)) + " Hz";
            buffer = bufferItemText(device->getCurrentBufferSizeSamples(), deviceRate);
        }
    }

    auto text = "driver=" + driver + " out=" + out + " in=" + in + " rate=" + rate + " buffer=" + buffer +
                " | IN format=" + formatNameOf(chosenIn) + " OUT format=" + formatNameOf(chosenOut) +
                " | source=" + sourceNames[source.sourceKind];

    // Only the generator adds its signal name, frequency and level (one decimal) in brackets after
    // the source name.
    if (source.sourceKind == SourceParams::generator)
        text += " (" + signalNames()[source.signal] + ", " + plainNumber(source.frequencyHz) + " Hz, " +
                juce::String(source.levelDb, 1) + " dB)";

    return text;
}
