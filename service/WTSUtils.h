// Session queries: who runs a process, from which client and address, under
// which window station, in which connection state. Each query finds the
// process's session afresh and asks Terminal Services on this server; a
// query that cannot be answered gives the empty text, never an error.
#pragma once

#include <windows.h>

#include <string>

#include "Snapshot.h"

// The session id of a process. 0 when kernel32 has no ProcessIdToSessionId
// (systems before Windows 2000); kUnknownSession when the call fails, for
// instance because the process has ended in the meantime.
DWORD GetProcessSessionId(DWORD pid);

// Names no session: the queries answer it with the empty text without
// asking Terminal Services. (WTS gives the two ids above it meanings of its
// own: -1 is the caller's session, -2 any session.)
inline constexpr DWORD kUnknownSession = 0xFFFFFFFD;

std::string GetSessionUserName(DWORD pid);
std::string GetSessionWinStationName(DWORD pid);
std::string GetSessionClientName(DWORD pid);
std::string GetSessionConnectState(DWORD pid);
std::string GetSessionClientAddress(DWORD pid);

// The five answers for a snapshot record, asked in the record's order: user,
// window station, then the client name only off the console (the record
// takes the computer name there), connection state, client address.
TSessionAnswers QuerySessionAnswers(DWORD pid);
