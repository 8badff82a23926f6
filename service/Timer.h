// Timer1, the service's tick clock: a timer on a hidden window that belongs to
// the thread that creates it. That thread's message loop runs every tick, so
// the ticks never overlap and go on whatever the service thread does (paused
// included). Enable and Disable may be called from any thread: the window's
// own thread carries them out, so no tick starts after Disable returns.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "Handles.h"

class TTimer {
 public:
  // Creates the timer disabled. onTimer runs on the creating thread; whatever
  // escapes it goes to onError with its message, and the timer keeps running.
  TTimer(UINT intervalMs, std::function<void()> onTimer, std::function<void(std::string_view)> onError);
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  // False when the system has no timer left.
  bool Enable();
  void Disable();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Tick();

  UINT interval_;
  std::function<void()> onTimer_;
  std::function<void(std::string_view)> onError_;
  bool enabled_ = false;  // touched on the window's thread only
  TWindow window_;
};
