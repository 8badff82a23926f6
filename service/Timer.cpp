#include "Timer.h"

#include <exception>

namespace {

constexpr char kWindowClass[] = "DravonelTimer1";
constexpr UINT_PTR kTimerId = 1;
// Sent by Enable and Disable to the window's thread.
constexpr UINT kEnableTimer = WM_APP + 1;
constexpr UINT kDisableTimer = WM_APP + 2;

}  // namespace

TTimer::TTimer(UINT intervalMs, std::function<void()> onTimer, std::function<void(std::string_view)> onError)
    : interval_(intervalMs), onTimer_(std::move(onTimer)), onError_(std::move(onError)) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);  // a second timer finds the class registered already
  // A message-only window: never shown, and no broadcast (an end of session
  // included) ever reaches it.
  window_ = TWindow(CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr));
  if (window_) SetWindowLongPtrA(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

bool TTimer::Enable() { return window_ && SendMessageA(window_.get(), kEnableTimer, 0, 0) != 0; }

void TTimer::Disable() {
  if (window_) SendMessageA(window_.get(), kDisableTimer, 0, 0);
}

LRESULT CALLBACK TTimer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (timer == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return timer->Handle(window, message, wParam, lParam);
}

LRESULT TTimer::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kEnableTimer:
      enabled_ = SetTimer(window, kTimerId, interval_, nullptr) != 0;
      return enabled_ ? 1 : 0;
    case kDisableTimer:
      enabled_ = false;
      KillTimer(window, kTimerId);
      return 0;
    case WM_TIMER:
      if (wParam == kTimerId && enabled_) Tick();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void TTimer::Tick() {
  // Nothing may escape into the message loop: an error ends this tick only.
  try {
    onTimer_();
  } catch (const std::exception& error) {
    onError_(error.what());
  } catch (...) {
    onError_("Unknown error");
  }
}
