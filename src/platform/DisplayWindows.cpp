#include "platform/Display.h"

bool displayAvailable()
{
    // A Windows session always has a desktop to show windows on.
    return true;
}
