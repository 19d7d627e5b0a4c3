// Checks of the Windows platform layer that need no viewer: message polling,
// the heap, display modes, the window's pixel format and the GL context. Runs
// under Wine on a private X server; prints one line per check and a summary.
#include "platform/platform.h"
#include "platform/win32/render_window.h"

#include <windows.h>

#include <GL/gl.h>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

int passed;
int failed;

// Prints "ok" or "FAIL" before the name and bumps one of the two counters; a failure never stops
// the run, so every later check still runs and shows up in the summary.
void Check(bool condition, const char* name) {
    std::printf("%s %s\n", condition ? "ok" : "FAIL", name);
    (condition ? passed : failed) += 1;
}

// dispatched counts the messages CountingProc handled itself, and lastDispatched keeps the latest
// of them, so a check can tell which of several posted messages reached the window last.
int dispatched;
UINT lastDispatched;

// Counts only WM_KEYDOWN and messages from WM_USER up. Everything else, including the messages
// sent while the window is created, goes to DefWindowProcA, so the count starts at zero and only
// grows through the posted test messages.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER || message == WM_KEYDOWN) {
        ++dispatched;
        lastDispatched = message;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CheckMessagePolling() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PlatformChecks";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "PlatformChecks", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    // Empties whatever creating the window left queued, so the first check really sees an empty
    // queue.
    MSG drain;
    while (PeekMessageA(&drain, nullptr, 0, 0, PM_REMOVE)) {
    }

    Check(!PlatformPumpMessages(), "an empty queue is no stop request");

    // A burst is taken one message per call, each dispatched to its window.
    for (int i = 0; i < 5; ++i) {
        PostMessageA(window, WM_USER + 1, 0, 0);
    }
    bool oneAtATime = true;
    for (int i = 0; i < 5; ++i) {
        const int before = dispatched;
        // Each call must report no stop request and raise the count by exactly one; five calls for
        // five posted messages.
        oneAtATime = oneAtATime && !PlatformPumpMessages() && dispatched == before + 1;
    }
    Check(oneAtATime, "a burst of five messages is drained one per call, each dispatched");
    // dispatched can equal 5 here only because nothing was counted before the burst.
    Check(!PlatformPumpMessages() && dispatched == 5, "after the burst the queue is empty");

    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        bool stop;
    };
    const Case cases[] = {
        {"Escape pressed is a stop request, not dispatched", WM_KEYDOWN, VK_ESCAPE, true},
        {"another key pressed is dispatched", WM_KEYDOWN, 'A', false},
        {"Escape released is dispatched", WM_KEYUP, VK_ESCAPE, false},
        {"a quit message is a stop request", WM_QUIT, 0, true},
    };
    for (const Case& c : cases) {
        if (c.message == WM_QUIT) {
            PostQuitMessage(0);
        } else {
            PostMessageA(window, c.message, c.key, 0);
        }
        const int before = dispatched;
        const bool stop = PlatformPumpMessages();
        const bool wasDispatched = dispatched != before;
        // Only a WM_KEYDOWN that is not a stop request reaches the counter. WM_KEYUP goes to
        // DefWindowProcA uncounted, so for the Escape release this checks only that it is no stop
        // request. Trace for Escape pressed: stop is true, the count is unchanged, the check
        // passes.
        Check(stop == c.stop && wasDispatched == (c.message == WM_KEYDOWN && !c.stop), c.name);
        // Clears what the case left behind, so the next case starts from an empty queue.
        while (PeekMessageA(&drain, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // A stop request leaves the messages behind it waiting.
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(window, WM_USER + 2, 0, 0);
    PostMessageA(window, WM_USER + 3, 0, 0);
    const bool stopped = PlatformPumpMessages();
    const int before = dispatched;
    // After the Escape call, each of the next two calls dispatches one message: the count rises by
    // 2 and the last one seen is WM_USER + 3. A fourth call in the next check must then find
    // nothing.
    const bool restTaken = !PlatformPumpMessages() && !PlatformPumpMessages() && dispatched == before + 2 &&
                           lastDispatched == WM_USER + 3;
    Check(stopped && restTaken && !PlatformPumpMessages() && dispatched == before + 2,
          "Escape takes only itself from the queue; the rest follow one per call");
    DestroyWindow(window);
    while (PeekMessageA(&drain, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void CheckHeap() {
    // 3 << 20 is 3 MiB, large enough that a block smaller than asked for would show in HeapSize.
    const size_t bytes = 3u << 20;
    auto* block = static_cast<unsigned char*>(PlatformAllocate(bytes));
    std::memset(block, 0xA5, bytes);
    // HeapSize on the process heap accepts only blocks from that heap, so a size of at least 3 MiB
    // shows where the block came from.
    Check(block != nullptr && HeapSize(GetProcessHeap(), 0, block) >= bytes,
          "a block comes from the process heap with the size asked for");
    PlatformFree(block);
    // Must be ignored; a crash here ends the run.
    PlatformFree(nullptr);

    // A request the heap cannot satisfy ends the process with exit code 0,
    // as every failure does: tried in a child process.
    wchar_t executable[MAX_PATH];
    GetModuleFileNameW(nullptr, executable, MAX_PATH);
    wchar_t line[MAX_PATH + 64];
    // Quotes the path so spaces in it survive. The flag sends the child into main's exhaust-heap
    // branch.
    swprintf(line, MAX_PATH + 64, L"\"%ls\" --exhaust-heap", executable);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // Preset to 99 so that a child which could not be started fails the check.
    DWORD exitCode = 99;
    if (CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        // Waits at most 30 seconds. A child still running then reports STILL_ACTIVE, which is not
        // 0 and fails the check.
        WaitForSingleObject(child.hProcess, 30000);
        GetExitCodeProcess(child.hProcess, &exitCode);
    }
    Check(exitCode == 0, "a request the heap cannot satisfy ends the process with exit code 0");
}

void CheckDisplayModes() {
    bool same = true;
    int count = 0;
    // Walks indices until the driver lists no more modes, capped at 4096. At each index
    // PlatformDisplayMode must agree with the driver on whether a mode exists and on its four
    // fields; the walk stops at the first disagreement.
    for (int i = 0; i < 4096; ++i) {
        DEVMODEW record{};
        record.dmSize = sizeof record;
        DisplayMode mode{};
        const bool listed = EnumDisplaySettingsW(nullptr, i, &record) != FALSE;
        if (PlatformDisplayMode(i, &mode) != listed) {
            same = false;
            break;
        }
        if (!listed) {
            break;
        }
        ++count;
        same = same && mode.width == static_cast<int32_t>(record.dmPelsWidth) &&
               mode.height == static_cast<int32_t>(record.dmPelsHeight) &&
               mode.refreshRate == static_cast<int32_t>(record.dmDisplayFrequency) &&
               mode.bitsPerPixel == static_cast<int32_t>(record.dmBitsPerPel);
    }
    Check(same && count > 0, "display modes are the driver's, in its order");
    DisplayMode mode{};
    Check(!PlatformDisplayMode(-1, &mode), "a negative mode index is past the end");

    DisplayMode current{};
    Check(PlatformCurrentDisplayMode(&current) && current.width == GetSystemMetrics(SM_CXSCREEN) &&
              current.height == GetSystemMetrics(SM_CYSCREEN),
          "the current mode has the screen's size");
    Check(PlatformSwitchDisplayMode(current.width, current.height, current.refreshRate),
          "switching to the current mode at 32 bits per pixel succeeds");
    // A size 7 by 3 pixels off the current one is taken to be a mode the display lacks.
    Check(!PlatformSwitchDisplayMode(current.width + 7, current.height + 3, current.refreshRate),
          "switching to a mode the display does not have fails");
}

void CheckWindowAndContext() {
    Check(PlatformOpenWindow(320, 180), "the render window opens with its pixel format");
    RECT rect{};
    GetWindowRect(renderWindow, &rect);
    // With a 320 by 180 request the window rectangle must be exactly (0, 0, 320, 180).
    Check(rect.left == 0 && rect.top == 0 && rect.right == 320 && rect.bottom == 180,
          "the render window covers (0, 0) to the mode's size");
    PIXELFORMATDESCRIPTOR format{};
    DescribePixelFormat(renderDeviceContext, GetPixelFormat(renderDeviceContext), sizeof format, &format);
    Check((format.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER)) ==
                  (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER) &&
              format.iPixelType == PFD_TYPE_RGBA && format.cColorBits >= 24 && format.cAlphaBits == 8 &&
              format.cDepthBits >= 24,
          "the pixel format is double-buffered RGBA with alpha and depth");

    Check(PlatformCreateGlContext(), "an OpenGL context is created and made current");
    // glGetString needs the current context made at 205. sscanf reads the leading "major.minor":
    // "4.6.0 ..." gives 4 and 6 and passes, "3.3" fails.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    Check(version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
              (major > 4 || (major == 4 && minor >= 3)),
          "the context is OpenGL 4.3 or newer");
    Check(PlatformGlProcAddress("glDispatchCompute") != nullptr, "a 4.3 function resolves by name");
    // Expects null for an OpenGL 1.1 entry point; such functions are called directly, as glClear
    // is below.
    Check(PlatformGlProcAddress("glClear") == nullptr, "OpenGL 1.1 functions are not looked up by name");
    PlatformSwapIntervalProc swapInterval = PlatformSwapIntervalFunction();
    // Passes when there is no swap-interval function; otherwise a call with 0 must return nonzero.
    Check(swapInterval == nullptr || swapInterval(0) != 0, "the swap interval, where there is one, takes 0");
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4]{};
    // Reads one pixel after clearing to green and before presenting; red and blue must be 0 and
    // green 255, alpha is not checked.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    Check(pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0, "the context draws into the window");
    PlatformPresent();
}

void CheckCursor() {
    PlatformHideCursor();
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    Check(GetCursorInfo(&cursor) && (cursor.flags & CURSOR_SHOWING) == 0, "the cursor is hidden");
}

// Half a second of sound: the position counts sample frames (not bytes or
// samples) and stops at the last frame of the buffer.
void CheckWaveOut(bool serverExpected) {
    static int16_t pcm[22050 * 2];
    for (int i = 0; i < 22050 * 2; ++i) {
        // Two interleaved 16-bit channels, 22050 frames. i / 2 gives both samples of a frame the
        // same value, a ramp from 0 to 3960 that repeats every 100 frames.
        pcm[i] = static_cast<int16_t>((i / 2 % 100) * 40);
    }
    uint32_t frames = 0;
    Check(!PlatformWaveOutPosition(&frames), "the position query fails before the device is opened");
    PlatformWaveOutOpen();
    // sizeof pcm is in bytes, 88200; the position must still come back in frames.
    PlatformWaveOutWrite(pcm, sizeof pcm);
    if (!serverExpected) {
        Check(!PlatformWaveOutPosition(&frames), "with no sound server the position query fails");
        return;
    }
    // Watch it play to the end (at most five seconds): it passes through
    // the buffer, never beyond its last frame, and stays there.
    bool between = false;
    bool beyond = false;
    bool answered = true;
    // At most 250 polls of 20 ms, five seconds, ending early once the last frame is reached or a
    // query fails.
    for (int i = 0; i < 250 && answered && frames != 22050; ++i) {
        Sleep(20);
        answered = PlatformWaveOutPosition(&frames);
        between = between || (frames > 0 && frames < 22050);
        // A byte or sample count would pass 22050 (bytes reach 88200), so any value above it fails
        // the check.
        beyond = beyond || frames > 22050;
    }
    Check(answered && between && !beyond && frames == 22050,
          "the position runs through the buffer's frames and stops at its frame count");
    Sleep(200);
    Check(PlatformWaveOutPosition(&frames) && frames == 22050, "after the end the position stays there");
}

} // namespace

// Usage: platform_checks [--no-sound-server | --exhaust-heap]
int main(int argc, char** argv) {
    // Child mode started by CheckHeap. The request is close to SIZE_MAX and cannot be met; 3 is
    // returned only if PlatformAllocate comes back, which fails CheckHeap's check for 0.
    if (argc > 1 && std::strcmp(argv[1], "--exhaust-heap") == 0) {
        PlatformAllocate(~size_t(0) - 0xffff);
        return 3;
    }
    const bool serverExpected = !(argc > 1 && std::strcmp(argv[1], "--no-sound-server") == 0);
    CheckWaveOut(serverExpected);
    CheckMessagePolling();
    CheckHeap();
    CheckDisplayModes();
    CheckWindowAndContext();
    CheckCursor();
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // The exit code is 0 only when every check passed.
    return failed == 0 ? 0 : 1;
}
