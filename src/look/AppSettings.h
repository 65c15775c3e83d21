#pragma once
#include <juce_data_structures/juce_data_structures.h>

/** The per-user settings file, shared program-wide. Message thread only.

    `configure` is called once at start-up before the first access; an automation run keeps its settings in a
    file of its own ("KorvaneAuto") so that it neither sees nor changes the user's choices. */
struct AppSettings
{
    static void configure(bool automationRun);

    /** "KorvaneAuto" for an automation run, else "Korvane": the settings file's name and its folder's. */
    static juce::String storageNameFor(bool automationRun);
    static juce::ApplicationProperties& get();
    static juce::PropertiesFile& user();

    /** The settings file for the given storage name, as the properties object places it. */
    static juce::File fileFor(const juce::String& storageName);

    // Keys and their defaults.
    static constexpr const char* logEnabled = "logEnabled";
    static constexpr const char* language = "language";
    static constexpr const char* lastDirectory = "lastDirectory";
    static constexpr const char* lastAudioFile = "lastAudioFile";
    static constexpr const char* outputMode = "outputMode";
    static constexpr const char* audioDevice = "audioDevice";
    static constexpr const char* levelGenerator = "levelGenerator";
    static constexpr const char* levelFile = "levelFile";
    static constexpr const char* levelDeviceIn = "levelDeviceIn";

    static constexpr bool defaultLogEnabled = true;
    static constexpr const char* defaultLanguage = "en";
    static constexpr const char* defaultOutputMode = "offline";
    static constexpr double defaultLevelGenerator = -20.0;
    static constexpr double defaultLevelFile = 0.0;
    static constexpr double defaultLevelDeviceIn = 0.0;
};
