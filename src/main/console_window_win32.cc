// hold_console_window on Windows: asks the console who else is attached.
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "main/console_window.h"
#include "main/messages.h"
#include "main/stream_io.h"

void hold_console_window() {
  // A capacity of two: a second process tells that this one is not alone.
  std::array<DWORD, 2> processes{};
  const DWORD attached =
      GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size()));
  if (!should_hold_window(is_terminal(STANDARD_INPUT_FD), attached)) return;
  const std::string prompt =
      std::string(HOLD_WINDOW_HINT) + "\n" + std::string(PRESS_ENTER_MESSAGE) + "\n";
  (void)write_all(STANDARD_ERROR_FD, text_bytes(prompt));
  // The console hands over a line only once Enter is pressed.
  std::array<std::uint8_t, 256> line{};
  (void)read_some(STANDARD_INPUT_FD, line.data(), line.size());
}
