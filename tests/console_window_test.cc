// When the console window is held open for its user to read the report.
#include "main/console_window.h"

#include <gtest/gtest.h>

namespace {

TEST(ShouldHoldWindow, OnlyAConsoleOfTheProcessesOwn) {
  const struct {
    const char* start;
    unsigned long processes;
    bool input_is_console;
    bool hold;
  } cases[] = {
      {"double-clicked: its own console", 1, true, true},
      {"from a command prompt, which shares the console", 2, true, false},
      {"input from a file in its own console", 1, false, false},
      {"no console at all", 0, false, false},
      {"the console list could not be read", 0, true, false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(should_hold_window(test.input_is_console, test.processes), test.hold) << test.start;
  }
}

}  // namespace
