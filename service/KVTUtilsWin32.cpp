// The Win32 half of KVTUtils: the service's own files in C:\Tmp.
#include <windows.h>

#include <stdexcept>

#include "Exchange.h"
#include "Handles.h"
#include "KVTUtils.h"
#include "ServiceTexts.h"
#include "Snapshot.h"

namespace {

static_assert(sizeof(OSVERSIONINFOA) == 148, "GetVersionExA expects the 148-byte ANSI record");

bool IsReparsePoint(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Opens one of the service's files in C:\Tmp for writing, creating it when it
// is missing but never truncating it: first the open, then the check, and
// only then may the caller truncate or append. The open does not follow a
// reparse point, so a link planted under the file's name is what gets
// checked, and refused. Others may read the file while it is open; share
// says whether they may also write it. On failure the handle is empty and
// error holds the code.
TKernelHandle OpenExchangeFileForWrite(const std::string& path, DWORD access, DWORD& error,
                                       DWORD share = FILE_SHARE_READ) {
  if (IsReparsePoint(std::string(Exchange::kTmpDir))) {
    error = ERROR_ACCESS_DENIED;
    return {};
  }
  TKernelHandle file(CreateFileA(path.c_str(), access, share, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    error = GetLastError();
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) {
    error = GetLastError();
    return {};
  }
  if (!IsPlainSingleLinkFile(TFileFacts{info.dwFileAttributes, info.nNumberOfLinks})) {
    error = ERROR_ACCESS_DENIED;
    return {};
  }
  return file;
}

// Writes all of bytes at the file's current position; the Win32 error code
// of the failure, or 0.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return GetLastError();
  return written == bytes.size() ? 0 : static_cast<DWORD>(ERROR_HANDLE_DISK_FULL);
}

}  // namespace

void WriteToLog(std::string_view message) {
  DWORD error = 0;
  TKernelHandle log = OpenExchangeFileForWrite(std::string(Exchange::kServiceLogFile), GENERIC_READ | GENERIC_WRITE, error);
  if (!log) return;
  if (!SetFilePointerEx(log.get(), LARGE_INTEGER{}, nullptr, FILE_END)) return;
  if (WriteAll(log.get(), ServiceTexts::LogLine(message)) != 0) return;
  FlushFileBuffers(log.get());
}

void WriteNextCoreFile(std::string_view text) {
  DWORD error = 0;
  {
    TKernelHandle file = OpenExchangeFileForWrite(std::string(Exchange::kNextCoreFile), GENERIC_WRITE, error);
    if (file) {
      // Freshly opened, the position is 0: this truncates.
      if (!SetEndOfFile(file.get())) {
        error = GetLastError();
      } else {
        std::string content(text);
        content += Exchange::kCrLf;
        error = WriteAll(file.get(), content);
      }
    }
  }
  if (error != 0) WriteToLog(Exchange::NextCoreWriteFailedMessage(error));
}

void SaveSnapshot(const std::vector<Exchange::TSnapshotRecord>& records) {
  DWORD error = 0;
  {
    // Read and write sharing: a reader that itself allows writers may keep
    // the file open across snapshots.
    TKernelHandle file = OpenExchangeFileForWrite(std::string(Exchange::kSnapshotFile), GENERIC_READ | GENERIC_WRITE,
                                                  error, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (file) {
      // Freshly opened, the position is 0: this truncates.
      if (!SetEndOfFile(file.get())) error = GetLastError();
      for (auto record = records.begin(); error == 0 && record != records.end(); ++record) {
        error = WriteAll(file.get(), std::string_view(reinterpret_cast<const char*>(&*record), sizeof *record));
      }
    }
  }
  if (error != 0) throw std::runtime_error(SnapshotWriteFailedText(error));
}

void DeleteFilesByMask(std::string_view directory, std::string_view mask) {
  const std::string prefix = SearchPrefix(directory);
  // A directory that is a reparse point may lead anywhere, System32 included.
  if (IsReparsePoint(std::string(directory))) return;
  WIN32_FIND_DATAA entry;
  TFindHandle search(FindFirstFileA((prefix + std::string(mask)).c_str(), &entry));
  if (!search) return;
  do {
    DeleteFileA((prefix + entry.cFileName).c_str());
  } while (FindNextFileA(search.get(), &entry));
}

bool IsOldSystem() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  return IsOldVersion(version.dwPlatformId, version.dwMajorVersion);
}
