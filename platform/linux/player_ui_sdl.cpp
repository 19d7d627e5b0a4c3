#include "platform/linux/linux_platform.h"
#include "platform/player_platform.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

bool PlayerUiStarted = false;

bool PlatformStartUi() {
    VideoLock lock;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr || !ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext())) {
        return false;
    }
    // The demo keeps pointer motion out of the queue; the UI needs it.
    SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
    PlayerUiStarted = true;
    return true;
}

void PlatformNewUiFrame() {
    VideoLock lock;
    ImGui_ImplSDL2_NewFrame();
}
