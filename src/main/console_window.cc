// The decision to keep a console window open.
#include "main/console_window.h"

bool should_hold_window(bool input_is_console, unsigned long console_processes) {
  return input_is_console && console_processes == 1;
}
