/*
 * Asks the running service for a snapshot through files: create the request file, wait for the
 * service to remove it, then wait until the snapshot file is newer than before and can be opened
 * with no other writer, and read it whole. Each wait has its own limit in RequestTimes, and the
 * whole round is tried times.attempts times. Failures come back as text in RequestResult.error.
 */
#include "Request.h"

#include <optional>

#include "Exchange.h"

namespace snapshot {

namespace {

// A file handle, closed once.
class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (ok()) CloseHandle(h_);
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

const std::string kRequestFile(Exchange::kSnapshotRequestFile);
const std::string kSnapshotFile(Exchange::kSnapshotFile);

std::string SystemMessage(DWORD code) {
  char text[512] = "";
  // FormatMessageA ends its text with a line break, which is cut here so the code follows on the
  // same line. With no system text for the code, only "(error N)" remains.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) --n;
  std::string message(text, n);
  if (!message.empty()) message += " ";
  return message + "(error " + std::to_string(code) + ")";
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<ULONGLONG> LastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
}

template <typename Cond>
bool WaitUntil(Cond cond, DWORD timeoutMs) {
  // cond is tested before the deadline, so it runs at least once even with a zero timeout; between
  // tests the loop sleeps 20 ms.
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (cond()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

// The whole file, once nobody writes it any more: the service keeps it open
// for writing while it writes the records, and an open that refuses other
// writers waits for that to end.
std::optional<std::string> ReadWhenWritten(const std::string& path) {
  File f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr));
  if (!f.ok()) return std::nullopt;
  std::string bytes;
  char buf[8192];
  DWORD got = 0;
  while (ReadFile(f.get(), buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  return bytes;
}

}  // namespace

RequestResult RequestSnapshot(const RequestTimes& times) {
  RequestResult result;
  // Taken once, before the first attempt, so a write made after any attempt counts. With no file
  // yet, any file that appears counts.
  const std::optional<ULONGLONG> before = LastWriteTime(kSnapshotFile);
  auto written = [&] {
    const std::optional<ULONGLONG> now = LastWriteTime(kSnapshotFile);
    return now && (!before || *now > *before);
  };
  for (int attempt = 0; attempt < times.attempts; ++attempt) {
    {
      // Opened or created, then closed at the end of this block; only the file's existence is the
      // signal.
      File request(CreateFileA(kRequestFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!request.ok()) {
        result.error = "cannot create " + kRequestFile + ": " + SystemMessage(GetLastError());
        return result;
      }
    }
    if (!WaitUntil([] { return !Exists(kRequestFile); }, times.sweepMs)) {
      // Leave no request behind for a service that starts later.
      DeleteFileA(kRequestFile.c_str());
      // With the default 5000 ms this says 5 seconds.
      result.error = "no answer from the service: " + kRequestFile + " was not removed within " +
                     std::to_string(times.sweepMs / 1000) + " seconds. Is the service \"Dravonel\" running?";
      return result;
    }
    std::optional<std::string> bytes;
    // While the service still writes, ReadWhenWritten fails and the poll goes on. When writeMs
    // runs out, the next attempt creates a new request.
    if (WaitUntil([&] { return written() && (bytes = ReadWhenWritten(kSnapshotFile)).has_value(); }, times.writeMs)) {
      result.bytes = std::move(*bytes);
      return result;
    }
  }
  result.error = "the service removed the request but wrote no new " + kSnapshotFile +
                 " (it writes none on Windows XP or Server 2003; a write that fails is retried every tick"
                 " and reported in the event log)";
  return result;
}

std::string AnsiToUtf8(std::string_view text) {
  // The size queries below fail on a zero length.
  if (text.empty()) return {};
  const int n = static_cast<int>(text.size());
  // Each conversion runs twice, once to learn the length and once into a buffer of that size: ANSI
  // to UTF-16, then UTF-16 to UTF-8.
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), n, nullptr, 0);
  std::wstring w(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), n, w.data(), wide);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace snapshot
