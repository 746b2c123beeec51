/*
 * Moves whole files in and out of memory for the build tools and ends the tool at the first error.
 * A failed read or write goes to Fail, which does not return, so callers have no result to check.
 */
#include "tools/common/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace toolkit {

void Fail(const std::string& file, int line, int column, const std::string& message) {
  std::fprintf(stderr, "%s:%d:%d: error: %s\n", file.c_str(), line, column, message.c_str());
  std::exit(1);
}

void Fail(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "%s: error: %s\n", file.c_str(), message.c_str());
  std::exit(1);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot open the file");
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFileIfChanged(const std::string& path, const std::string& content) {
  {
    // The inner block closes this reader before the same path is opened for writing and cut to
    // nothing.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == content) return;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) Fail(path, "cannot write the file");
  out << content;
  if (!out) Fail(path, "cannot write the file");
}

std::string ByteArrayBody(const unsigned char* bytes, size_t count) {
  std::string body;
  // The longest value, " 255,", takes five characters and a terminator, so eight are enough.
  char number[8];
  for (size_t i = 0; i < count; ++i) {
    if (i % 16 == 0) body += "\n ";
    std::snprintf(number, sizeof number, " %u,", static_cast<unsigned>(bytes[i]));
    body += number;
  }
  body += "\n";
  return body;
}

}  // namespace toolkit
