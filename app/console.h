// The console the program was started from, if any.
#pragma once

// On Windows a window program starts without one: attaches to the console of whoever started
// it (a command prompt), so that its lines and the credits appear there, and lets that console
// show UTF-8 and colours. Output already sent to a file or pipe stays where it goes.
void ConnectConsole();
// Whether the standard output is a terminal (not a file, a pipe or nothing).
bool OutputIsTerminal();
