// Test-side access to the Service Control Manager and the registry: query a
// service's state and configuration, send it controls, wait for states, and
// remove it whatever state it is in. Wine's sc.exe cannot pause or continue,
// so tests drive the SCM from here.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace harness {

// Owns an SC_HANDLE; closes it once.
class ScHandle {
 public:
  ScHandle() = default;
  explicit ScHandle(SC_HANDLE h) : h_(h) {}
  ScHandle(ScHandle&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  ScHandle& operator=(ScHandle&& o) noexcept;
  ScHandle(const ScHandle&) = delete;
  ScHandle& operator=(const ScHandle&) = delete;
  ~ScHandle() { Close(); }
  SC_HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void Close();

 private:
  SC_HANDLE h_ = nullptr;
};

ScHandle OpenScm(DWORD access = SC_MANAGER_ALL_ACCESS);
// An empty handle when the service does not exist (GetLastError tells why).
ScHandle OpenServiceHandle(const std::string& name, DWORD access = SERVICE_ALL_ACCESS);

bool ServiceExists(const std::string& name);
// The service's current status; nullopt when it does not exist.
std::optional<SERVICE_STATUS> QueryStatus(const std::string& name);
// The current state (SERVICE_RUNNING, ...); 0 when the service does not exist.
DWORD ServiceStateOf(const std::string& name);
// Polls until the service reports state; false on timeout.
bool WaitForServiceState(const std::string& name, DWORD state, DWORD timeoutMs = 30000);

struct ServiceConfig {
  DWORD serviceType = 0;
  DWORD startType = 0;
  DWORD errorControl = 0;
  std::string binaryPath;
  std::string loadOrderGroup;
  DWORD tagId = 0;
  std::vector<std::string> dependencies;
  std::string startName;
  std::string displayName;
};
std::optional<ServiceConfig> QueryConfig(const std::string& name);

// StartServiceA without arguments; the Win32 error, 0 on success.
DWORD StartServiceByName(const std::string& name);
// ControlService with code; the Win32 error, 0 on success. status, when
// given, receives what the SCM answered.
DWORD ControlServiceByName(const std::string& name, DWORD code, SERVICE_STATUS* status = nullptr);
// Stops the service if it runs, deletes it, and waits until the SCM no longer
// knows it. Does nothing for an absent service.
void RemoveService(const std::string& name, DWORD timeoutMs = 30000);

// A service registered straight with the SCM (own process, demand start) for
// the object's lifetime, and removed with RemoveService at its end. For scenes
// that need an entry in the SCM, not a program that runs: the binary path need
// not exist.
class RegisteredService {
 public:
  RegisteredService(const std::string& name, const std::string& displayName, const std::string& binaryPath);
  ~RegisteredService();
  RegisteredService(const RegisteredService&) = delete;
  RegisteredService& operator=(const RegisteredService&) = delete;
  bool ok() const { return ok_; }
  DWORD error() const { return error_; }  // why CreateServiceA failed

 private:
  std::string name_;
  bool ok_ = false;
  DWORD error_ = 0;
};

// Registry reads for checks.
bool RegistryKeyExists(HKEY root, const std::string& path);
struct RegistryValue {
  DWORD type = 0;
  std::string bytes;  // the stored data, terminating NULs included
};
std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::string& path, const std::string& value);

}  // namespace harness
