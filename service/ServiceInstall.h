// The install and uninstall role of the service program: registers or
// removes the service "Dravonel" with the SCM, reports in a message box and
// returns the exit code (0, or 1 when the SCM cannot be opened at all).
#pragma once

int InstallService(bool silent);
int UninstallService(bool silent);
