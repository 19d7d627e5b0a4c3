#pragma once
// Operating-system services the engine calls. One implementation is linked per
// target (platform/linux, platform/win32; tests may link a fake), so these are
// plain free functions. Every "ends the process" below means exit code 0.

#include <cstddef>
#include <cstdint>

struct DisplayMode {
    int32_t width;
    int32_t height;
    int32_t refreshRate;
    int32_t bitsPerPixel;
};

// Process
[[noreturn]] void PlatformExitProcess();

// Heap: allocation never returns null; it ends the process when memory runs out.
void* PlatformAllocate(size_t bytes);
void PlatformFree(void* memory);

// Display modes in the driver's enumeration order. False when index is past the end.
bool PlatformDisplayMode(int32_t index, DisplayMode* mode);
bool PlatformCurrentDisplayMode(DisplayMode* mode);

// Switches the display to width x height at refreshRate and 32 bits per pixel
// for the rest of the process. True on success.
bool PlatformSwitchDisplayMode(int32_t width, int32_t height, int32_t refreshRate);

// Creates the borderless render window at (0, 0) with a double-buffered RGBA8
// surface and a 32-bit depth buffer (24 bits where 32 is refused). True on success.
bool PlatformOpenWindow(int32_t width, int32_t height);
void PlatformHideCursor();

// Creates an OpenGL 4.3 context on the window and makes it current. True on success.
bool PlatformCreateGlContext();
void* PlatformGlProcAddress(const char* name);

typedef int (*PlatformSwapIntervalProc)(int interval);
// The platform's swap-interval function, or null when there is none.
PlatformSwapIntervalProc PlatformSwapIntervalFunction();
void PlatformPresent();

// Takes at most one message the demo uses from the window system's queue. True
// when it was a stop request: Escape pressed, or a quit request. Messages the
// demo does not use never hold one back: Windows coalesces pointer moves; the
// Linux layer drops such events, all that are queued ahead of it.
bool PlatformPumpMessages();

// Setup dialog widgets. The portable model (app/setup_dialog_model.h) supplies
// the list texts and preselections; the platform shows them and returns on
// Start with the selected indices (-1 where nothing is selected). Exit, Escape
// and closing the dialog end the process inside the platform.
struct SetupDialogLists {
    const char* const* resolutionItems;
    int32_t resolutionCount;
    int32_t resolutionSelection;
    const char* const* syncItems;
    int32_t syncCount;
    int32_t syncSelection;
    const char* const* qualityItems;
    int32_t qualityCount;
    int32_t qualitySelection;
    bool fullScreenChecked;
};
struct SetupDialogResult {
    int32_t resolutionIndex;
    int32_t syncIndex;
    int32_t qualityIndex;
    bool fullScreen;
};
SetupDialogResult PlatformRunSetupDialog(const SetupDialogLists& lists);

// Wave-out: 16-bit stereo PCM at 44100 Hz. Open and write report nothing: a
// device that did not open makes every position query fail.
void PlatformWaveOutOpen();
// Hands the whole buffer to the device once; it must stay alive until exit.
void PlatformWaveOutWrite(const void* pcm, uint32_t bytes);
// Sample frames played so far. False when the device cannot answer.
bool PlatformWaveOutPosition(uint32_t* sampleFrames);
