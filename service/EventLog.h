// The service program's reports to the Windows event log. There is no console
// and, as a service, no window: failures of the service framework and errors
// that escape a tick go here, one error event per report (category 0, event
// identifier 0, the text as the only insertion string).
//
// Two sources: the service name for the service's own steps, the program's
// file name for the main thread. Each source is registered at its first
// report and deregistered when the object ends.
#pragma once

#include <string>
#include <string_view>

#include "Handles.h"

class TEventLog {
 public:
  explicit TEventLog(std::string programFileName);
  TEventLog(const TEventLog&) = delete;
  TEventLog& operator=(const TEventLog&) = delete;

  // Source "Dravonel": a failed start or execute step, a status report or
  // handler registration the SCM refused. Called on the service threads.
  void ReportAsService(std::string_view text);
  // Source: the program file's name: an error escaping a tick, a dispatcher
  // that could not connect to the SCM. Called on the main thread.
  void ReportAsProgram(std::string_view text);

 private:
  struct TSource {
    std::string Name;
    TEventSource Handle;
    void Report(std::string_view text);
  };
  TSource service_;
  TSource program_;
};
