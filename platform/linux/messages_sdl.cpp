#include "platform/linux/linux_platform.h"
#include "platform/platform.h"

#include <SDL.h>

namespace {

// The only messages the demo uses: Escape pressed, and a quit request.
bool IsStopRequest(const SDL_Event& event) {
    return event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
}

} // namespace

bool PlatformPumpMessages() {
    // Windows coalesces pointer moves; SDL queues every event. So events the
    // demo does not use (pointer motion, key releases, window events ...) are
    // taken and dropped here, all that are queued, up to the first message it
    // uses: one of those per call, and Escape or quit is seen in the frame it
    // arrives whatever else came before it.
    VideoLock lock;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (IsStopRequest(event)) {
            return true;
        }
    }
    return false;
}
