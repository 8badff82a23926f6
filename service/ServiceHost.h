// The service host, built directly on the Win32 service functions. Four
// threads, each with one job:
//   main thread        Timer1's window and the message loop: every tick;
//   dispatcher thread  StartServiceCtrlDispatcherA; the SCM calls the control
//                      handler here, which only queues the request;
//   service-main       handler registration, the service thread's start,
//                      the final STOPPED report;
//   service thread     the start and execute steps and every control
//                      request, one at a time in order of arrival.
// Pausing changes only the reported state; the ticks go on.
#pragma once

class TDravonel;
class TEventLog;
class TServiceApplication;

// The service thread as the execute step sees it.
class TServiceThread {
 public:
  explicit TServiceThread(TServiceApplication& application) : application_(application) {}
  // True once a stop or shutdown request was carried out.
  bool Terminated() const { return terminated_; }
  // With wait, waits for the next message of this thread and handles it;
  // without, handles every message already queued. A control request is
  // carried out; any other message is dispatched.
  void ProcessRequests(bool wait);

 private:
  void CarryOut(unsigned long code);

  TServiceApplication& application_;
  bool terminated_ = false;
};

// Runs the program as the service "Dravonel" until the SCM has stopped it or
// the dispatcher could not connect to the SCM; returns the exit code (0).
int RunService(TDravonel& module, TEventLog& eventLog);
