// The words and numbers both programs' command lines take, read one way: an option's value
// given with '=', a decimal number, and a size written WxH or W×H.
#pragma once

#include <cstdint>
#include <string>

// "--name=value" (as well as "--name value"): `option` cut to "--name", `value` set, true.
// Anything else, a single-dash option among them, is left whole (false).
bool SplitOptionValue(std::string& option, std::string& value);

// Decimal digits only (no sign, no spaces), at most 4294967295.
bool ParseUint32(const std::string& text, uint32_t& value);

// "WxH" or "W×H", each side a decimal number; the sides' limits are the caller's.
bool ParseSizeText(const std::string& text, uint32_t& width, uint32_t& height);
