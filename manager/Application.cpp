#include "Application.h"

#include "ManagerTexts.h"
#include "WindowRouting.h"

namespace {

constexpr char kClassName[] = "KelvrinApplication";
// Activating another window from inside WM_ACTIVATE confuses the activation
// order, so the application window posts this to itself instead.
constexpr UINT kActivateMainForm = WM_APP + 1;

std::string ModulePath() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, n < MAX_PATH ? n : 0);
}

}  // namespace

TApplication* Application = nullptr;

TApplication::TApplication(HINSTANCE instance) {
  RegisterOwnedClass<TApplication>(instance, kClassName, nullptr);

  // Zero-sized in the middle of the screen: invisible, yet a visible unowned
  // window, which is what earns the taskbar button.
  const std::string title = DefaultApplicationTitle(ModulePath());
  CreateWindowExA(0, kClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
                  instance, this);
  ShowWindow(handle_, SW_SHOWNOACTIVATE);
  Application = this;
}

TApplication::~TApplication() {
  Application = nullptr;
  if (handle_) DestroyWindow(handle_);
}

std::string TApplication::Title() const {
  char text[256] = {};
  const int n = GetWindowTextA(handle_, text, sizeof text);
  return std::string(text, n > 0 ? n : 0);
}

void TApplication::SetTitle(std::string_view title) { SetWindowTextA(handle_, std::string(title).c_str()); }

void TApplication::Run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Tab, the arrow keys and Space work in the form as in a dialog.
    if (mainForm_ && IsDialogMessageA(mainForm_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void TApplication::Terminate() { PostQuitMessage(0); }

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case kActivateMainForm:
      OnActivateMainForm();
      return 0;
    case WM_CLOSE:  // "Close window" on the taskbar button
      OnClose();
      return 0;
    default:
      return DefWindowProcA(handle_, message, wParam, lParam);
  }
}

void TApplication::OnActivate(WPARAM state) {
  if (LOWORD(state) != WA_INACTIVE) PostMessageA(handle_, kActivateMainForm, 0, 0);
}

void TApplication::OnActivateMainForm() {
  if (mainForm_ && IsWindowVisible(mainForm_) && IsWindowEnabled(mainForm_) && !IsIconic(handle_)) {
    SetActiveWindow(mainForm_);
  }
}

void TApplication::OnClose() { Terminate(); }
