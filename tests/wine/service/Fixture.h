// What the service's whole-program tests share: a fresh C:\Tmp, the service
// installed from this build and removed afterwards, and the exact texts the
// service writes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Harness.h"
#include "Scm.h"
#include "ServiceScene.h"

namespace servicetest {

inline const std::string kNextCore = "C:\\Tmp\\NextCPU.txt";
inline const std::string kLog = "C:\\Tmp\\NextCPU.log";

// The next-core file the service writes for a chosen core, byte for byte.
inline std::string CoreFile(const std::string& hex, const std::string& dec) {
  return "cpuHex=" + hex + "\r\ncpuDec=" + dec + "\r\nFajl generisao Dravosk.\r\n";
}

// The system's text for a Win32 error code, as the service quotes it.
inline std::string SystemText(DWORD code) {
  char text[1024];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof text, nullptr);
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ') --n;
  return std::string(text, n);
}

// No service at the start or the end, an empty C:\Tmp.
class NoService : public testing::Test {
 protected:
  void SetUp() override {
    harness::RemoveDravonel();
    harness::ResetTmp();
  }
  void TearDown() override { harness::RemoveDravonel(); }
};

// The service installed (not started) on an empty C:\Tmp.
class Installed : public NoService {
 protected:
  void SetUp() override {
    NoService::SetUp();
    ASSERT_TRUE(harness::InstallDravonel());
  }
};

}  // namespace servicetest
