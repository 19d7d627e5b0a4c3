#pragma once
// What the development player asks of the platform beyond platform.h: a
// resizable window, its input, and a soundtrack that pauses and seeks.
// Linux only; `intro` never calls these.

#include <cstdint>

// Opens a titled, resizable window of width x height (full screen at the
// desktop's mode when asked) with the same surface PlatformOpenWindow gives.
bool PlatformOpenPlayerWindow(int32_t width, int32_t height, bool fullScreen, const char* title);

// The window's drawable size in pixels.
void PlatformPlayerDrawableSize(int32_t* width, int32_t* height);

enum class PlayerKey {
    Other,
    Escape,
    Space,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    Comma,
    Period,
    L,
    BracketLeft,
    BracketRight,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
};

enum class PlayerEventKind { KeyDown, Quit };

struct PlayerEvent {
    PlayerEventKind kind;
    PlayerKey key;
    bool shift;
};

// Takes the next event the player uses from the queue; false when none is left.
bool PlatformNextPlayerEvent(PlayerEvent* event);

// Moves the soundtrack the device plays to sample frame `sampleFrame`: the
// position query answers from there on.
void PlatformWaveOutSeek(uint32_t sampleFrame);

// Holds or resumes the device; the position does not advance while held.
void PlatformWaveOutPause(bool paused);
