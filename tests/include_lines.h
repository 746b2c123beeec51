// The #include lines of the project's sources, read as written, for the tests that keep the
// layers apart (which folder's code may see which).
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace include_lines {

// The target of a preprocessor include line, as written (<name> or "path"), or "" for any
// other line.
inline std::string IncludeTarget(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return "";
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos) return "";
  const char close = line[at] == '<' ? '>' : '"';
  const size_t end = line.find(close, at + 1);
  return end == std::string::npos ? line.substr(at) : line.substr(at, end - at + 1);
}

inline bool StandardHeader(const std::string& name) {
  static const std::set<std::string> standard = {
      "algorithm", "any", "array", "atomic", "bit", "bitset", "cassert", "cctype", "cerrno",
      "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath",
      "compare", "complex", "concepts", "condition_variable", "csetjmp", "csignal", "cstdarg",
      "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar",
      "cwctype", "deque", "exception", "execution", "expected", "filesystem", "format",
      "forward_list", "fstream", "functional", "initializer_list", "iomanip", "ios", "iosfwd",
      "iostream", "istream", "iterator", "limits", "list", "locale", "map", "memory",
      "memory_resource", "mutex", "new", "numbers", "numeric", "optional", "ostream", "queue",
      "random", "ranges", "ratio", "regex", "scoped_allocator", "set", "shared_mutex", "span",
      "sstream", "stack", "stdexcept", "streambuf", "string", "string_view", "system_error",
      "thread", "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map",
      "unordered_set", "utility", "valarray", "variant", "vector", "version"};
  return standard.count(name) != 0;
}

struct IncludeLine {
  std::string File;    // relative to the source tree, with '/'
  int Number = 0;      // its line
  std::string Target;  // as written
};

// Every include line of the .cpp and .h files under `folder` of the source tree `source`, in
// its subfolders too.
inline std::vector<IncludeLine> IncludesUnder(const std::filesystem::path& source, const std::string& folder) {
  std::vector<IncludeLine> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string file = entry.path().lexically_relative(source).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::string target = IncludeTarget(line);
      if (!target.empty()) found.push_back({file, number, std::move(target)});
    }
  }
  return found;
}

}  // namespace include_lines
