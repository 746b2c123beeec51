// The crunched text-screen decoder: characters, colour changes, line breaks and runs packed
// into one byte stream, unpacked straight into colour text memory.
#pragma once

#include <cstdint>

// Decodes length bytes of source into the text screen from destination on. destination is a
// cell inside pc::TextMemory (the credits screen goes to its first cell). Starts with attribute 0
// every call; cells the stream does not reach keep what they held.
void Uncrunch(const uint8_t* source, uint8_t* destination, uint16_t length);

// The same decoding with the screen's end given: nothing is written at or past screenEnd.
// Uncrunch passes the end of pc::TextMemory; a guarded buffer can be decoded into the same way.
void UncrunchInto(const uint8_t* source, uint8_t* destination, uint16_t length,
                  const uint8_t* screenEnd);
