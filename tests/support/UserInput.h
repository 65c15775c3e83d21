#pragma once
#include <juce_core/juce_core.h>

/** Real mouse and keyboard events on the current X display (DISPLAY), injected through the XTest extension as
    if a user moved the mouse and typed: the program under test receives them from the X server like any other
    input. Positions are screen coordinates; AppProcess::geometry gives the window's place on the screen. */
class UserInput
{
public:
    UserInput();
    ~UserInput();

    /** False when the display or its XTest extension is missing. */
    bool isAvailable() const { return display != nullptr; }

    void moveTo(int x, int y);

    /** A press and release of the button (1 left, 2 middle, 3 right) at the position. */
    void click(int x, int y, int button = 1);

    /** Presses the left button at `from`, moves to `to` in small steps as a hand would, and releases it
     * there. */
    void drag(int fromX, int fromY, int toX, int toY);

    /** A press and release of one key given by its X key-symbol name ("Delete", "Return", "a", "F4"...), with
       the modifiers held ("Control_L", "Shift_L", ...). */
    void pressKey(const juce::String& keyName, const juce::StringArray& modifiers = {});

private:
    void flushAndPause(int ms);

    struct _XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE(UserInput)
};
