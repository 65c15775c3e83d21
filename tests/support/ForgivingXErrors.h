#pragma once

/** JUCE installs its forgiving X error handler only in a standalone application. Without a window manager the
    window hints it sets name atoms that do not exist, and Xlib's default handler would end the test process.
   A test that puts windows on the desktop holds one of these while it runs. */
class ForgivingXErrors
{
public:
    ForgivingXErrors();
    ~ForgivingXErrors();

private:
    void* previous; // the XErrorHandler in force before
};
