#include "ServiceEnumeration.h"

bool AnyDisplayNameEquals(const EnumCall& call, std::uint32_t bufferSize, std::string_view displayName) {
  std::uint32_t resume = 0;
  bool grown = false;
  for (;;) {
    const EnumRound round = call(resume, bufferSize);
    for (const char* name : round.displayNames) {
      if (name && displayName == name) return true;
    }
    if (!round.moreData) return false;
    if (round.resumeHandle != resume) {
      resume = round.resumeHandle;
    } else if (!grown && round.bytesNeeded > bufferSize) {
      bufferSize = round.bytesNeeded;
      grown = true;
    } else {
      return false;
    }
  }
}
