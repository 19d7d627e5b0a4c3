#pragma once
// Handles of the render window that the display and context code share; both
// are kept for the whole run.

#include <windows.h>

extern HWND renderWindow;
// Obtained once; every present and the GL context use it.
extern HDC renderDeviceContext;
