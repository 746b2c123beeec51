/*
 * Reads option values strictly and words the line that refuses them. Number parsing all rests on
 * one digit reader, on which the range check and the size reader build. A refused value passes
 * through the UTF-8 check, which decides byte by byte what is shown as it is and what becomes
 * \xHH.
 */
#include "host/common/options/option_text.h"

#include <cstring>

bool SplitOptionValue(std::string& option, std::string& value) {
  const size_t equals = option.find('=');
  if (option.rfind("--", 0) != 0 || equals == std::string::npos) return false;
  // Only the first '=' splits, so "--a=b=c" gives "--a" and "b=c". The value is copied before the
  // resize cuts it off.
  value = option.substr(equals + 1);
  option.resize(equals);
  return true;
}

bool ParseUint32(const std::string& text, uint32_t& value) {
  // Ten digits come to at most 9999999999, which 64 bits hold, so the sum cannot wrap before the
  // limit is checked. Leading zeros count towards the ten.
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
    skip = std::strlen("\u00d7");
  }
  if (at == std::string::npos) return false;
  // The width may already be set when the height fails, as with "640x".
  return ParseUint32(text.substr(0, at), width) && ParseUint32(text.substr(at + skip), height);
}

bool ParseNumberWithin(const std::string& text, uint32_t least, uint32_t most, uint32_t& value) {
  uint32_t parsed = 0;
  if (!ParseUint32(text, parsed) || parsed < least || parsed > most) return false;
  value = parsed;
  return true;
}

std::string ValueRefusal(const std::string& option, const std::string& takes, const std::string& value) {
  return option + " takes " + takes + ", not '" + ShownText(value) + "'";
}

namespace {

// The length of the valid UTF-8 sequence at `at` (1 to 4), 0 when none starts there:
// overlong forms, surrogates and code points past U+10FFFF are not valid.
size_t Utf8Length(std::string_view bytes, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 a second byte below A0 would be overlong; after ED one above 9F would make a
    // surrogate. F0 and F4 are narrowed likewise.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise pass the end of a sequence cut short.
  if (at + length > bytes.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string ShownText(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(bytes.size());
  auto escape = [&](unsigned char c) {
    shown += "\\x";
    shown += hex[c >> 4];
    shown += hex[c & 15];
  };
  for (size_t at = 0; at < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[at]);
    const size_t length = Utf8Length(bytes, at);
    // C1 controls (U+0080 to U+009F) are C2 80 to C2 9F: a terminal may take them as ESC-sequences.
    const bool control = c < 0x20 || c == 0x7F || (length == 2 && c == 0xC2 && static_cast<unsigned char>(bytes[at + 1]) < 0xA0);
    if (length == 0) {
      escape(c);
      // One byte only, so that a valid character right after a bad byte survives: C3 41 is shown
      // as \xc3A.
      ++at;
    } else if (control) {
      for (size_t i = 0; i < length; ++i) escape(static_cast<unsigned char>(bytes[at + i]));
      at += length;
    } else {
      shown.append(bytes.substr(at, length));
      at += length;
    }
  }
  return shown;
}
