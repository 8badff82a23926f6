/*
 * Wraps Service Control Manager and registry calls in forms that tests can poll and compare. Each
 * query opens its own ScHandle by service name and closes it before returning. Failures come back
 * as nullopt, 0 or a Win32 error, never as an exception. WaitForServiceState and RemoveService
 * build on ServiceStateOf and the WaitFor poll from Harness.h. RegisteredService pairs
 * CreateServiceA with RemoveService over its lifetime.
 */
#include "Scm.h"

#include <cstring>

#include "Harness.h"

namespace harness {

ScHandle& ScHandle::operator=(ScHandle&& o) noexcept {
  if (this != &o) {
    Close();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

void ScHandle::Close() {
  if (h_) CloseServiceHandle(h_);
  h_ = nullptr;
}

ScHandle OpenScm(DWORD access) { return ScHandle(OpenSCManagerA(nullptr, nullptr, access)); }

ScHandle OpenServiceHandle(const std::string& name, DWORD access) {
  ScHandle scm = OpenScm(SC_MANAGER_CONNECT);
  if (!scm) return ScHandle();
  return ScHandle(OpenServiceA(scm.get(), name.c_str(), access));
}

// Any failure to open, including denied access, reads as an absent service.
bool ServiceExists(const std::string& name) { return static_cast<bool>(OpenServiceHandle(name, SERVICE_QUERY_STATUS)); }

std::optional<SERVICE_STATUS> QueryStatus(const std::string& name) {
  ScHandle service = OpenServiceHandle(name, SERVICE_QUERY_STATUS);
  SERVICE_STATUS status{};
  if (!service || !QueryServiceStatus(service.get(), &status)) return std::nullopt;
  return status;
}

DWORD ServiceStateOf(const std::string& name) {
  const std::optional<SERVICE_STATUS> status = QueryStatus(name);
  // 0 is no service state constant (SERVICE_STOPPED is 1), so it cannot be mistaken for a real
  // state.
  return status ? status->dwCurrentState : 0;
}

bool WaitForServiceState(const std::string& name, DWORD state, DWORD timeoutMs) {
  return WaitFor([&] { return ServiceStateOf(name) == state; }, timeoutMs);
}

std::optional<ServiceConfig> QueryConfig(const std::string& name) {
  ScHandle service = OpenServiceHandle(name, SERVICE_QUERY_CONFIG);
  if (!service) return std::nullopt;
  DWORD needed = 0;
  // This first call only learns the size needed; the buffer then gets one byte more than that.
  QueryServiceConfigA(service.get(), nullptr, 0, &needed);
  std::vector<char> buffer(needed + 1);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
  if (!QueryServiceConfigA(service.get(), config, static_cast<DWORD>(buffer.size()), &needed)) return std::nullopt;
  // Unset string fields come back null and become empty strings. Every string is copied out before
  // the buffer is freed.
  const auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
  ServiceConfig result;
  result.serviceType = config->dwServiceType;
  result.startType = config->dwStartType;
  result.errorControl = config->dwErrorControl;
  result.binaryPath = text(config->lpBinaryPathName);
  result.loadOrderGroup = text(config->lpLoadOrderGroup);
  result.tagId = config->dwTagId;
  // lpDependencies holds NUL-terminated names ended by an empty one; for example, A\0B\0\0 gives A
  // and B.
  for (const char* d = config->lpDependencies; d && *d; d += std::strlen(d) + 1) result.dependencies.emplace_back(d);
  result.startName = text(config->lpServiceStartName);
  result.displayName = text(config->lpDisplayName);
  return result;
}

DWORD StartServiceByName(const std::string& name) {
  ScHandle service = OpenServiceHandle(name, SERVICE_START);
  if (!service) return GetLastError();
  return StartServiceA(service.get(), 0, nullptr) ? 0 : GetLastError();
}

DWORD ControlServiceByName(const std::string& name, DWORD code, SERVICE_STATUS* status) {
  ScHandle service = OpenServiceHandle(name, SERVICE_ALL_ACCESS);
  if (!service) return GetLastError();
  SERVICE_STATUS answer{};
  const DWORD error = ControlService(service.get(), code, &answer) ? 0 : GetLastError();
  // status receives the SCM's answer even when the call fails, and stays zeroed if nothing was
  // filled in.
  if (status) *status = answer;
  return error;
}

void RemoveService(const std::string& name, DWORD timeoutMs) {
  if (!ServiceExists(name)) return;
  const DWORD state = ServiceStateOf(name);
  if (state != SERVICE_STOPPED) {
    // A paused service stops as well; a pending one gets there by itself.
    ControlServiceByName(name, SERVICE_CONTROL_STOP);
    // The result of the wait is ignored, so deletion is tried even if the service never stopped.
    WaitForServiceState(name, SERVICE_STOPPED, timeoutMs);
  }
  {
    // The scope closes this handle before the wait below, since the SCM drops a service marked for
    // deletion only once its handles are closed.
    ScHandle service = OpenServiceHandle(name, DELETE);
    if (service) DeleteService(service.get());
  }
  WaitFor([&] { return !ServiceExists(name); }, timeoutMs);
}

RegisteredService::RegisteredService(const std::string& name, const std::string& displayName,
                                     const std::string& binaryPath)
    : name_(name) {
  ScHandle scm = OpenScm();
  ScHandle service(CreateServiceA(scm.get(), name.c_str(), displayName.c_str(), SERVICE_ALL_ACCESS,
                                  SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                  binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
  // ok_ stays false when, for example, the name already exists. The destructor therefore never
  // removes a service this object did not create.
  ok_ = static_cast<bool>(service);
  if (!ok_) error_ = GetLastError();
}

RegisteredService::~RegisteredService() {
  if (ok_) RemoveService(name_);
}

bool RegistryKeyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::string& path, const std::string& value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  RegistryValue result;
  DWORD size = 0;
  // The first query asks only for the size; a missing key or value gives nullopt.
  LONG status = RegQueryValueExA(key, value.c_str(), nullptr, &result.type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    result.bytes.resize(size);
    status = RegQueryValueExA(key, value.c_str(), nullptr, &result.type, reinterpret_cast<BYTE*>(result.bytes.data()),
                              &size);
    // The second resize trims the buffer to the size actually returned.
    result.bytes.resize(size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return result;
}

}  // namespace harness
