#include "ServiceHost.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <string>

#include "Dravosk.h"
#include "EventLog.h"
#include "Handles.h"
#include "Platform.h"
#include "ServiceStates.h"
#include "ServiceTexts.h"

// Carries a control code from the handler to the service thread (wParam).
constexpr UINT kControlRequest = WM_USER + 1;

class TServiceApplication {
 public:
  TServiceApplication(TDravonel& module, TEventLog& eventLog) : module_(module), eventLog_(eventLog) {}

  int Run();
  void ServiceMain();
  void ControlHandler(DWORD code);
  void ServiceThread();
  void DispatcherThread();

  void ReportStatus(DWORD state);
  DWORD CurrentState() const { return reports_.Current(); }

 private:
  TDravonel& module_;
  TEventLog& eventLog_;
  DWORD mainThreadId_ = 0;
  // Written by the dispatcher thread, read by the main thread after it ended.
  bool dispatcherConnected_ = false;
  DWORD dispatcherError_ = 0;
  SERVICE_STATUS_HANDLE statusHandle_ = nullptr;
  // Reports come from the service-main thread before the service thread starts
  // and after it has ended, and from the service thread in between.
  TStatusReports reports_;
  // The service thread's id while it takes requests; 0 before and after.
  std::atomic<DWORD> serviceThreadId_{0};
};

namespace {

// The SCM's callbacks carry no context; there is one service per process.
TServiceApplication* g_application = nullptr;

void WINAPI ServiceMainEntry(DWORD, LPSTR*) { g_application->ServiceMain(); }

void WINAPI ControlHandlerEntry(DWORD code) { g_application->ControlHandler(code); }

DWORD WINAPI ServiceThreadEntry(LPVOID application) {
  static_cast<TServiceApplication*>(application)->ServiceThread();
  return 0;
}

DWORD WINAPI DispatcherThreadEntry(LPVOID application) {
  static_cast<TServiceApplication*>(application)->DispatcherThread();
  return 0;
}

std::string MessageOf(const std::exception& error) { return error.what(); }

}  // namespace

int TServiceApplication::Run() {
  g_application = this;
  mainThreadId_ = GetCurrentThreadId();
  TKernelHandle dispatcher(CreateThread(nullptr, 0, DispatcherThreadEntry, this, 0, nullptr));
  if (!dispatcher) {
    eventLog_.ReportAsProgram(SysErrorMessage(GetLastError()));
    return 0;
  }
  // Timer1's messages arrive here: every tick runs inside this loop.
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  WaitForSingleObject(dispatcher.get(), INFINITE);
  if (!dispatcherConnected_) eventLog_.ReportAsProgram(SysErrorMessage(dispatcherError_));
  g_application = nullptr;
  return 0;
}

void TServiceApplication::DispatcherThread() {
  std::string name(ServiceTexts::kServiceName);
  SERVICE_TABLE_ENTRYA table[] = {{name.data(), ServiceMainEntry}, {nullptr, nullptr}};
  // Returns when the service has stopped, or at once when the program was not
  // started by the SCM.
  dispatcherConnected_ = StartServiceCtrlDispatcherA(table) != FALSE;
  if (!dispatcherConnected_) dispatcherError_ = GetLastError();
  PostThreadMessageA(mainThreadId_, WM_QUIT, 0, 0);
}

void TServiceApplication::ServiceMain() {
  statusHandle_ = RegisterServiceCtrlHandlerA(std::string(ServiceTexts::kServiceName).c_str(), ControlHandlerEntry);
  if (statusHandle_ == nullptr) {
    eventLog_.ReportAsService(SysErrorMessage(GetLastError()));
    return;
  }
  ReportStatus(SERVICE_START_PENDING);
  TKernelHandle thread(CreateThread(nullptr, 0, ServiceThreadEntry, this, 0, nullptr));
  if (!thread) {
    eventLog_.ReportAsService(
        ServiceTexts::ServiceFailedText(ServiceTexts::kStepExecute, SysErrorMessage(GetLastError())));
  } else {
    WaitForSingleObject(thread.get(), INFINITE);
  }
  ReportStatus(SERVICE_STOPPED);
}

void TServiceApplication::ControlHandler(DWORD code) {
  // No work here: the request joins the service thread's queue behind the
  // ones before it. Without a service thread the code is dropped.
  const DWORD serviceThread = serviceThreadId_;
  if (serviceThread != 0) PostThreadMessageA(serviceThread, kControlRequest, code, 0);
}

void TServiceApplication::ServiceThread() {
  MSG message;
  // Creates this thread's message queue before the handler may post to it.
  PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  serviceThreadId_ = GetCurrentThreadId();

  TServiceThread thread(*this);
  ReportStatus(SERVICE_START_PENDING);
  try {
    module_.ServiceStart();
  } catch (const std::exception& error) {
    eventLog_.ReportAsService(ServiceTexts::ServiceFailedText(ServiceTexts::kStepStart, MessageOf(error)));
    serviceThreadId_ = 0;
    return;
  }
  ReportStatus(SERVICE_RUNNING);
  try {
    module_.ServiceExecute(thread);
    thread.ProcessRequests(false);
  } catch (const std::exception& error) {
    eventLog_.ReportAsService(ServiceTexts::ServiceFailedText(ServiceTexts::kStepExecute, MessageOf(error)));
  }
  serviceThreadId_ = 0;
}

void TServiceApplication::ReportStatus(DWORD state) {
  const TStatusReport report = reports_.Next(state);
  SERVICE_STATUS status{};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = report.CurrentState;
  status.dwControlsAccepted = report.ControlsAccepted;
  status.dwWin32ExitCode = NO_ERROR;
  status.dwServiceSpecificExitCode = 0;
  status.dwCheckPoint = report.CheckPoint;
  status.dwWaitHint = report.WaitHint;
  if (!SetServiceStatus(statusHandle_, &status)) eventLog_.ReportAsService(SysErrorMessage(GetLastError()));
}

void TServiceThread::ProcessRequests(bool wait) {
  MSG message;
  for (;;) {
    if (wait) {
      if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
        terminated_ = true;
        return;
      }
    } else if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      return;
    }
    if (message.hwnd == nullptr && message.message == kControlRequest) {
      CarryOut(static_cast<unsigned long>(message.wParam));
    } else {
      DispatchMessageA(&message);
    }
    if (wait) return;
  }
}

void TServiceThread::CarryOut(unsigned long code) {
  const TControlAction action = ActionForControl(code, application_.CurrentState(), terminated_);
  for (const std::uint32_t state : action.Reports) application_.ReportStatus(state);
  if (action.Terminate) terminated_ = true;
}

int RunService(TDravonel& module, TEventLog& eventLog) {
  TServiceApplication application(module, eventLog);
  return application.Run();
}
