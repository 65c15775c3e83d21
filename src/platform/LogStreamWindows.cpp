/*
 * Opens the session log through the Win32 file API with read and write sharing, so other writers
 * in this process can append while it is open, and wraps the handle in a minimal JUCE stream that
 * writes straight through with no buffer of its own.
 */
#include "platform/LogStream.h"

#include <windows.h>

namespace
{
class SharedLogStream : public juce::OutputStream
{
public:
    explicit SharedLogStream(HANDLE fileHandle) : handle(fileHandle) {}
    ~SharedLogStream() override { CloseHandle(handle); }

    void flush() override { FlushFileBuffers(handle); }

    bool setPosition(juce::int64 newPosition) override
    {
        LARGE_INTEGER target;
        target.QuadPart = newPosition;
        if (!SetFilePointerEx(handle, target, nullptr, FILE_BEGIN))
            return false;
        // The position moves only when the file pointer did, so getPosition reports where the next
        // write lands.
        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return position; }

    bool write(const void* data, size_t numBytes) override
    {
        DWORD written = 0;
        const auto ok = WriteFile(handle, data, (DWORD)numBytes, &written, nullptr) && written == numBytes;
        // Advances by what was actually written, even on a short write, to stay with the file
        // pointer.
        position += written;
        return ok;
    }

private:
    HANDLE handle;
    juce::int64 position = 0;
};
} // namespace

std::unique_ptr<juce::OutputStream> openLogStream(const juce::File& file)
{
    // CREATE_ALWAYS creates the file or empties an existing one.
    const auto handle = CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;

    return std::make_unique<SharedLogStream>(handle);
}
