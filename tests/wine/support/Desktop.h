// Finding and driving the windows of a program under test: its top-level
// windows by process, class and caption, the texts of their controls, and
// message boxes (class #32770) read and closed the way a user would.
// Windows need the X display that scripts/test provides.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace harness {

// The visible or hidden top-level windows that belong to a process.
std::vector<HWND> TopWindowsOf(DWORD processId);
// The first top-level window of the process with that class (and caption,
// unless empty); nullptr when there is none.
HWND FindTopWindow(DWORD processId, const std::string& className, const std::string& caption = "");
// Polls FindTopWindow until it finds one; nullptr on timeout.
HWND WaitForTopWindow(DWORD processId, const std::string& className, const std::string& caption = "",
                      DWORD timeoutMs = 30000);

// A window's text read with WM_GETTEXT (GetWindowText can be stale for
// another process's controls).
std::string WindowText(HWND window);
std::string WindowClass(HWND window);

// A message box as the user sees it.
struct MessageBoxView {
  HWND window = nullptr;
  std::string caption;
  std::string text;          // the Static with id 65535, line breaks included
  // The icon the box shows, nullptr without one. Wine loads icons per
  // process, so only its presence can be compared, not its kind.
  HICON icon = nullptr;
  std::vector<std::string> buttons;  // the visible buttons' captions, in child order
};
// Waits until the process shows a message box and reads it; nullopt on timeout.
std::optional<MessageBoxView> WaitForMessageBox(DWORD processId, DWORD timeoutMs = 30000);

// Presses a button of a dialog (BM_CLICK); IDOK closes a message box.
void ClickButton(HWND dialog, int id);

// The direct children of a window in Z order; for controls that is the order
// of creation, which is also the tab order.
std::vector<HWND> ChildrenOf(HWND parent);
// The first child of that class (and caption, unless empty); nullptr when none.
HWND FindChildWindow(HWND parent, const std::string& className, const std::string& caption = "");

// The outer rectangle in screen coordinates.
RECT ScreenRectOf(HWND window);
// A child's outer rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);

// Polls WindowText until it equals text; false on timeout.
bool WaitForWindowText(HWND window, const std::string& text, DWORD timeoutMs = 30000);
// Replaces a control's text with WM_SETTEXT, as typing over it would; true
// when the control took it.
bool ReplaceWindowText(HWND window, const std::string& text);

}  // namespace harness
