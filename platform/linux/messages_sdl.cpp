#include "platform/platform.h"

#include <SDL.h>

bool PlatformPumpMessages() {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) {
        return false;
    }
    if (event.type == SDL_QUIT) {
        return true;
    }
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
}
