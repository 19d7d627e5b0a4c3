// Looks at the windows of another process under test from the outside, the
// way the window manager sees them, and prints one line per fact for test
// scripts to compare.
// Usage:
//   win32_inspect dialog [SECONDS]  the setup dialog's windows, lists and check box
//   win32_inspect render [SECONDS]  the borderless render window and the screen
//   win32_inspect quit-dialog       posts WM_QUIT to the dialog's thread
//   win32_inspect quit-render       posts WM_QUIT to the render window's thread
// Exit code 2 when the window did not appear in time.
#define UNICODE
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    char buffer[1024];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return n > 0 ? std::string(buffer) : std::string();
}

std::string ClassOf(HWND window) {
    wchar_t name[256];
    return GetClassNameW(window, name, 256) > 0 ? Utf8(name) : std::string();
}

std::string TextOf(HWND window) {
    wchar_t text[512];
    text[0] = L'\0';
    GetWindowTextW(window, text, 512);
    return Utf8(text);
}

// The window's rectangle in its parent's client coordinates (the screen for
// a top-level window).
RECT PlacementOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    HWND parent = GetParent(window);
    if (parent != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    }
    return rect;
}

void PrintComboBox(const std::string& path, HWND list) {
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    std::printf("%s items", path.c_str());
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t item[256];
        item[0] = L'\0';
        if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 255) {
            SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        }
        std::printf("%s%s", i == 0 ? " " : "|", Utf8(item).c_str());
    }
    std::printf("\n%s selected %d\n", path.c_str(), static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)));
    RECT dropped{};
    SendMessageW(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    std::printf("%s dropped-height %ld\n", path.c_str(), dropped.bottom - dropped.top);
}

// One "path key value" line per fact; path names each window by class and
// text from the top-level window down.
void PrintWindow(HWND window, const std::string& parentPath) {
    const std::string path = parentPath + "/" + ClassOf(window) + ":" + TextOf(window);
    const RECT rect = PlacementOf(window);
    std::printf("%s style 0x%08lx\n", path.c_str(),
                static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    std::printf("%s exstyle 0x%08lx\n", path.c_str(),
                static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)));
    std::printf("%s rect %ld %ld %ld %ld\n", path.c_str(), rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    std::printf("%s id %ld\n", path.c_str(), static_cast<long>(GetWindowLongPtrW(window, GWLP_ID)));
    const std::string className = ClassOf(window);
    if (className == "ComboBox") {
        PrintComboBox(path, window);
    }
    if (className == "Button" && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        std::printf("%s checked %d\n", path.c_str(),
                    static_cast<int>(SendMessageW(window, BM_GETCHECK, 0, 0)));
    }
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        PrintWindow(child, path);
    }
}

struct Search {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchVisibleTopLevel(HWND window, LPARAM data) {
    Search* search = reinterpret_cast<Search*>(data);
    wchar_t name[256];
    if (IsWindowVisible(window) && GetClassNameW(window, name, 256) > 0 &&
        _wcsicmp(name, search->className) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForTopLevel(const wchar_t* className, double seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        Search search{className, nullptr};
        EnumWindows(MatchVisibleTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            return search.found;
        }
        Sleep(50);
    }
    return nullptr;
}

const wchar_t* const SetupClass = L"Tavi64kIntroEngineSetup";

// The dialog is visible from its creation on, before its controls exist: it
// is complete once the last control, Exit, is there and the dialog's thread
// waits for input again.
HWND WaitForCompleteDialog(double seconds) {
    HWND dialog = WaitForTopLevel(SetupClass, seconds);
    for (int i = 0; dialog != nullptr && i < seconds * 20; ++i) {
        if (FindWindowExW(dialog, nullptr, L"Button", L"Exit") != nullptr) {
            DWORD_PTR ignored;
            SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
            return dialog;
        }
        Sleep(50);
    }
    return nullptr;
}

int InspectDialog(double seconds) {
    HWND dialog = WaitForCompleteDialog(seconds);
    if (dialog == nullptr) {
        return 2;
    }
    std::printf("class style 0x%08lx\n", static_cast<unsigned long>(GetClassLongPtrW(dialog, GCL_STYLE)));
    std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    PrintWindow(dialog, "");
    return 0;
}

int InspectRender(double seconds) {
    HWND window = WaitForTopLevel(L"Static", seconds);
    if (window == nullptr) {
        return 2;
    }
    std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const RECT rect = PlacementOf(window);
    std::printf("render text \"%s\"\n", TextOf(window).c_str());
    std::printf("render style 0x%08lx\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    std::printf("render exstyle 0x%08lx\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)));
    std::printf("render rect %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    std::printf("setup dialog %s\n", FindWindowW(SetupClass, nullptr) != nullptr ? "present" : "gone");
    return 0;
}

int PostQuit(const wchar_t* className) {
    HWND window = className == SetupClass ? WaitForCompleteDialog(10) : WaitForTopLevel(className, 10);
    if (window == nullptr) {
        return 2;
    }
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    return PostThreadMessageW(thread, WM_QUIT, 0, 0) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: win32_inspect dialog|render|quit-dialog|quit-render [SECONDS]\n");
        return 1;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
    int result = 1;
    if (std::strcmp(argv[1], "dialog") == 0) {
        result = InspectDialog(seconds);
    } else if (std::strcmp(argv[1], "render") == 0) {
        result = InspectRender(seconds);
    } else if (std::strcmp(argv[1], "quit-dialog") == 0) {
        result = PostQuit(SetupClass);
    } else if (std::strcmp(argv[1], "quit-render") == 0) {
        result = PostQuit(L"Static");
    }
    std::fflush(stdout);
    return result;
}
