// PlatformPumpMessages of the Linux layer against SDL's real event queue.
#include "platform/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

int QueuedEvents() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

class SdlMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SdlMessages, TakesOneEventPerCallWhateverTheQueueHolds) {
    for (int i = 0; i < 40; ++i) {
        PushType(SDL_USEREVENT);
    }
    PushKey(SDLK_a);
    ASSERT_EQ(QueuedEvents(), 41);
    for (int remaining = 40; remaining >= 0; --remaining) {
        EXPECT_FALSE(PlatformPumpMessages());
        EXPECT_EQ(QueuedEvents(), remaining);
    }
    EXPECT_FALSE(PlatformPumpMessages()) << "an empty queue is no stop request";
}

TEST_F(SdlMessages, EscapeAndQuitAreStopRequestsOnlyWhenTheirTurnComes) {
    PushType(SDL_USEREVENT);
    PushKey(SDLK_ESCAPE);
    PushType(SDL_USEREVENT);
    PushType(SDL_QUIT);
    EXPECT_FALSE(PlatformPumpMessages());
    EXPECT_TRUE(PlatformPumpMessages());
    EXPECT_EQ(QueuedEvents(), 2);
    EXPECT_FALSE(PlatformPumpMessages());
    EXPECT_TRUE(PlatformPumpMessages());
    EXPECT_EQ(QueuedEvents(), 0);
}

TEST_F(SdlMessages, EscapeReleaseAndOtherKeysDoNotStop) {
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&release), 1);
    PushKey(SDLK_RETURN);
    PushKey(SDLK_SPACE);
    EXPECT_FALSE(PlatformPumpMessages());
    EXPECT_FALSE(PlatformPumpMessages());
    EXPECT_FALSE(PlatformPumpMessages());
}

} // namespace
