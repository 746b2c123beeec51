// The text screen left behind when the intro ends, printed to the terminal that started it,
// in colour, the way the credits stay on a DOS screen after the program returns.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Renders 80x25 text memory (character, attribute per cell) as lines with ANSI colours and
// UTF-8 characters. Rows from the first to the last one with something visible are written;
// the blank rows before and after are left out, blank rows between are kept (as empty lines)
// so the layout stays. A cell is blank when it holds code 00h, 20h or FFh on a black
// background; trailing blank cells of a row are not written. Each line ends by resetting
// the attributes.
std::string FormatTextScreen(const uint8_t* textMemory);
void DumpTextScreen(const uint8_t* textMemory, std::FILE* out);

