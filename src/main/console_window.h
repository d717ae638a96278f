// Keeping a console window open until its user has read it: a Windows
// program started by a double-click, or by dropping files on it, gets a
// console of its own that closes as soon as it ends.
#ifndef PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_
#define PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_

#include <string>
#include <string_view>

/// The filter's hint in such a window, which a start there gave no file:
/// pray-revive's name and the web page's address, or where to find it.
std::string filter_window_hint();

/// Where standard input is a console window of the process's own
/// (console_is_own_window), writes `lead`, unless it is empty, and "Press
/// Enter to close this window." to standard error, each on a line, and
/// waits for Enter. In a terminal or a script, and outside Windows, it does
/// nothing.
void hold_console_window(std::string_view lead);

#endif  // PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_
