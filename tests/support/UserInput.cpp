/*
 * Injects mouse and keyboard events into the X server through the XTest extension. The constructor
 * opens the display the environment names and keeps it only if XTest is present, and each public
 * action returns early without one. Each action sends its fake events, then flushes and sleeps a
 * few milliseconds, so the program receiving them sees separate, paced input.
 */
#include "support/UserInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>

UserInput::UserInput()
{
    display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // A display without XTest is closed and dropped, so isAvailable reports false and the actions
    // do nothing.
    if (display != nullptr && !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay(display);
        display = nullptr;
    }
}

UserInput::~UserInput()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

// XFlush sends the queued fake events to the server at once, and the sleep gives the program time
// to handle them before the next.
void UserInput::flushAndPause(int ms)
{
    XFlush(display);
    juce::Thread::sleep(ms);
}

void UserInput::moveTo(int x, int y)
{
    if (display == nullptr)
        return;
    // A screen number of -1 means the current screen.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    flushAndPause(30);
}

void UserInput::click(int x, int y, int button)
{
    if (display == nullptr)
        return;
    moveTo(x, y);
    XTestFakeButtonEvent(display, (unsigned)button, True, CurrentTime);
    flushAndPause(40);
    XTestFakeButtonEvent(display, (unsigned)button, False, CurrentTime);
    flushAndPause(60);
}

void UserInput::drag(int fromX, int fromY, int toX, int toY)
{
    if (display == nullptr)
        return;
    moveTo(fromX, fromY);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    flushAndPause(40);
    // Roughly one motion per 20 pixels, and at least four: a 200-pixel drag takes 10 moves, a
    // 30-pixel one takes 4.
    const int steps = juce::jmax(4, (int)std::hypot(toX - fromX, toY - fromY) / 20);
    for (int i = 1; i <= steps; ++i)
    {
        XTestFakeMotionEvent(display, -1, fromX + (toX - fromX) * i / steps,
                             fromY + (toY - fromY) * i / steps, CurrentTime);
        flushAndPause(15);
    }
    flushAndPause(40);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    flushAndPause(60);
}

void UserInput::pressKey(const juce::String& keyName, const juce::StringArray& modifiers)
{
    if (display == nullptr)
        return;
    auto codeOf = [this](const juce::String& name)
    { return XKeysymToKeycode(display, XStringToKeysym(name.toRawUTF8())); };

    for (const auto& modifier : modifiers)
        XTestFakeKeyEvent(display, codeOf(modifier), True, CurrentTime);
    const auto key = codeOf(keyName);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    flushAndPause(30);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    // Modifiers are released in the reverse of the order they were pressed.
    for (int i = modifiers.size(); --i >= 0;)
        XTestFakeKeyEvent(display, codeOf(modifiers[i]), False, CurrentTime);
    flushAndPause(60);
}
