/*
 * Hands out indices through a shared atomic counter: each worker claims the next unclaimed index
 * until count is reached, then exits.
 */
#include "automation/ParallelJobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void runInParallel(int count, int jobs, const std::function<void(int index)>& task)
{
    std::atomic<int> next{0};
    const auto work = [&]
    {
        for (int i = next++; i < count; i = next++)
            task(i);
    };

    std::vector<std::thread> threads;
    // A jobs value below 1 counts as 1, and a count of 0 starts no thread.
    for (int t = 0; t < std::min(std::max(jobs, 1), count); ++t)
        threads.emplace_back(work);
    for (auto& thread : threads)
        thread.join();
}
