// Stand-in for app.exe and ntvdm.exe: an idle process that lives until it is
// terminated.
#include <windows.h>

int main() {
  for (;;) Sleep(INFINITE);
}
