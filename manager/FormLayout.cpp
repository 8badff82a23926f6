/*
 * Converts 96-DPI layout lengths to a screen's DPI.
 */
#include "FormLayout.h"

int ScaleForDpi(int value, int dpi) {
  const long long product = static_cast<long long>(value) * dpi;
  const long long half = 48;
  // For 75 at 144 DPI: (10800 + 48) / 96 = 113.
  return static_cast<int>(product >= 0 ? (product + half) / 96 : -((-product + half) / 96));
}
