// Holding a console window of the process's own open until Enter.
#include "main/console_window.h"

#include <array>
#include <cstdint>

#include "main/messages.h"
#include "main/stream_io.h"

#ifndef PRAY_RESURRECT_PAGE_URL
#define PRAY_RESURRECT_PAGE_URL ""
#endif

std::string filter_window_hint() {
  // The address the build was given (PRAY_RESURRECT_PAGE_URL in CMake).
  constexpr std::string_view PAGE_URL = PRAY_RESURRECT_PAGE_URL;
  return std::string(HOLD_WINDOW_HINT) +
         std::string(PAGE_URL.empty() ? PAGE_ADDRESS_UNKNOWN : PAGE_URL);
}

void hold_console_window(std::string_view lead) {
  if (!is_terminal(STANDARD_INPUT_FD) || !console_is_own_window()) return;
  std::string prompt;
  if (!lead.empty()) prompt.append(lead).append("\n");
  prompt.append(PRESS_ENTER_MESSAGE).append("\n");
  (void)write_all(STANDARD_ERROR_FD, text_bytes(prompt));
  // The console hands over a line only once Enter is pressed.
  std::array<std::uint8_t, 256> line{};
  (void)read_some(STANDARD_INPUT_FD, line.data(), line.size());
}
