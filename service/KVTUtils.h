// The service's file and text helpers: the service log, the writer of the
// next-core file, the sweep of request files, the left pad and the
// old-system test.
//
// The service runs as LocalSystem while every user may write to C:\Tmp, so
// the writers never follow a reparse point, write only to a plain file with
// a single link, and do nothing at all when C:\Tmp itself is a reparse point.
// Otherwise a user could point NextCPU.txt or NextCPU.log (or C:\Tmp) at a
// system file and have the service truncate or append to it.
//
// This header is plain C++: the pure helpers below compile natively for the
// unit tests; the file routines are Win32 (KVTUtilsWin32.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SnapshotRecord.h"

// Appends "SVC: " + message + CR LF to C:\Tmp\NextCPU.log, creating the file
// when it is missing. A line that cannot be written is lost; nothing reaches
// the caller.
void WriteToLog(std::string_view message);

// Creates or truncates C:\Tmp\NextCPU.txt and writes text + CR LF. A failure
// (or a refusal of an unsafe file) costs one log line with the Win32 error
// code of the first failing step; nothing reaches the caller.
void WriteNextCoreFile(std::string_view text);

// Creates or truncates C:\Tmp\Snapshot.res and writes the records, 244
// bytes each, in order, in one pass. Readers may keep the file open if they
// let others write. Throws std::runtime_error, after closing the file, when
// it cannot be opened, is refused as unsafe, or a record cannot be written;
// a file truncated before the failure keeps the records written so far.
void SaveSnapshot(const std::vector<Exchange::TSnapshotRecord>& records);

// Deletes every entry of directory matching mask (the system's wildcard
// matching, every attribute, no recursion). Whatever cannot be deleted stays,
// silently.
void DeleteFilesByMask(std::string_view directory, std::string_view mask);

// True on the NT platform below major version 6 (NT 4, 2000, XP, Server 2003).
bool IsOldSystem();

// A text of exactly width characters: the text's first width characters, or
// the text led by as many fill characters as it lacks.
std::string PadLeft(std::string_view text, std::uint8_t width, char fill);

// --- Pure decisions behind the routines above ---

// The old-system test over GetVersionExA's answer (a failed call leaves
// zeros, which count as a current system).
bool IsOldVersion(std::uint32_t platformId, std::uint32_t majorVersion);

// What an opened file turned out to be.
struct TFileFacts {
  std::uint32_t Attributes = 0;  // FILE_ATTRIBUTE_* bits
  std::uint32_t Links = 0;       // number of hard links
};
// A file the service may truncate or append to: not a directory, not a
// reparse point, and no other name links to it.
bool IsPlainSingleLinkFile(const TFileFacts& facts);

// The directory with one backslash at its end, for joining entry names.
std::string SearchPrefix(std::string_view directory);
