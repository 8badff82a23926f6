// The form is laid out in pixels at 96 DPI and scaled for other screens.
#include "FormLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(ScaleForDpi, RoundsToTheNearestPixelLikeMulDiv) {
  struct Case { int value; int dpi; int expected; };
  const Case cases[] = {
      {194, 96, 194}, {219, 96, 219}, {0, 144, 0},
      {75, 120, 94},    // 93.75
      {25, 120, 31},    // 31.25
      {11, 120, 14},    // 13.75: the form's font
      {194, 144, 291}, {219, 144, 329},  // 328.5 rounds up
      {75, 192, 150},
      {15, 72, 11},     // 11.25, a screen below 96 DPI
      {1, 48, 1},       // 0.5: a half goes away from zero
      {-11, 120, -14}, {-1, 48, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

// Enter and Esc reach the form as IDOK and IDCANCEL; a button with one of
// those numbers would be pressed by them.
TEST(FormLayout, IdsAreDistinctAndNoneAnswersEnterOrEsc) {
  std::set<int> ids;
  for (const ControlDesign& control : kKelvrinControls) {
    EXPECT_TRUE(ids.insert(control.id).second) << control.name;
    EXPECT_NE(control.id, 1) << control.name;
    EXPECT_NE(control.id, 2) << control.name;
  }
}

// Creation order is the tab order.
TEST(FormLayout, TabStopsInTabOrder) {
  std::vector<std::string> tabStops;
  for (const ControlDesign& control : kKelvrinControls) {
    if (control.tabStop) tabStops.emplace_back(control.name);
  }
  const std::vector<std::string> expected = {"btInstall", "btUninstall", "btStart", "btStop",
                                             "Edit1",     "brPause",     "btResume", "Button1"};
  EXPECT_EQ(tabStops, expected);
}

}  // namespace
