#pragma once
#include "automation/BatchRecord.h"

/** junit.xml of a batch: one <testsuite> per examined plug-in, one <testcase> per check. A failed check is a
    <failure> with the fault text, a check that did not apply is <skipped>, and a run that ended without its
    report (crash, hang, could not open, load failed, time-out) is an <error>. Times are in seconds. */
juce::String junitXmlText(const std::vector<BatchRecord>& records);
