// Little-endian fields, as every PC file and memory image stores them, read from and written
// into byte buffers at any offset (the module's and the executable's fields are unaligned).
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

constexpr uint16_t Read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

constexpr uint32_t Read32(const uint8_t* at) {
  return uint32_t{Read16(at)} | uint32_t{Read16(at + 2)} << 16;
}

// `Bytes` is any buffer of bytes or chars with operator[] (a vector, a string).
template <typename Bytes>
void Put16(Bytes& out, size_t at, uint32_t value) {
  using Byte = typename Bytes::value_type;
  out[at] = static_cast<Byte>(value & 0xFF);
  out[at + 1] = static_cast<Byte>(value >> 8 & 0xFF);
}

template <typename Bytes>
void Put32(Bytes& out, size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

// The same fields added at the end of a growing buffer (a header written field by field).
template <typename Bytes>
void Append16(Bytes& out, uint32_t value) {
  out.resize(out.size() + 2);
  Put16(out, out.size() - 2, value);
}

template <typename Bytes>
void Append32(Bytes& out, uint32_t value) {
  out.resize(out.size() + 4);
  Put32(out, out.size() - 4, value);
}

}  // namespace formats
