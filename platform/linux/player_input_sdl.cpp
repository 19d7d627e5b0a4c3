/*
 * Turns queued SDL events into player events, one per call: a quit request, or a key press mapped
 * to a player key with its Shift state. Once the player's UI has started, every event is also fed
 * to ImGui, and key presses are withheld while ImGui wants the keyboard. Events of any other kind,
 * key releases included, are taken from the queue and dropped.
 */
#include "platform/linux/linux_platform.h"
#include "platform/player_platform.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace {

// Unmapped keys still yield a KeyDown event, carrying Other.
PlayerKey KeyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return PlayerKey::Escape;
    case SDLK_SPACE:
        return PlayerKey::Space;
    case SDLK_LEFT:
        return PlayerKey::Left;
    case SDLK_RIGHT:
        return PlayerKey::Right;
    case SDLK_PAGEUP:
        return PlayerKey::PageUp;
    case SDLK_PAGEDOWN:
        return PlayerKey::PageDown;
    case SDLK_HOME:
        return PlayerKey::Home;
    case SDLK_END:
        return PlayerKey::End;
    case SDLK_COMMA:
        return PlayerKey::Comma;
    case SDLK_PERIOD:
        return PlayerKey::Period;
    case SDLK_l:
        return PlayerKey::L;
    case SDLK_LEFTBRACKET:
        return PlayerKey::BracketLeft;
    case SDLK_RIGHTBRACKET:
        return PlayerKey::BracketRight;
    case SDLK_1:
        return PlayerKey::Digit1;
    case SDLK_2:
        return PlayerKey::Digit2;
    case SDLK_3:
        return PlayerKey::Digit3;
    case SDLK_4:
        return PlayerKey::Digit4;
    case SDLK_0:
        return PlayerKey::Digit0;
    case SDLK_TAB:
        return PlayerKey::Tab;
    case SDLK_v:
        return PlayerKey::V;
    default:
        return PlayerKey::Other;
    }
}

} // namespace

// Returns false once the queue is empty, so callers loop until false to drain it.
bool PlatformNextPlayerEvent(PlayerEvent* event) {
    VideoLock lock;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        bool uiTakesKeys = false;
        if (PlayerUiStarted) {
            // ImGui sees even the events dropped below, keeping its pointer and key state current.
            ImGui_ImplSDL2_ProcessEvent(&e);
            uiTakesKeys = ImGui::GetIO().WantCaptureKeyboard;
        }
        // Quit passes even while the UI holds the keyboard.
        if (e.type == SDL_QUIT) {
            *event = PlayerEvent{PlayerEventKind::Quit, PlayerKey::Other, false};
            return true;
        }
        // KMOD_SHIFT covers either Shift key.
        if (e.type == SDL_KEYDOWN && !uiTakesKeys) {
            *event = PlayerEvent{PlayerEventKind::KeyDown, KeyOf(e.key.keysym.sym),
                                 (e.key.keysym.mod & KMOD_SHIFT) != 0};
            return true;
        }
    }
    return false;
}
