#include "SvcUtils.h"

#include "Handles.h"
#include "ServiceEnumeration.h"

#include <algorithm>
#include <vector>

namespace {

// Room for 4097 records of 36 bytes; the name texts share the buffer, so in
// practice fewer fit and a large server needs more than one page.
constexpr std::uint32_t kEnumBufferSize = 147492;

}  // namespace

bool ServiceExists(const std::string& machineName, DWORD serviceType, DWORD serviceState,
                   const std::string& displayName) {
  ScHandle scm(OpenSCManagerA(machineName.empty() ? nullptr : machineName.c_str(), nullptr, SC_MANAGER_ALL_ACCESS));
  if (!scm) return false;

  std::vector<char> buffer;
  const EnumCall call = [&](std::uint32_t resumeHandle, std::uint32_t bufferSize) {
    // Zeroed every time: an SCM that will not page reports records it never
    // wrote, and those must read as empty, not as the previous page.
    buffer.assign(bufferSize, 0);
    auto* records = reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data());
    DWORD needed = 0;
    DWORD returned = 0;
    DWORD resume = resumeHandle;
    const BOOL ok = EnumServicesStatusA(scm.get(), serviceType, serviceState, records, bufferSize, &needed,
                                        &returned, &resume);
    EnumRound round;
    round.moreData = !ok && GetLastError() == ERROR_MORE_DATA;
    round.resumeHandle = resume;
    round.bytesNeeded = needed;
    if (ok || round.moreData) {
      const DWORD fit = bufferSize / sizeof(ENUM_SERVICE_STATUSA);
      for (DWORD i = 0; i < std::min(returned, fit); ++i) round.displayNames.push_back(records[i].lpDisplayName);
    }
    return round;
  };
  return AnyDisplayNameEquals(call, kEnumBufferSize, displayName);
}
