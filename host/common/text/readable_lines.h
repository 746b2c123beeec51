// What a reader reads off a text screen: its words, without the block art around and among
// them. Each row is cut at its list marks (■) into items; a run of the dot leader (∙∙) between
// words becomes ": ", any other run of symbols a " · ", and an item holding no two letters in a
// row (block art, letters spaced out as a picture) is left out. The lines come in rows' order,
// in groups of rows that touch (a blank row ends a group).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The groups of readable lines of an 80x25 text screen (code page 437 as UTF-8).
std::vector<std::vector<std::string>> ReadableLineGroups(const uint8_t* textMemory);

// The same as one text: the lines separated by '\n', the groups by an empty line.
std::string ReadableLines(const uint8_t* textMemory);
