/*
 * Records each variable's value before its first change, then changes the process environment
 * directly. The destructor writes the recorded values back and unsets those that were absent.
 */
#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(const char* name, const juce::String& value)
{
    set(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
    {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void ScopedEnvironment::set(const char* name, const juce::String& value)
{
    remember(name);
    setenv(name, value.toRawUTF8(), 1);
}

void ScopedEnvironment::clear(const char* name)
{
    remember(name);
    unsetenv(name);
}

void ScopedEnvironment::remember(const char* name)
{
    const auto known = [name](const auto& entry) { return entry.first == name; };
    // A name already saved keeps its first value, so repeated set or clear calls still restore
    // what was there before the scope.
    if (std::any_of(saved.begin(), saved.end(), known))
        return;
    const char* value = std::getenv(name);
    saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}
