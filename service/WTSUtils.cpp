#include "WTSUtils.h"

#include <wtsapi32.h>

#include <cstring>

#include "SessionTexts.h"

namespace {

// A buffer that WTSQuerySessionInformationA allocated; released with
// WTSFreeMemory exactly once, whatever the query made of it.
class WtsBuffer {
 public:
  WtsBuffer() = default;
  WtsBuffer(char* data, DWORD bytes) : data_(data), bytes_(data ? bytes : 0) {}
  WtsBuffer(WtsBuffer&& o) noexcept : data_(o.data_), bytes_(o.bytes_) {
    o.data_ = nullptr;
    o.bytes_ = 0;
  }
  WtsBuffer& operator=(WtsBuffer&&) = delete;
  WtsBuffer(const WtsBuffer&) = delete;
  WtsBuffer& operator=(const WtsBuffer&) = delete;
  ~WtsBuffer() {
    if (data_) WTSFreeMemory(data_);
  }

  // The answer as a value of type T, or nullptr when the buffer is too
  // short to hold one.
  template <typename T>
  const T* As() const {
    return bytes_ >= sizeof(T) ? reinterpret_cast<const T*>(data_) : nullptr;
  }
  // The answer as text, up to its NUL and never beyond the buffer.
  std::string Text() const { return data_ ? std::string(data_, strnlen(data_, bytes_)) : std::string(); }

 private:
  char* data_ = nullptr;
  DWORD bytes_ = 0;
};

using ProcessIdToSessionIdFn = BOOL(WINAPI*)(DWORD, DWORD*);

// One class of information about the session of a process; an empty
// buffer when the session is unknown or the query fails.
WtsBuffer QueryProcessSession(DWORD pid, WTS_INFO_CLASS infoClass) {
  const DWORD session = GetProcessSessionId(pid);
  if (session == kUnknownSession) return {};
  LPSTR data = nullptr;
  DWORD bytes = 0;
  if (!WTSQuerySessionInformationA(WTS_CURRENT_SERVER_HANDLE, session, infoClass, &data, &bytes)) return {};
  return WtsBuffer(data, bytes);
}

}  // namespace

DWORD GetProcessSessionId(DWORD pid) {
  // Looked up at every call: the function is missing before Windows 2000,
  // and the service must still start there.
  HMODULE kernel = GetModuleHandleA("kernel32");
  if (!kernel) return 0;
  auto processIdToSessionId = reinterpret_cast<ProcessIdToSessionIdFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "ProcessIdToSessionId")));
  if (!processIdToSessionId) return 0;
  DWORD session = kUnknownSession;
  if (!processIdToSessionId(pid, &session)) return kUnknownSession;
  return session;
}

std::string GetSessionUserName(DWORD pid) { return QueryProcessSession(pid, WTSUserName).Text(); }

std::string GetSessionWinStationName(DWORD pid) { return QueryProcessSession(pid, WTSWinStationName).Text(); }

std::string GetSessionClientName(DWORD pid) { return QueryProcessSession(pid, WTSClientName).Text(); }

std::string GetSessionConnectState(DWORD pid) {
  const WtsBuffer answer = QueryProcessSession(pid, WTSConnectState);
  const auto* state = answer.As<DWORD>();
  return state ? ConnectStateText(*state) : std::string();
}

std::string GetSessionClientAddress(DWORD pid) {
  const WtsBuffer answer = QueryProcessSession(pid, WTSClientAddress);
  const auto* address = answer.As<WTS_CLIENT_ADDRESS>();
  return address ? ClientAddressText(address->AddressFamily, address->Address) : std::string();
}

TSessionAnswers QuerySessionAnswers(DWORD pid) {
  TSessionAnswers answers;
  answers.UserName = GetSessionUserName(pid);
  answers.WinStationName = GetSessionWinStationName(pid);
  if (!IsConsoleStation(answers.WinStationName)) answers.ClientName = GetSessionClientName(pid);
  answers.ConnectState = GetSessionConnectState(pid);
  answers.ClientAddress = GetSessionClientAddress(pid);
  return answers;
}
