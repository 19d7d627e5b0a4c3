#include "platform/platform.h"

#include <windows.h>

namespace {

// One message record for the whole run, reused by every poll.
MSG message;

} // namespace

bool PlatformPumpMessages() {
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    if (message.message == WM_QUIT || (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE)) {
        return true;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return false;
}
