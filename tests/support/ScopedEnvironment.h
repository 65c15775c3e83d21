#pragma once
#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

/** Sets or clears environment variables for a scope and puts back what each was before its first change when
    the scope ends, however it ends (a failed ASSERT returns from a test early). Programs started meanwhile
    inherit the values. Not for threads that read the environment at the same time.

        ScopedEnvironment environment("KORVANE_FIXTURE_LOG", record.getFullPathName());
        environment.clear("XDG_DATA_HOME");
*/
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const char* name, const juce::String& value);
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* name, const juce::String& value);
    void clear(const char* name);

private:
    void remember(const char* name);

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
