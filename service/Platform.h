// Small Win32 facts the service program needs in several places.
#pragma once

#include <windows.h>

#include <string>

// The system's message text for a Win32 error code, without its trailing
// line end; empty when the system has none.
std::string SysErrorMessage(DWORD code);

// The full path of the running program file.
std::string ProgramPath();

// The file part of ProgramPath(), normally "DravoskSvc.exe".
std::string ProgramFileName();
