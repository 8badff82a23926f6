// The layout of the Kelvrin form: every control's kind, position, size,
// caption, font and place in the tab order, as an administrator has always
// seen it. Sizes are pixels at 96 DPI; ScaleForDpi converts them for screens
// of other densities.
//
// Plain C++ only: this compiles natively for the unit tests as well.
#pragma once

#include <array>
#include <string_view>

struct FontStyle {
  std::string_view face;
  int height;  // character height in pixels at 96 DPI (the em, without internal leading)
  bool bold;

  constexpr bool operator==(const FontStyle& o) const { return face == o.face && height == o.height && bold == o.bold; }
};

// MS Sans Serif 8 points: the form's font and that of every button.
inline constexpr FontStyle kFormFont = {"MS Sans Serif", 11, false};

struct FormDesign {
  std::string_view caption;
  int left, top;      // screen position, not scaled
  int width, height;  // outer size, at 96 DPI
  FontStyle font;
};

inline constexpr FormDesign kKelvrinForm = {"Kelvrin", 362, 124, 194, 219, kFormFont};

enum class ControlKind { Label, PushButton, Edit };

// Command identifiers of the controls. None is IDOK (1) or IDCANCEL (2): the
// keyboard interface sends those for Enter and Esc, which must not click a
// button that happens to carry the number.
enum ControlId : int {
  kIdSvcStatus = 100,
  kIdInstall,
  kIdUninstall,
  kIdStart,
  kIdStop,
  kIdEdit1,
  kIdPause,
  kIdResume,
  kIdButton1,
};

// A label sizes itself to its caption; its size here is what the caption
// measures in MS Sans Serif.
struct ControlDesign {
  std::string_view name;
  ControlKind kind;
  ControlId id;
  int left, top, width, height;  // in the form's client area, at 96 DPI
  std::string_view caption;
  FontStyle font;
  bool visible;
  bool tabStop;
};

// The controls in creation order. Creation order is the tab order, and this
// order is Install 0, Uninstall 1, Start 2, Stop 3, the edit box 4, Pause 5,
// Resume 6, Button1 7; the label takes no focus.
inline constexpr std::array<ControlDesign, 9> kKelvrinControls = {{
    {"lbSvcStatus", ControlKind::Label, kIdSvcStatus, 16, 8, 89, 16, "Service Status:", {"MS Sans Serif", 13, false}, true, false},
    {"btInstall", ControlKind::PushButton, kIdInstall, 16, 72, 75, 25, "Install", kFormFont, true, true},
    {"btUninstall", ControlKind::PushButton, kIdUninstall, 96, 72, 75, 25, "Uninstall", kFormFont, true, true},
    {"btStart", ControlKind::PushButton, kIdStart, 16, 112, 75, 25, "Start", kFormFont, true, true},
    {"btStop", ControlKind::PushButton, kIdStop, 96, 112, 75, 25, "Stop", kFormFont, true, true},
    {"Edit1", ControlKind::Edit, kIdEdit1, 16, 24, 153, 24, "Quering ...", {"MS Sans Serif", 15, true}, true, true},
    {"brPause", ControlKind::PushButton, kIdPause, 16, 152, 75, 25, "Pause", kFormFont, true, true},
    {"btResume", ControlKind::PushButton, kIdResume, 96, 152, 75, 25, "Resume", kFormFont, true, true},
    // Sends the first user-defined control code; never shown, so no one can press it.
    {"Button1", ControlKind::PushButton, kIdButton1, 88, 208, 75, 25, "Button1", kFormFont, false, true},
}};

// The first poll comes this long after start-up, and the next ones as often.
inline constexpr unsigned kPollIntervalMs = 1000;

// A length at 96 DPI converted to dpi, rounded to the nearest pixel (halves
// away from zero), as MulDiv(value, dpi, 96) does.
int ScaleForDpi(int value, int dpi);
