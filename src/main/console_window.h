// Keeping a console window open until its user has read it: a Windows
// program started by a double-click, or by dropping files on it, gets a
// console of its own that closes as soon as it ends.
#ifndef PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_
#define PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_

#include <initializer_list>
#include <string_view>

/// The web page's address as the build was given it (PRAY_RESURRECT_PAGE_URL
/// in CMake), or where to find it.
std::string_view page_address();

/// Where standard input is a console window of the process's own
/// (console_is_own_window), writes the pieces of `lead` as one line, unless
/// there are none, and "Press Enter to close this window." to standard
/// error, and waits for Enter. In a terminal or a script, and outside
/// Windows, it does nothing. It allocates nothing, so that it works after
/// a run that ran out of memory.
void hold_console_window(std::initializer_list<std::string_view> lead);

/// Whether standard input is a console window of the process's own, which
/// closes as soon as the process ends.
bool in_own_console_window();

/// Waits for a line, which the console hands over once Enter is pressed.
void wait_for_enter();

#endif  // PRAY_RESURRECT_MAIN_CONSOLE_WINDOW_H_
