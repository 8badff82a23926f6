// One owning type per kind of Win32 handle the service program opens. Each is
// move-only and closes its handle exactly once, on every path.
#pragma once

#include <windows.h>

#include <utility>

template <typename Traits>
class TUniqueHandle {
 public:
  using Type = typename Traits::Type;

  TUniqueHandle() = default;
  // Takes ownership; a failure value of the opening call (null or
  // INVALID_HANDLE_VALUE) makes an empty owner.
  explicit TUniqueHandle(Type h) : h_(Traits::IsValid(h) ? h : Type{}) {}
  TUniqueHandle(TUniqueHandle&& other) noexcept : h_(std::exchange(other.h_, Type{})) {}
  TUniqueHandle& operator=(TUniqueHandle&& other) noexcept {
    if (this != &other) {
      Close();
      h_ = std::exchange(other.h_, Type{});
    }
    return *this;
  }
  TUniqueHandle(const TUniqueHandle&) = delete;
  TUniqueHandle& operator=(const TUniqueHandle&) = delete;
  ~TUniqueHandle() { Close(); }

  Type get() const { return h_; }
  explicit operator bool() const { return h_ != Type{}; }
  void Close() {
    if (h_ != Type{}) Traits::Close(std::exchange(h_, Type{}));
  }

 private:
  Type h_{};
};

struct TKernelHandleTraits {
  using Type = HANDLE;
  static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
// Files, processes, threads, tokens, toolhelp snapshots.
using TKernelHandle = TUniqueHandle<TKernelHandleTraits>;

struct TFindHandleTraits {
  using Type = HANDLE;
  static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};
using TFindHandle = TUniqueHandle<TFindHandleTraits>;

struct TScHandleTraits {
  using Type = SC_HANDLE;
  static bool IsValid(SC_HANDLE h) { return h != nullptr; }
  static void Close(SC_HANDLE h) { CloseServiceHandle(h); }
};
using TScHandle = TUniqueHandle<TScHandleTraits>;

struct TRegKeyTraits {
  using Type = HKEY;
  static bool IsValid(HKEY h) { return h != nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};
using TRegKey = TUniqueHandle<TRegKeyTraits>;

struct TEventSourceTraits {
  using Type = HANDLE;
  static bool IsValid(HANDLE h) { return h != nullptr; }
  static void Close(HANDLE h) { DeregisterEventSource(h); }
};
using TEventSource = TUniqueHandle<TEventSourceTraits>;

struct TWindowTraits {
  using Type = HWND;
  static bool IsValid(HWND h) { return h != nullptr; }
  static void Close(HWND h) { DestroyWindow(h); }
};
using TWindow = TUniqueHandle<TWindowTraits>;
