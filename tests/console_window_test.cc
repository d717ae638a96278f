// When the console window is held open for its user to read the report.
#include "main/console_window.h"

#include <gtest/gtest.h>

namespace {

TEST(ShouldHoldWindow, OnlyAConsoleOfTheProcessesOwn) {
  const struct {
    const char* start;
    bool input_is_console;
    unsigned long processes;
    bool hold;
  } cases[] = {
      {"double-clicked: its own console", true, 1, true},
      {"from a command prompt, which shares the console", true, 2, false},
      {"input from a file in its own console", false, 1, false},
      {"no console at all", false, 0, false},
      {"the console list could not be read", true, 0, false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(should_hold_window(test.input_is_console, test.processes), test.hold) << test.start;
  }
}

}  // namespace
