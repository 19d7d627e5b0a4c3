/*
 * Fails one start-up step of OpenDisplayAndContext at a time on the fake platform, and checks that
 * the failure throws ProcessExit before any later step runs. Each case resets the fake first, so
 * its counters count that case alone.
 */
#include "app/display.h"
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenDisplayAndContext, EachStartUpFailureEndsTheProcessBeforeLaterSteps) {
    ResetFakePlatform();
    Fake.switchSucceeds = false;
    EXPECT_THROW(OpenDisplayAndContext(DeriveRenderSettings({1280, 720, 60, true, 0, 4})), ProcessExit);
    EXPECT_EQ(Fake.switches, 1);
    EXPECT_EQ(Fake.windowsOpened, 0);

    ResetFakePlatform();
    Fake.windowSucceeds = false;
    EXPECT_THROW(OpenDisplayAndContext(DeriveRenderSettings({1280, 720, 60, false, 0, 4})), ProcessExit);
    EXPECT_EQ(Fake.switches, 0) << "windowed output must not touch the display mode";
    EXPECT_EQ(Fake.windowsOpened, 1);

    ResetFakePlatform();
    Fake.contextSucceeds = false;
    EXPECT_THROW(OpenDisplayAndContext(DeriveRenderSettings({1280, 720, 60, true, 0, 4})), ProcessExit);
    EXPECT_EQ(Fake.switches, 1);
    EXPECT_EQ(Fake.swapIntervalCalls, 0);
}

} // namespace
