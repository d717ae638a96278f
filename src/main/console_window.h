// Keeping a console window open until its user has read the report: a
// Windows program started by a double-click, or by dropping a file on it,
// gets a console of its own that closes as soon as it ends.
#ifndef PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_
#define PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_

/// Whether to wait before the process ends: standard input is a console,
/// and `console_processes`, the processes attached to it, is this one
/// alone, so that the console is the process's own.
inline bool should_hold_window(bool input_is_console, unsigned long console_processes) {
  return input_is_console && console_processes == 1;
}

/// Where should_hold_window says so, writes "Press Enter to close this
/// window." to standard error and waits for Enter. Only Windows has such
/// consoles; elsewhere it does nothing.
void hold_console_window();

#endif  // PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_
