// Holding a console window of the process's own open until Enter.
#include "main/console_window.h"

#include <array>
#include <cstdint>

#include "main/messages.h"
#include "main/stream_io.h"

#ifndef PRAY_RESURRECT_PAGE_URL
#define PRAY_RESURRECT_PAGE_URL ""
#endif

std::string_view page_address() {
  constexpr const char* PAGE_URL = PRAY_RESURRECT_PAGE_URL;
  // A build given an empty address yields the fallback text, so callers can print the result
  // without checking it.
  return *PAGE_URL == '\0' ? PAGE_ADDRESS_UNKNOWN : std::string_view(PAGE_URL);
}

bool in_own_console_window() {
  // The console is asked about its owner only once standard input is known to be a terminal.
  return is_terminal(STANDARD_INPUT_FD) && console_is_own_window();
}

void wait_for_enter() {
  // One read is the whole wait: its bytes and result are dropped, so a failed read ends it too.
  std::array<std::uint8_t, 256> line{};
  (void)read_some(STANDARD_INPUT_FD, line.data(), line.size());
}

void hold_console_window(std::initializer_list<std::string_view> lead) {
  if (!in_own_console_window()) return;
  constexpr std::string_view LINE_END = "\n";
  // Joining the pieces into one string first could allocate.
  for (const std::string_view piece : lead) (void)write_all(STANDARD_ERROR_FD, text_bytes(piece));
  if (lead.size() != 0) (void)write_all(STANDARD_ERROR_FD, text_bytes(LINE_END));
  (void)write_all(STANDARD_ERROR_FD, text_bytes(PRESS_ENTER_MESSAGE));
  (void)write_all(STANDARD_ERROR_FD, text_bytes(LINE_END));
  wait_for_enter();
}
