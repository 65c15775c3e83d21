/*
 * Creates an instance, warms it up with 8 blocks of noise, destroys it directly, then runs the
 * noise test on a second instance.
 */
#include "analysis/LifecycleCheck.h"

#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckTexts.h"
#include "analysis/NoiseTest.h"

namespace
{
const char* const destroyName = "Destroyed, then a new instance";
constexpr int warmUpBlocks = 8;
constexpr juce::int64 lifecycleSeed = 11;
} // namespace

ExtraCheckResult checkDestroyThenCreate(const CheckInstances& instances)
{
    auto first = instances.create();

    if (first == nullptr)
        return ExtraCheckTexts::notRun(destroyName);

    {
        // Scoped so that the CheckRun, built on *first, is gone before first is destroyed.
        CheckRun run(*first, false);
        run.processBlocks(noiseInput(0.1f, lifecycleSeed), warmUpBlocks);
    }

    first.reset(); // destroyed here and now, on purpose

    auto second = instances.create();

    if (second == nullptr)
        return ExtraCheckTexts::notRun(destroyName);

    const auto result = runNoiseTest(*second, CheckRun::sampleRate, CheckRun::blockSize);
    instances.letGo(std::move(second));

    const juce::String failurePhrase = ExtraCheckTexts::invalidOutput;
    // The texts after the failure phrase and after "ok" become the failure and pass details: a
    // plain "ok" leaves an empty pass detail, while "ok (output is silent)" leaves " (output is
    // silent)".
    return ExtraCheckTexts::validityResult(destroyName, result.ok,
                                           result.text.fromFirstOccurrenceOf(failurePhrase, false, false),
                                           result.text.fromFirstOccurrenceOf("ok", false, false));
}
