// Whether the SCM lists a service of a given display name. The window asks
// when it cannot query the service, to tell "registered but out of reach"
// from "not installed".
#pragma once

#include <windows.h>

#include <string>

// True when the SCM of machineName ("" for this computer) lists, among the
// services that pass the type and state filters of EnumServicesStatusA, one
// whose display name equals displayName byte for byte. False when there is
// none, and when the SCM cannot be opened with all access rights. Every listed
// service is examined, however many there are.
bool ServiceExists(const std::string& machineName, DWORD serviceType, DWORD serviceState,
                   const std::string& displayName);
