// How the build-time tools report a damaged source: "file:line:column: message" on stderr,
// then exit code 1, so the build stops and names the place.
#pragma once

#include <string>

namespace toolkit {

[[noreturn]] void Fail(const std::string& file, int line, int column, const std::string& message);
[[noreturn]] void Fail(const std::string& file, const std::string& message);

// Reads a whole file, or fails naming it.
std::string ReadFile(const std::string& path);
// Writes a file only when its content changed, so unchanged tables do not rebuild.
void WriteFileIfChanged(const std::string& path, const std::string& content);

// Formats bytes as the body of a C++ array initialiser, 16 values a line.
std::string ByteArrayBody(const unsigned char* bytes, size_t count);

}  // namespace toolkit
