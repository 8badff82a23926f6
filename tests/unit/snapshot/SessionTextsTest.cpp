// The connection state names and client address texts that the session
// queries put into snapshot records. Under Wine the queries for these two
// classes fail, so their texts are checked here.
#include "SessionTexts.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ConnectStateText, TenNamesByValueAndEmptyBeyond) {
  const char* const expected[] = {"Active", "Connected", "ConnectQuery", "Shadow", "Disconnected",
                                  "Idle",   "Listen",    "Reset",        "Down",   "Init"};
  for (std::uint32_t state = 0; state < 10; ++state) EXPECT_EQ(ConnectStateText(state), expected[state]) << state;
  for (std::uint32_t state : {10u, 11u, 255u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(ConnectStateText(state), "") << state;
  }
}

TEST(ClientAddressText, TextByFamily) {
  // Bytes 0 and 1 (a port), then 10.1.2.3, then noise that must not show.
  const std::uint8_t address[20] = {0x0D, 0x3D, 10, 1, 2, 3, 99, 98, 97, 96, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    std::uint32_t family;
    const char* text;
  };
  const Case cases[] = {
      {0, "Unspecified (console and listener session have no address)"},
      {2, "10.1.2.3"},
      {6, "IPX is not supported"},
      {17, "NETBIOS is not supported"},
      {23, "IPv6 address not yet supported"},
      {1, ""},
      {3, ""},
      {24, ""},
      {0xFFFFFFFF, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientAddressText(c.family, address), c.text) << c.family;
}

TEST(ClientAddressText, DottedIPv4WithoutLeadingZerosOrBlanks) {
  struct Case {
    std::uint8_t b2, b3, b4, b5;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "0.0.0.0"},
      {192, 168, 0, 7, "192.168.0.7"},
      {255, 255, 255, 255, "255.255.255.255"},
      {1, 20, 100, 9, "1.20.100.9"},
  };
  for (const Case& c : cases) {
    const std::uint8_t address[20] = {0xFF, 0xFF, c.b2, c.b3, c.b4, c.b5};
    EXPECT_EQ(ClientAddressText(2, address), c.text);
  }
}

TEST(ClientAddressText, IPv6TextWhateverTheBytes) {
  std::uint8_t address[20];
  for (int i = 0; i < 20; ++i) address[i] = static_cast<std::uint8_t>(0xF0 + i);
  EXPECT_EQ(ClientAddressText(23, address), "IPv6 address not yet supported");
}

}  // namespace
