#include "Main.h"

#include "Application.h"
#include "Dialogs.h"
#include "ManagerTexts.h"
#include "StateTable.h"
#include "SvcUtils.h"
#include "WindowRouting.h"

namespace {

constexpr char kClassName[] = "TKelvrinForm";

// The control of each action button, in the order of ButtonStates.
constexpr std::array<ControlId, kActionButtonCount> kActionButtonIds = {
    kIdInstall, kIdUninstall, kIdStart, kIdStop, kIdPause, kIdResume};

// The first user-defined control code; the service ignores it.
constexpr DWORD kUserControlCode = 128;

// The existence test looks at services in their own or a shared process,
// active or not.
constexpr DWORD kServiceTypes = SERVICE_WIN32;
constexpr DWORD kServiceStates = SERVICE_STATE_ALL;

bool FileExists(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FullPathName(const std::string& name) {
  char path[MAX_PATH] = {};
  const DWORD n = GetFullPathNameA(name.c_str(), MAX_PATH, path, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(path, n) : name;
}

int ScreenDpi() {
  WindowDC screen;
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : 96;
}

const char* WindowClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "STATIC";
    case ControlKind::Edit: return "EDIT";
    case ControlKind::PushButton: break;
  }
  return "BUTTON";
}

DWORD StyleOf(const ControlDesign& control) {
  DWORD style = WS_CHILD;
  if (control.visible) style |= WS_VISIBLE;
  if (control.tabStop) style |= WS_TABSTOP;
  switch (control.kind) {
    case ControlKind::Label: return style | SS_LEFT | SS_NOPREFIX;
    case ControlKind::Edit: return style | ES_LEFT | ES_AUTOHSCROLL;
    case ControlKind::PushButton: break;
  }
  return style | BS_PUSHBUTTON;
}

DWORD ExStyleOf(const ControlDesign& control) { return control.kind == ControlKind::Edit ? WS_EX_CLIENTEDGE : 0; }

// A label takes the size of its caption in its font, so that it reads whole
// whichever font the system puts in place of MS Sans Serif.
void AutoSize(HWND label, HFONT font) {
  char text[256] = {};
  const int n = GetWindowTextA(label, text, sizeof text);
  WindowDC dc(label);
  if (!dc.get()) return;
  const HGDIOBJ previous = SelectObject(dc.get(), font);
  RECT extent{};
  DrawTextA(dc.get(), text, n, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc.get(), previous);
  SetWindowPos(label, nullptr, 0, 0, extent.right, extent.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void TTimer::SetEnabled(bool enabled) {
  if (enabled && window_) {
    enabled_ = SetTimer(window_, id_, interval_, nullptr) != 0;
  } else if (!enabled && enabled_) {
    KillTimer(window_, id_);
    enabled_ = false;
  }
}

TKelvrinForm::~TKelvrinForm() {
  if (handle_) DestroyWindow(handle_);
}

bool TKelvrinForm::Create(HINSTANCE instance, HWND owner) {
  RegisterOwnedClass<TKelvrinForm>(instance, kClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

  dpi_ = ScreenDpi();
  const FormDesign& form = kKelvrinForm;
  CreateWindowExA(0, kClassName, std::string(form.caption).c_str(), WS_OVERLAPPEDWINDOW, form.left, form.top,
                  ScaleForDpi(form.width, dpi_), ScaleForDpi(form.height, dpi_), owner, nullptr, instance, this);
  return handle_ != nullptr;
}

void TKelvrinForm::Show() {
  ShowWindow(handle_, SW_SHOWNORMAL);
  UpdateWindow(handle_);
}

LRESULT TKelvrinForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == Control(kIdSvcStatus)) return OnCtlColorStatic(reinterpret_cast<HDC>(wParam));
      break;
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wParam)) return 0;
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT TKelvrinForm::OnCreate() {
  CreateControls();
  Timer1.Attach(handle_);
  FormCreate();
  return 0;
}

void TKelvrinForm::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return;
  switch (id) {
    case kIdInstall: btInstallClick(); break;
    case kIdUninstall: btUninstallClick(); break;
    case kIdStart: btStartClick(); break;
    case kIdStop: btStopClick(); break;
    case kIdPause: brPauseClick(); break;
    case kIdResume: btResumeClick(); break;
    case kIdButton1: Button1Click(); break;
    default: break;  // Enter and Esc from the keyboard interface do nothing here
  }
}

void TKelvrinForm::OnTimer(UINT_PTR id) {
  if (id == Timer1.Id()) Timer1Timer();
}

