// The baseline: a program that does nothing but the tool's mandatory wait.
#include <windows.h>

int main() {
  Sleep(400);
  return 0;
}
