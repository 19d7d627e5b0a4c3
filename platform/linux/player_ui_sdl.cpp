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
    // The backend places the pointer by the window's position on the desktop,
    // which SDL may not have heard of since the window moved; the pointer's
    // own events give it within the window.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (SDL_GetMouseFocus() == window) {
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    }
}
