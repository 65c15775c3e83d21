#pragma once
// Read first by every file of the Windows test program (tests/WindowsTests.cmake): setenv and unsetenv over
// the Windows C runtime's environment, which getenv reads and child processes inherit.
#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && std::getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name)
{
    return _putenv_s(name, "");
}
