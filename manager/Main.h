// TKelvrinForm: the manager window. It shows the service's state once a
// second, enables only the buttons that fit that state, and carries out the
// six actions through TServiceManager. One window procedure; one small
// handler per message; the form's own handlers under their usual names.
#pragma once

#include "FormLayout.h"
#include "Handles.h"
#include "ServiceManagerClass.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Timer1: a window timer that stays off until the form enables it.
class TTimer {
 public:
  TTimer(UINT_PTR id, UINT intervalMs) : id_(id), interval_(intervalMs) {}
  ~TTimer() { SetEnabled(false); }
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  void Attach(HWND window) { window_ = window; }
  UINT_PTR Id() const { return id_; }
  void SetEnabled(bool enabled);

 private:
  HWND window_ = nullptr;
  UINT_PTR id_;
  UINT interval_;
  bool enabled_ = false;
};

class TKelvrinForm {
 public:
  TKelvrinForm() = default;
  ~TKelvrinForm();
  TKelvrinForm(const TKelvrinForm&) = delete;
  TKelvrinForm& operator=(const TKelvrinForm&) = delete;

  // Creates the window and its controls, owned by the application window;
  // this runs FormCreate. The form is not shown yet.
  bool Create(HINSTANCE instance, HWND owner);
  void Show();
  HWND Handle() const { return handle_; }

  // Called by the window procedure.
  void Attach(HWND window) { handle_ = window; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // Window messages.
  LRESULT OnCreate();
  void OnCommand(int id, int notification);
  void OnTimer(UINT_PTR id);
  LRESULT OnCtlColorStatic(HDC dc);
  void OnClose();
  void OnDestroy();
  bool OnSysCommand(WPARAM command);
  void OnActivate(WPARAM state);

  // The form's handlers.
  void FormCreate();
  void FormDestroy();
  void Timer1Timer();
  void btInstallClick();
  void btUninstallClick();
  void btStartClick();
  void btStopClick();
  void brPauseClick();
  void btResumeClick();
  void Button1Click();

  void CreateControls();
  HWND Control(ControlId id) const;
  void KeepKeyboardFocus();

  HWND handle_ = nullptr;
  int dpi_ = 96;
  // One font per style the layout uses, alive as long as the form.
  struct MadeFont {
    FontStyle style;
    FontHandle font;
  };
  std::vector<MadeFont> fonts_;
  HWND lastFocus_ = nullptr;
  TTimer Timer1{1, kPollIntervalMs};

  // Process-wide values of the window, set by FormCreate.
  std::string ServiceFileName;
  std::string ServiceName;
  std::unique_ptr<TServiceManager> Manager;
};
