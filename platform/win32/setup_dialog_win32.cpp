#include "platform/platform.h"

// The dialog is wide-character throughout, system resource names included.
#define UNICODE
#include <windows.h>

namespace {

const wchar_t* const SetupClassName = L"Tavi64kIntroEngineSetup";
const DWORD GroupStyle = WS_CHILD | WS_VISIBLE | BS_CENTER | BS_GROUPBOX;
const DWORD ListStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
const DWORD PushStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CENTER | BS_PUSHLIKE;

// True from the registration of the window class until Start is pressed:
// closing the dialog while it is set ends the process.
bool dialogRunning;
HINSTANCE instance;
HFONT dialogFont;
HWND dialogWindow;
HWND resolutionList;
HWND syncList;
HWND qualityList;
HWND fullScreenBox;
HWND startButton;
HWND exitButton;
SetupDialogResult startResult;

HWND CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width,
                   int height, HWND parent) {
    HWND window =
        CreateWindowExW(0, className, text, style, x, y, width, height, parent, nullptr, instance, nullptr);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
    return window;
}

// Items stay in insertion order (the list is not sorted), so index n of the
// list is item n of the model.
void FillList(HWND list, const char* const* items, int32_t count, int32_t selection) {
    for (int32_t i = 0; i < count; ++i) {
        wchar_t text[256];
        if (MultiByteToWideChar(CP_UTF8, 0, items[i], -1, text, 256) == 0) {
            text[0] = L'\0';
        }
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

int32_t Selection(HWND list) {
    return static_cast<int32_t>(SendMessageW(list, CB_GETCURSEL, 0, 0));
}

void OnStart() {
    dialogRunning = false;
    startResult.resolutionIndex = Selection(resolutionList);
    startResult.fullScreen = SendMessageW(fullScreenBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    startResult.syncIndex = Selection(syncList);
    startResult.qualityIndex = Selection(qualityList);
    // The default processing destroys the window; the process goes on since
    // the dialog no longer runs.
    SendMessageW(dialogWindow, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK SetupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_CLOSE:
        if (dialogRunning) {
            ExitProcess(0);
        }
        break;
    case WM_QUIT:
        ExitProcess(0);
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == exitButton) {
            ExitProcess(0);
        }
        if (reinterpret_cast<HWND>(lParam) == startButton) {
            OnStart();
        }
        break;
    default:
        break;
    }
    return result;
}

void RegisterSetupClass() {
    WNDCLASSW windowClass{};
    windowClass.style = CS_CLASSDC | CS_PARENTDC;
    windowClass.lpfnWndProc = SetupWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = SetupClassName;
    RegisterClassW(&windowClass);
}

void CreateSetupWindows(const SetupDialogLists& lists) {
    // 199 and 299 rather than the window size; the shift is arithmetic.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - 199) >> 1;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - 299) >> 1;
    dialogWindow = CreateWindowExW(WS_EX_WINDOWEDGE | WS_EX_TOPMOST, SetupClassName, L"Demo",
                                   WS_POPUP | WS_VISIBLE | WS_SYSMENU, x, y, 200, 300, nullptr, nullptr,
                                   instance, nullptr);
    dialogFont =
        CreateFontW(0, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    SendMessageW(dialogWindow, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);

    // No caption bar: the outer group box is the visible frame.
    HWND frame = CreateControl(L"Button", L"Demo", GroupStyle, 0, 0, 200, 300, dialogWindow);
    HWND resolutionGroup = CreateControl(L"Button", L"Resolution", GroupStyle, 16, 32, 168, 50, frame);
    HWND syncGroup =
        CreateControl(L"Button", L"Vertical synchronization", GroupStyle, 16, 98, 168, 50, frame);
    HWND qualityGroup = CreateControl(L"Button", L"Quality", GroupStyle, 16, 164, 168, 50, frame);
    // 133 is the height of the drop-down part.
    resolutionList = CreateControl(L"ComboBox", L"", ListStyle, 8, 18, 152, 133, resolutionGroup);
    FillList(resolutionList, lists.resolutionItems, lists.resolutionCount, lists.resolutionSelection);
    syncList = CreateControl(L"ComboBox", L"", ListStyle, 8, 18, 152, 133, syncGroup);
    FillList(syncList, lists.syncItems, lists.syncCount, lists.syncSelection);
    qualityList = CreateControl(L"ComboBox", L"", ListStyle, 8, 18, 152, 133, qualityGroup);
    FillList(qualityList, lists.qualityItems, lists.qualityCount, lists.qualitySelection);
    fullScreenBox = CreateControl(L"Button", L"Full screen",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CENTER | BS_AUTOCHECKBOX, 16, 226,
                                  168, 17, dialogWindow);
    SendMessageW(fullScreenBox, BM_SETCHECK, lists.fullScreenChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    startButton = CreateControl(L"Button", L"Start", PushStyle, 16, 259, 75, 25, dialogWindow);
    exitButton = CreateControl(L"Button", L"Exit", PushStyle, 109, 259, 75, 25, dialogWindow);
}

} // namespace

SetupDialogResult PlatformRunSetupDialog(const SetupDialogLists& lists) {
    instance = GetModuleHandleW(nullptr);
    RegisterSetupClass();
    dialogRunning = true;
    CreateSetupWindows(lists);
    UpdateWindow(dialogWindow);
    ShowWindow(dialogWindow, SW_SHOWNORMAL);
    SendMessageW(startButton, WM_SETFOCUS, 0, 0);

    MSG message;
    while (dialogRunning && GetMessageW(&message, nullptr, 0, 0) != 0) {
        // Escape ends the dialog whichever of its windows has the focus.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            ExitProcess(0);
        }
        if (!IsDialogMessageW(dialogWindow, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // After Start the window is gone and this does nothing; after a quit
    // message the dialog still runs and closing it ends the process.
    SendMessageW(dialogWindow, WM_CLOSE, 0, 0);
    return startResult;
}
