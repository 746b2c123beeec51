/*
 * A POSIX process inherits its terminal, so connecting needs no work.
 */
#include "app/console.h"

#include <unistd.h>

void ConnectConsole() {}

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
