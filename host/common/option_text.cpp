/*
 * Takes command-line text apart and checks it without touching the options' meaning. ParseUint32
 * alone decides what counts as a number; ParseNumberWithin adds limits to it, and ParseSizeText
 * hands it the two halves of a size.
 */
#include "host/common/option_text.h"

#include <cstring>

bool SplitOptionValue(std::string& option, std::string& value) {
  const size_t equals = option.find('=');
  if (option.rfind("--", 0) != 0 || equals == std::string::npos) return false;
  // The value is copied out before the option is cut, since both come from the same string.
  value = option.substr(equals + 1);
  option.resize(equals);
  return true;
}

bool ParseUint32(const std::string& text, uint32_t& value) {
  // Ten digits reach at most 9999999999, so the 64-bit sum cannot wrap before the range check;
  // leading zeros count towards the ten.
  if (text.empty() || text.size() > 10) return false;
  uint64_t parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + static_cast<uint64_t>(c - '0');
  }
  if (parsed > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

bool ParseSizeText(const std::string& text, uint32_t& width, uint32_t& height) {
  size_t at = text.find('x');
  size_t skip = 1;
  if (at == std::string::npos) {
    at = text.find("\u00d7");
    // The sign takes more than one byte in UTF-8, so its length is measured.
    skip = std::strlen("\u00d7");
  }
  if (at == std::string::npos) return false;
  // The width is stored before the height is parsed: "640x" returns false with `width` already
  // 640.
  return ParseUint32(text.substr(0, at), width) && ParseUint32(text.substr(at + skip), height);
}

bool ParseNumberWithin(const std::string& text, uint32_t least, uint32_t most, uint32_t& value) {
  // Parsing into a local keeps an out-of-range number away from the caller's `value`.
  uint32_t parsed = 0;
  if (!ParseUint32(text, parsed) || parsed < least || parsed > most) return false;
  value = parsed;
  return true;
}

std::string ValueRefusal(const std::string& option, const std::string& takes, const std::string& value) {
  return option + " takes " + takes + ", not '" + value + "'";
}
