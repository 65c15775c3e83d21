#pragma once
#include <functional>

/** Calls `task(i)` for every i from 0 to count - 1 on at most `jobs` threads of its own, taking the next i as
    each call ends, and returns when all calls have. A task that starts a child program keeps it tied to its
    thread (ChildProgram's children die with the thread that started them), so the threads live until the end.
 */
void runInParallel(int count, int jobs, const std::function<void(int index)>& task);
