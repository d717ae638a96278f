// hold_console_window on POSIX systems, whose terminals outlive the program.
#include "main/console_window.h"

void hold_console_window() {}
