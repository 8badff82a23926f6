// The texts that describe a terminal-services session in a snapshot record:
// the name of its connection state and the text for its client's address.
// Plain C++: the values come from the session queries in WTSUtils.
#pragma once

#include <cstdint>
#include <string>

// The name of a WTS_CONNECTSTATE_CLASS value ("Active" ... "Init"); the
// empty text for a value outside the ten known ones.
std::string ConnectStateText(std::uint32_t state);

// The text for a WTS_CLIENT_ADDRESS: the dotted form for IPv4 (bytes 2 to 5
// of the address array hold the address), a fixed description for the
// other known families, the empty text for an unknown family.
std::string ClientAddressText(std::uint32_t family, const std::uint8_t (&address)[20]);
