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
    Digit0,
    Tab,
    V,
};

enum class PlayerEventKind { KeyDown, Quit };

struct PlayerEvent {
    PlayerEventKind kind;
    PlayerKey key;
    bool shift;
};

// Takes the next event the player uses from the queue; false when none is left.
// Once the UI has started, every event also goes to it, and keys it takes
// (a widget being edited) do not come back as events.
bool PlatformNextPlayerEvent(PlayerEvent* event);

// The overlay's UI (Dear ImGui) on the player's window: input and window
// size. The caller creates the ImGui context and draws with ImGui's OpenGL
// backend; the platform feeds it the window. Call with the GL context current.
bool PlatformStartUi();

// Starts a UI frame: the window's size, the pointer, the time since the last.
void PlatformNewUiFrame();

// Moves the soundtrack the device plays to sample frame `sampleFrame`: the
// position query answers from there on.
void PlatformWaveOutSeek(uint32_t sampleFrame);

// Holds or resumes the device; the position does not advance while held.
void PlatformWaveOutPause(bool paused);