// The label sits on the form's button-face background.
LRESULT TKelvrinForm::OnCtlColorStatic(HDC dc) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// Closing the form ends the program; the form itself goes after the loop.
void TKelvrinForm::OnClose() { Application->Terminate(); }

void TKelvrinForm::OnDestroy() {
  Timer1.SetEnabled(false);
  FormDestroy();
}

// Minimising the form minimises the application, whose window holds the
// taskbar button; the form is hidden with it and comes back with it.
bool TKelvrinForm::OnSysCommand(WPARAM command) {
  if ((command & 0xFFF0) != SC_MINIMIZE) return false;
  ShowWindow(Application->Handle(), SW_MINIMIZE);
  return true;
}

// The focused control is kept across deactivation, as in a dialog.
void TKelvrinForm::OnActivate(WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(handle_, focus)) lastFocus_ = focus;
    return;
  }
  if (lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)) {
    SetFocus(lastFocus_);
  } else {
    KeepKeyboardFocus();
  }
}

void TKelvrinForm::FormCreate() {
  ServiceFileName = std::string(kServiceFileName);
  ServiceName = std::string(kServiceName);
  if (!FileExists(ServiceFileName)) {
    ShowErrorDialog(kMissingServiceProgram);
    Application->Terminate();
  } else {
    // The shell gets the full path, fixed now, so that the elevated start can
    // never pick up another program of that name from the search path.
    ServiceFileName = FullPathName(ServiceFileName);
  }
  Manager = std::make_unique<TServiceManager>();
  Timer1.SetEnabled(true);
  Manager->OpenManager(nullptr, nullptr, SC_MANAGER_CONNECT);
  Manager->OpenServiceByName(ServiceName);
}

void TKelvrinForm::FormDestroy() {
  if (Manager) Manager->CloseManager();
}

void TKelvrinForm::Timer1Timer() {
  const DWORD code = Manager->QueryState();
  const bool registered =
      !IsServiceStateCode(code) && ServiceExists("", kServiceTypes, kServiceStates, ServiceName);
  const StateView view = StateViewOf(code, registered);
  for (std::size_t i = 0; i < kActionButtonIds.size(); ++i) EnableWindow(Control(kActionButtonIds[i]), view.enabled[i]);
  Application->SetTitle(ApplicationTitle(view.text));
  SetWindowTextA(Control(kIdEdit1), std::string(view.text).c_str());
  KeepKeyboardFocus();
}

void TKelvrinForm::btInstallClick() { Manager->Install(ServiceFileName, false, ServiceName); }

void TKelvrinForm::btUninstallClick() { Manager->Uninstall(ServiceFileName, false); }

void TKelvrinForm::btStartClick() { Manager->Start(); }

void TKelvrinForm::btStopClick() { Manager->Stop(); }

void TKelvrinForm::brPauseClick() { Manager->Pause(); }

void TKelvrinForm::btResumeClick() { Manager->Continue(); }

void TKelvrinForm::Button1Click() { Manager->SendControl(kUserControlCode); }

void TKelvrinForm::CreateControls() {
  const auto fontFor = [this](const FontStyle& style) {
    for (const MadeFont& made : fonts_) {
      if (made.style == style) return made.font.get();
    }
    fonts_.push_back({style, FontHandle(CreateFontA(-ScaleForDpi(style.height, dpi_), 0, 0, 0,
                                                    style.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                                    std::string(style.face).c_str()))});
    return fonts_.back().font.get();
  };

  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(handle_, GWLP_HINSTANCE));
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(kKelvrinForm.font)), FALSE);
  for (const ControlDesign& design : kKelvrinControls) {
    HWND control = CreateWindowExA(ExStyleOf(design), WindowClassOf(design.kind), std::string(design.caption).c_str(),
                                   StyleOf(design), ScaleForDpi(design.left, dpi_), ScaleForDpi(design.top, dpi_),
                                   ScaleForDpi(design.width, dpi_), ScaleForDpi(design.height, dpi_), handle_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)), instance, nullptr);
    const HFONT font = fontFor(design.font);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (design.kind == ControlKind::Label) AutoSize(control, font);
  }
}

HWND TKelvrinForm::Control(ControlId id) const { return GetDlgItem(handle_, id); }

// A poll may disable the focused button, which leaves the keyboard with no
// control at all; hand the focus on to the first control that can take it.
void TKelvrinForm::KeepKeyboardFocus() {
  if (GetActiveWindow() != handle_) return;
  HWND focus = GetFocus();
  if (focus && IsChild(handle_, focus) && IsWindowEnabled(focus)) return;
  if (HWND next = GetNextDlgTabItem(handle_, nullptr, FALSE)) SetFocus(next);
}
