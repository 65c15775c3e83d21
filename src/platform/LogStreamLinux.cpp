#include "platform/LogStream.h"

std::unique_ptr<juce::OutputStream> openLogStream(const juce::File& file)
{
    // Unbuffered: every write goes straight to the file.
    auto stream = std::make_unique<juce::FileOutputStream>(file, 0);
    if (stream->failedToOpen())
        return nullptr;

    stream->setPosition(0);
    stream->truncate();
    return stream;
}
