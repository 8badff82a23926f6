#include "SessionTexts.h"

#include <cstdio>

namespace {

// Address families as WTS reports them (the Winsock AF_ numbers).
constexpr std::uint32_t kFamilyUnspecified = 0;
constexpr std::uint32_t kFamilyIPv4 = 2;
constexpr std::uint32_t kFamilyIpx = 6;
constexpr std::uint32_t kFamilyNetBios = 17;
constexpr std::uint32_t kFamilyIPv6 = 23;

}  // namespace

std::string ConnectStateText(std::uint32_t state) {
  // Indexed by the WTS_CONNECTSTATE_CLASS value.
  static const char* const kNames[] = {
      "Active", "Connected", "ConnectQuery", "Shadow", "Disconnected",
      "Idle",   "Listen",    "Reset",        "Down",   "Init",
  };
  return state < sizeof kNames / sizeof kNames[0] ? kNames[state] : "";
}

std::string ClientAddressText(std::uint32_t family, const std::uint8_t (&address)[20]) {
  switch (family) {
    case kFamilyUnspecified:
      return "Unspecified (console and listener session have no address)";
    case kFamilyIPv4: {
      // The first two bytes of the array are the port of a sockaddr_in;
      // the address itself follows.
      char text[16];
      std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{address[2]}, unsigned{address[3]},
                    unsigned{address[4]}, unsigned{address[5]});
      return text;
    }
    case kFamilyIpx:
      return "IPX is not supported";
    case kFamilyNetBios:
      return "NETBIOS is not supported";
    case kFamilyIPv6:
      return "IPv6 address not yet supported";
    default:
      return "";
  }
}
