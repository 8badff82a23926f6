/*
 * Routes the two public reports to their own TSource, each holding an event source name and the
 * handle registered under it.
 */
#include "EventLog.h"

#include "ServiceTexts.h"

TEventLog::TEventLog(std::string programFileName)
    : service_{std::string(ServiceTexts::kServiceName), {}}, program_{std::move(programFileName), {}} {}

void TEventLog::ReportAsService(std::string_view text) { service_.Report(text); }

void TEventLog::ReportAsProgram(std::string_view text) { program_.Report(text); }

void TEventLog::TSource::Report(std::string_view text) {
  // A failed registration leaves Handle empty, so the next report tries again; until one succeeds,
  // reports are dropped silently.
  if (!Handle) Handle = TEventSource(RegisterEventSourceA(nullptr, Name.c_str()));
  if (!Handle) return;
  const std::string insertion(text);
  const char* strings[] = {insertion.c_str()};
  ReportEventA(Handle.get(), EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
}
