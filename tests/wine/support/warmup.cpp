// Opens and closes one window so that a fresh Wine server has its display
// connection ready before the first test that needs one.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  HWND window = CreateWindowExA(0, "STATIC", "warmup", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (window) DestroyWindow(window);
  return 0;
}
