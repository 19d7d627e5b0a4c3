// PlatformPumpMessages of the Linux layer against SDL's real event queue.
#include "platform/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int QueuedEvents() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PushKey(SDL_Keycode key, Uint32 type = SDL_KEYDOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// A pointer move as the X11 backend queues it.
int PushPointerMove(int i) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = i % 640;
    event.motion.y = i % 360;
    event.motion.xrel = 1;
    return SDL_PushEvent(&event);
}

class SdlMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SdlMessages, AnEmptyQueueIsNoStopRequest) {
    EXPECT_FALSE(PlatformPumpMessages());
}

TEST_F(SdlMessages, OnePollTakesEveryEventTheDemoDoesNotUse) {
    for (int i = 0; i < 40; ++i) {
        PushType(SDL_USEREVENT);
    }
    PushKey(SDLK_a);
    PushKey(SDLK_a, SDL_KEYUP);
    PushType(SDL_WINDOWEVENT);
    ASSERT_EQ(QueuedEvents(), 43);
    EXPECT_FALSE(PlatformPumpMessages());
    EXPECT_EQ(QueuedEvents(), 0);
}

// 1000 pointer moves ahead of Escape used to hold it back for 1000 frames.
TEST_F(SdlMessages, EscapeBehindThousandsOfPointerMovesIsSeenInTheFirstPoll) {
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(PushPointerMove(i), 1);
    }
    PushKey(SDLK_ESCAPE);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(PushPointerMove(i), 1);
    }
    EXPECT_TRUE(PlatformPumpMessages());
}

TEST_F(SdlMessages, QuitBehindThousandsOfPointerMovesIsSeenInTheFirstPoll) {
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(PushPointerMove(i), 1);
    }
    PushType(SDL_QUIT);
    EXPECT_TRUE(PlatformPumpMessages());
}

// The messages the demo uses are still taken one per poll, in order.
TEST_F(SdlMessages, OneMessageThatMattersPerPoll) {
    PushPointerMove(1);
    PushKey(SDLK_ESCAPE);
    PushPointerMove(2);
    PushType(SDL_QUIT);
    PushPointerMove(3);
    EXPECT_TRUE(PlatformPumpMessages());
    EXPECT_EQ(QueuedEvents(), 3) << "the quit request and what follows it stay queued";
    EXPECT_TRUE(PlatformPumpMessages());
    EXPECT_EQ(QueuedEvents(), 1);
    EXPECT_FALSE(PlatformPumpMessages());
    EXPECT_EQ(QueuedEvents(), 0);
}

TEST_F(SdlMessages, EscapeReleaseAndOtherKeysDoNotStop) {
    PushKey(SDLK_ESCAPE, SDL_KEYUP);
    PushKey(SDLK_RETURN);
    PushKey(SDLK_SPACE);
    EXPECT_FALSE(PlatformPumpMessages());
    EXPECT_FALSE(PlatformPumpMessages());
}

// Once the layer has started video (for the display-mode list), SDL drops
// pointer motion before it reaches the queue (its backends send motion only
// while the event is enabled; SDL_PushEvent does not look): however much of
// it arrives during a long loading step, the queue (65535 events) keeps room
// for Escape.
TEST_F(SdlMessages, PointerMotionIsDroppedBeforeTheQueueOnceVideoRuns) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_EventState(SDL_MOUSEMOTION, SDL_QUERY), SDL_ENABLE);
    DisplayMode mode{};
    ASSERT_TRUE(PlatformCurrentDisplayMode(&mode)) << SDL_GetError();
    EXPECT_EQ(SDL_EventState(SDL_MOUSEMOTION, SDL_QUERY), SDL_IGNORE);
    EXPECT_EQ(SDL_EventState(SDL_FINGERMOTION, SDL_QUERY), SDL_IGNORE);
    EXPECT_EQ(SDL_EventState(SDL_KEYDOWN, SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_EventState(SDL_QUIT, SDL_QUERY), SDL_ENABLE);
    PushKey(SDLK_ESCAPE);
    EXPECT_TRUE(PlatformPumpMessages());
}

} // namespace
