/*
 * Gives the system's text for a Win32 error code and the running program's path, both in full and
 * as the file name alone.
 */
#include "Platform.h"

#include "ServiceTexts.h"

std::string SysErrorMessage(DWORD code) {
  char text[1024];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  // FormatMessageA returns 0 when it has no text, so the view is empty and so is the result.
  return ServiceTexts::TrimSystemText(std::string_view(text, length));
}

std::string ProgramPath() {
  // Long paths are possible; grow the buffer until the name fits.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the name was cut off; 0 on failure also passes and
    // yields an empty path.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ProgramFileName() {
  const std::string path = ProgramPath();
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
