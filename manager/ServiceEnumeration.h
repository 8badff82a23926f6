// Walking the SCM's list of services page by page. A server with many
// services does not fit one buffer, and a service that lies beyond the first
// page must still be found, or the window would offer to install a service
// that is already there.
//
// Plain C++ only: the SCM call is passed in, so the walk is tested natively.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// What one EnumServicesStatusA call gave back.
struct EnumRound {
  // The call failed with ERROR_MORE_DATA: services remain beyond this page.
  bool moreData = false;
  // The resume handle after the call: where the next page starts.
  std::uint32_t resumeHandle = 0;
  // The buffer size the SCM asked for.
  std::uint32_t bytesNeeded = 0;
  // The display names of the returned records, in order. A null entry is a
  // record the SCM left empty; it is never read.
  std::vector<const char*> displayNames;
};

// One call: the page that starts at resumeHandle, into a buffer of bufferSize
// bytes. The names stay valid until the next call.
using EnumCall = std::function<EnumRound(std::uint32_t resumeHandle, std::uint32_t bufferSize)>;

// True when a listed service's display name equals displayName exactly (case
// and blanks count; the service name plays no part).
//
// Pages on with the resume handle while the SCM reports more data. An SCM that
// will not page (the handle does not move) gets one more call from the same
// place with the buffer size it asked for; after that the walk ends, so it
// always ends.
bool AnyDisplayNameEquals(const EnumCall& call, std::uint32_t bufferSize, std::string_view displayName);
