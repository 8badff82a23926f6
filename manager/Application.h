// The program's application window: a hidden, zero-sized top-level window
// that owns the taskbar button and carries the application title, so the
// taskbar can show "Svc status: RUNNING" while the form's own caption stays
// "Kelvrin". The form and the message boxes are owned by it, and it runs the
// event loop.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

class TApplication {
 public:
  // Creates the application window, titled with the program's file name
  // without extension until the first poll sets the title.
  explicit TApplication(HINSTANCE instance);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  HWND Handle() const { return handle_; }
  std::string Title() const;
  void SetTitle(std::string_view title);

  // The form the application window stands for: it is activated with the
  // application, and keyboard navigation runs through it.
  void SetMainForm(HWND form) { mainForm_ = form; }

  // Runs the event loop until Terminate is called.
  void Run();
  // Requests the end: the loop stops once it reaches the request.
  void Terminate();

  // Called by the window procedure.
  void Attach(HWND window) { handle_ = window; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnActivate(WPARAM state);
  void OnActivateMainForm();
  void OnClose();

  HWND handle_ = nullptr;
  HWND mainForm_ = nullptr;
};

// The one application object while it lives; null before and after.
extern TApplication* Application;
