#pragma once

/** Whether windows can be shown: on Linux an X display that answers (DISPLAY names one and it accepts a
    connection, which is closed again at once); on Windows always. Any thread; asks the system each time. */
bool displayAvailable();

/** What a run that needs windows says when there is no display. */
constexpr const char* noDisplayMessage = "no display: run it under xvfb-run, or add --no-screenshots";
