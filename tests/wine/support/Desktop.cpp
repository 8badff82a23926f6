/*
 * Helpers for tests that drive a program's windows. Top-level windows are found by enumerating
 * them all and keeping those owned by the process, then matching class and caption; the waiting
 * forms poll that lookup through WaitFor. A standard message box is read into a view of its
 * caption, text, icon and visible buttons. The remaining helpers click buttons, list and find
 * children, give window rectangles and read or set window text.
 */
#include "Desktop.h"

#include "Harness.h"

namespace harness {

namespace {

struct Search {
  DWORD processId;
  std::vector<HWND> found;
};

// Returning TRUE keeps EnumWindows going, so every window of the process is collected.
BOOL CALLBACK CollectTopWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId) search->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopWindowsOf(DWORD processId) {
  Search search{processId, {}};
  EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindTopWindow(DWORD processId, const std::string& className, const std::string& caption) {
  for (HWND window : TopWindowsOf(processId)) {
    // An empty caption matches any caption.
    if (WindowClass(window) == className && (caption.empty() || WindowText(window) == caption)) return window;
  }
  return nullptr;
}

HWND WaitForTopWindow(DWORD processId, const std::string& className, const std::string& caption, DWORD timeoutMs) {
  HWND found = nullptr;
  // found is assigned inside the predicate so the successful lookup survives the wait; on timeout
  // it stays nullptr.
  WaitFor([&] { return (found = FindTopWindow(processId, className, caption)) != nullptr; }, timeoutMs);
  return found;
}

std::string WindowText(HWND window) {
  const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra byte leaves room for the terminator WM_GETTEXT writes; the resize then drops it,
  // e.g. length 5 gives a 6-byte buffer and 5 copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied));
  return text;
}

std::string WindowClass(HWND window) {
  char name[256];
  const int length = GetClassNameA(window, name, sizeof name);
  // GetClassNameA returns 0 on failure, which yields an empty string.
  return std::string(name, length > 0 ? length : 0);
}

std::optional<MessageBoxView> WaitForMessageBox(DWORD processId, DWORD timeoutMs) {
  // A box becomes visible once its dialog has been initialised: texts set,
  // unused buttons hidden.
  HWND box = nullptr;
  const bool shown = WaitFor(
      [&] {
        // "#32770" is the system dialog class that message boxes use.
        box = FindTopWindow(processId, "#32770");
        return box != nullptr && IsWindowVisible(box);
      },
      timeoutMs);
  if (!shown) return std::nullopt;
  MessageBoxView view;
  view.window = box;
  view.caption = WindowText(box);
  std::vector<HWND> children;
  EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    const int id = GetDlgCtrlID(child);
    const std::string cls = WindowClass(child);
    if (id == 0xFFFF && cls == "Static") view.text = WindowText(child);
    if (id == 1088 && cls == "Static") view.icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    // Hidden buttons are skipped, so only the buttons the box offers are listed.
    if (cls == "Button" && IsWindowVisible(child)) view.buttons.push_back(WindowText(child));
  }
  return view;
}

void ClickButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button) SendMessageA(button, BM_CLICK, 0, 0);
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  // GW_CHILD and GW_HWNDNEXT walk only direct children, whereas EnumChildWindows also visits
  // descendants.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

HWND FindChildWindow(HWND parent, const std::string& className, const std::string& caption) {
  return FindWindowExA(parent, nullptr, className.c_str(), caption.empty() ? nullptr : caption.c_str());
}

RECT ScreenRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT RectInParent(HWND child) {
  RECT rect = ScreenRectOf(child);
  // A null source means screen coordinates, and the two points are the rectangle's top-left and
  // bottom-right corners.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool WaitForWindowText(HWND window, const std::string& text, DWORD timeoutMs) {
  return WaitFor([&] { return WindowText(window) == text; }, timeoutMs);
}

bool ReplaceWindowText(HWND window, const std::string& text) {
  // WM_SETTEXT returns TRUE when the text was set.
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) == TRUE;
}

}  // namespace harness
