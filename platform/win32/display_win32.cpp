#include "platform/platform.h"
#include "platform/win32/render_window.h"

#include <windows.h>

HWND renderWindow;
HDC renderDeviceContext;

namespace {

static_assert(sizeof(DEVMODEW) == 220, "the display-mode record size the driver expects");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel-format request size");

bool EnumerateMode(DWORD modeNumber, DisplayMode* mode) {
    DEVMODEW record{};
    record.dmSize = sizeof(DEVMODEW);
    record.dmDriverExtra = 0;
    if (!EnumDisplaySettingsW(nullptr, modeNumber, &record)) {
        return false;
    }
    *mode = DisplayMode{static_cast<int32_t>(record.dmPelsWidth), static_cast<int32_t>(record.dmPelsHeight),
                        static_cast<int32_t>(record.dmDisplayFrequency),
                        static_cast<int32_t>(record.dmBitsPerPel)};
    return true;
}

// Double-buffered RGBA with 32-bit colour, 8-bit alpha and a 32-bit depth
// buffer; every other field 0.
PIXELFORMATDESCRIPTOR RenderPixelFormat() {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    format.cDepthBits = 32;
    format.cStencilBits = 0;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

} // namespace

bool PlatformDisplayMode(int32_t index, DisplayMode* mode) {
    return index >= 0 && EnumerateMode(static_cast<DWORD>(index), mode);
}

bool PlatformCurrentDisplayMode(DisplayMode* mode) {
    return EnumerateMode(ENUM_CURRENT_SETTINGS, mode);
}

bool PlatformSwitchDisplayMode(int32_t width, int32_t height, int32_t refreshRate) {
    DEVMODEW request{};
    request.dmSize = sizeof(DEVMODEW);
    request.dmDriverExtra = 0;
    request.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    request.dmBitsPerPel = 32;
    request.dmPelsWidth = static_cast<DWORD>(width);
    request.dmPelsHeight = static_cast<DWORD>(height);
    request.dmDisplayFrequency = static_cast<DWORD>(refreshRate);
    // Temporary: the mode goes back by itself when the process ends.
    return ChangeDisplaySettingsW(&request, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

bool PlatformOpenWindow(int32_t width, int32_t height) {
    // The system's static-control class: the window needs no procedure of its
    // own, the message poll picks out Escape before anything is dispatched.
    renderWindow = CreateWindowExA(0, "static", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                   nullptr, nullptr, nullptr);
    if (renderWindow == nullptr) {
        return false;
    }
    renderDeviceContext = GetDC(renderWindow);
    const PIXELFORMATDESCRIPTOR format = RenderPixelFormat();
    // A zero index from ChoosePixelFormat makes SetPixelFormat fail.
    const int formatIndex = ChoosePixelFormat(renderDeviceContext, &format);
    return SetPixelFormat(renderDeviceContext, formatIndex, &format) != FALSE;
}

void PlatformHideCursor() {
    ShowCursor(FALSE);
}

void PlatformPresent() {
    SwapBuffers(renderDeviceContext);
}
