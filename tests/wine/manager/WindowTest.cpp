// The window as an administrator meets it: its layout, the state it shows
// once a second, and how its buttons start the service program. The SCM
// entries here are made by the test itself and the recorder stands in for
// the service program, so the states are the ones the test chose.
#include "Desktop.h"
#include "Harness.h"
#include "KelvrinDriver.h"
#include "Scm.h"
#include "ServiceScene.h"

#include <gtest/gtest.h>

using namespace harness;
using namespace kelvrin;

namespace {

using ManagerWindow = WithoutDravonel;

// The control that has the keyboard focus in a window's thread.
HWND KeyboardFocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

struct ControlLayout {
  const char* className;
  const char* caption;  // null: not compared (the edit box's text changes)
  RECT rect;            // in the form's client area; right 0: not compared
  bool visible;
  bool tabStop;
};

// In Z order, which is creation order and with it the tab order.
const ControlLayout kLayout[] = {
    // A label takes the size of its caption in whatever font stands in for
    // MS Sans Serif, so only its place is fixed.
    {"Static", "Service Status:", {16, 8, 0, 0}, true, false},
    {"Button", "Install", {16, 72, 91, 97}, true, true},
    {"Button", "Uninstall", {96, 72, 171, 97}, true, true},
    {"Button", "Start", {16, 112, 91, 137}, true, true},
    {"Button", "Stop", {96, 112, 171, 137}, true, true},
    {"Edit", nullptr, {16, 24, 169, 48}, true, true},
    {"Button", "Pause", {16, 152, 91, 177}, true, true},
    {"Button", "Resume", {96, 152, 171, 177}, true, true},
    {"Button", "Button1", {88, 208, 163, 233}, false, true},
};

TEST_F(ManagerWindow, LayoutAsDesignedAt96Dpi) {
  auto window = KelvrinWindow::Start(FolderWithRecorder("manager-layout"));
  ASSERT_NE(window->form(), nullptr);
  EXPECT_EQ(WindowText(window->form()), "Kelvrin");
  const RECT form = ScreenRectOf(window->form());
  EXPECT_EQ(form.left, 362);
  EXPECT_EQ(form.top, 124);
  EXPECT_EQ(form.right - form.left, 194);
  EXPECT_EQ(form.bottom - form.top, 219);
  const LONG_PTR style = GetWindowLongPtrA(window->form(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);

  const std::vector<HWND> controls = ChildrenOf(window->form());
  ASSERT_EQ(controls.size(), std::size(kLayout));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlLayout& expected = kLayout[i];
    HWND control = controls[i];
    SCOPED_TRACE(std::string(expected.className) + " " + (expected.caption ? expected.caption : "(edit box)"));
    EXPECT_EQ(WindowClass(control), expected.className);
    if (expected.caption) {
      EXPECT_EQ(WindowText(control), expected.caption);
    }
    const RECT rect = RectInParent(control);
    EXPECT_EQ(rect.left, expected.rect.left);
    EXPECT_EQ(rect.top, expected.rect.top);
    if (expected.rect.right) {
      EXPECT_EQ(rect.right, expected.rect.right);
      EXPECT_EQ(rect.bottom, expected.rect.bottom);
    }
    const LONG_PTR controlStyle = GetWindowLongPtrA(control, GWL_STYLE);
    EXPECT_EQ((controlStyle & WS_VISIBLE) != 0, expected.visible);
    EXPECT_EQ((controlStyle & WS_TABSTOP) != 0, expected.tabStop);
  }
  // An ordinary edit box: it takes typing.
  EXPECT_FALSE(GetWindowLongPtrA(window->edit(), GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(IsWindowEnabled(window->edit()));
}

// Wine's screen density for programs started while the object lives; the
// value is removed again at its end.
class ScreenDensity {
 public:
  explicit ScreenDensity(DWORD dpi) {
    RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ~ScreenDensity() { RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, "LogPixels"); }
  ScreenDensity(const ScreenDensity&) = delete;
  ScreenDensity& operator=(const ScreenDensity&) = delete;

 private:
  static constexpr const char* kKey = "Control Panel\\Desktop";
};

// On a 120 DPI screen every size and position in the form grows by a
// quarter, rounded to the nearest pixel; the form stays where it was placed.
TEST_F(ManagerWindow, ScaledOnA120DpiScreen) {
  std::unique_ptr<KelvrinWindow> window;
  {
    ScreenDensity density(120);
    window = KelvrinWindow::Start(FolderWithRecorder("manager-dpi"));
  }
  ASSERT_NE(window->form(), nullptr);
  const RECT form = ScreenRectOf(window->form());
  EXPECT_EQ(form.left, 362);
  EXPECT_EQ(form.top, 124);
  EXPECT_EQ(form.right - form.left, 243);   // 194 * 1.25 = 242.5
  EXPECT_EQ(form.bottom - form.top, 274);   // 219 * 1.25 = 273.75
  struct Scaled {
    const char* className;
    const char* caption;
    RECT rect;
  };
  const Scaled controls[] = {
      {"Button", "Install", {20, 90, 114, 121}},   // 16, 72, 75 x 25
      {"Button", "Resume", {120, 190, 214, 221}},  // 96, 152, 75 x 25
      {"Edit", "", {20, 30, 211, 60}},             // 16, 24, 153 x 24
  };
  for (const Scaled& expected : controls) {
    SCOPED_TRACE(expected.caption);
    const RECT rect = RectInParent(FindChildWindow(window->form(), expected.className, expected.caption));
    EXPECT_EQ(rect.left, expected.rect.left);
    EXPECT_EQ(rect.top, expected.rect.top);
    EXPECT_EQ(rect.right, expected.rect.right);
    EXPECT_EQ(rect.bottom, expected.rect.bottom);
  }
}

// The classic arrangement: an unowned, visible application window carries the
// taskbar button and the title; the form, owned by it, has no button of its own.
TEST_F(ManagerWindow, TaskbarShowsTheStateWhileTheFormStaysKelvrin) {
  auto window = KelvrinWindow::Start(FolderWithRecorder("manager-taskbar"));
  ASSERT_NE(window->form(), nullptr);
  HWND application = window->application();
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(GetWindow(application, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(application));
  EXPECT_FALSE(GetWindowLongPtrA(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongPtrA(window->form(), GWL_EXSTYLE) & WS_EX_APPWINDOW);

  ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
  EXPECT_EQ(window->Title(), "Svc status: NOT INSTALLED");
  EXPECT_EQ(WindowText(window->form()), "Kelvrin");
}

TEST_F(ManagerWindow, NotInstalledOffersInstallAlone) {
  auto window = KelvrinWindow::Start(FolderWithRecorder("manager-not-installed"));
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
  EXPECT_EQ(window->Enabled(), kOnlyInstall);
  EXPECT_FALSE(IsWindowVisible(window->button("Button1")));
}

TEST_F(ManagerWindow, TextTypedIntoTheEditBoxIsReplacedByTheNextPoll) {
  auto window = KelvrinWindow::Start(FolderWithRecorder("manager-typing"));
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
  EXPECT_EQ(window->NextPoll(), "NOT INSTALLED");
}

// A service registered before the window starts is opened at start-up.
TEST_F(ManagerWindow, StoppedServiceOffersStartAndUninstall) {
  RegisteredService service(kDravonel, kDravonel, kNoProgram);
  ASSERT_TRUE(service.ok()) << service.error();
  auto window = KelvrinWindow::Start(FolderWithRecorder("manager-stopped"));
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("STOPPED"));
  EXPECT_EQ(window->Enabled(), kStartAndUninstall);
  EXPECT_EQ(window->Title(), "Svc status: STOPPED");
  // Install had the keyboard focus until the poll disabled it; the focus has
  // moved on to the first control that can take it.
  EXPECT_TRUE(WaitFor([&] { return KeyboardFocusOf(window->form()) == window->button("Uninstall"); },
                      kStateTimeoutMs));
}

// Registered by other means after the window started: the window holds no
// handle to it, finds the display name, and offers nothing.
TEST_F(ManagerWindow, ServiceRegisteredAfterStartUpIsUndefined) {
  auto window = KelvrinWindow::Start(FolderWithRecorder("manager-undefined"));
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
  {
    RegisteredService service(kDravonel, kDravonel, kNoProgram);
    ASSERT_TRUE(service.ok()) << service.error();
    ASSERT_TRUE(window->WaitForState("UNDEFINED"));
    EXPECT_EQ(window->Enabled(), kNone);
    EXPECT_EQ(window->Title(), "Svc status: UNDEFINED");
  }
  EXPECT_TRUE(window->WaitForState("NOT INSTALLED"));
}

// The existence test compares display names, not service names.
TEST_F(ManagerWindow, ServiceOfOurNameWithAnotherDisplayNameCountsAsNotInstalled) {
  auto window = KelvrinWindow::Start(FolderWithRecorder("manager-other-display"));
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
  RegisteredService service(kDravonel, "Dravonel Copy", kNoProgram);
  ASSERT_TRUE(service.ok()) << service.error();
  EXPECT_EQ(window->NextPoll(), "NOT INSTALLED");
  EXPECT_EQ(window->Enabled(), kOnlyInstall);
}

// Closing the form, or the taskbar button's window, ends the program; the
// SCM connection it opened closes without a word (a message box would keep
// the program alive).
TEST_F(ManagerWindow, ClosingEndsTheProgramQuietly) {
  for (const bool viaTaskbar : {false, true}) {
    SCOPED_TRACE(viaTaskbar ? "closed from the taskbar" : "form closed");
    auto window = KelvrinWindow::Start(FolderWithRecorder("manager-close"));
    ASSERT_NE(window->form(), nullptr);
    ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
    PostMessageA(viaTaskbar ? window->application() : window->form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window->process().Wait(kWindowTimeoutMs), 0u);
  }
}

// Install and Uninstall start the service program of the current directory by
// its full path, hidden, with the switch alone. A program of that name beside
// Kelvrin.exe, which the shell would search first for a bare name, is never
// started.
TEST_F(ManagerWindow, InstallAndUninstallRunTheServiceProgramOfTheCurrentDirectory) {
  const std::string decoy = FolderWithRecorder("manager-run-decoy");
  CopyFileA(BinFile("Kelvrin.exe").c_str(), (decoy + "\\Kelvrin.exe").c_str(), FALSE);
  const std::string app = FolderWithRecorder("manager-run-app");

  auto window = KelvrinWindow::Start(app, decoy + "\\Kelvrin.exe");
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
  window->Click("Install");
  ASSERT_TRUE(WaitFor([&] { return RecordedStarts(app).size() == 1; }, kStateTimeoutMs));
  // The recorder registers nothing, so the window stays where it was.
  EXPECT_EQ(window->NextPoll(), "NOT INSTALLED");

  // Uninstall is offered for a service the window holds a handle to.
  RegisteredService service(kDravonel, kDravonel, kNoProgram);
  ASSERT_TRUE(service.ok()) << service.error();
  window->process().Kill();
  window = KelvrinWindow::Start(app, decoy + "\\Kelvrin.exe");
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("STOPPED"));
  window->Click("Uninstall");
  ASSERT_TRUE(WaitFor([&] { return RecordedStarts(app).size() == 2; }, kStateTimeoutMs));
  // The handle is closed at once: the service is still registered, but the
  // window can no longer query it.
  EXPECT_TRUE(window->WaitForState("UNDEFINED"));
  window->process().Kill();

  const std::vector<RecordedStart> starts = RecordedStarts(app);
  ASSERT_EQ(starts.size(), 2u);
  const std::string program = app + "\\DravoskSvc.exe";
  EXPECT_EQ(starts[0].program, program);
  EXPECT_EQ(starts[0].parameters, "/install");
  EXPECT_EQ(starts[0].show, std::to_string(SW_HIDE));
  EXPECT_EQ(starts[1].program, program);
  EXPECT_EQ(starts[1].parameters, "/uninstall");
  EXPECT_EQ(starts[1].show, std::to_string(SW_HIDE));
  EXPECT_TRUE(RecordedStarts(decoy).empty());
}

}  // namespace
