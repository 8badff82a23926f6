// Owners of the window program's handles: each closes its handle once, on
// every path, and cannot be copied.
#pragma once

#include <windows.h>

#include <utility>

// Owns a handle of type H and closes it with Closer when it goes.
template <typename H, typename Closer>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(H h) : h_(h) {}
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // Gives the handle up without releasing it.
  H Detach() { return std::exchange(h_, nullptr); }

 private:
  void Reset() {
    if (h_) Closer{}(std::exchange(h_, nullptr));
  }
  H h_ = nullptr;
};

struct CloseServiceHandleOf {
  void operator()(SC_HANDLE h) const { CloseServiceHandle(h); }
};

struct DeleteFontOf {
  void operator()(HFONT h) const { DeleteObject(h); }
};

// An SCM connection or a service handle.
class ScHandle : public UniqueHandle<SC_HANDLE, CloseServiceHandleOf> {
 public:
  using UniqueHandle::UniqueHandle;

  // CloseServiceHandle, also on none (which the SCM refuses); returns whether
  // the SCM accepted. The handle is none afterwards.
  bool Close() { return CloseServiceHandle(Detach()) != FALSE; }
};

using FontHandle = UniqueHandle<HFONT, DeleteFontOf>;

// A window's device context (the screen's for none), for one measurement.
class WindowDC {
 public:
  explicit WindowDC(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;

  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};
