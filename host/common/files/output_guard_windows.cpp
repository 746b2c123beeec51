#include "host/common/files/output_guard.h"

#include <cctype>

namespace {

// The device name a path ends in, in capitals, without an extension ("NUL", "CON"), else "".
std::string DeviceName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

bool IsStandardOutput(const std::string& path) {
  const std::string device = DeviceName(path);
  return path == "-" || device == "CON" || device == "CONOUT$";
}

bool IsNullDevice(const std::string& path) { return DeviceName(path) == "NUL"; }

// Links are rare on Windows and need rights to make: a name is taken as the file it names.
bool FollowLinks(const std::string& path, std::string& end) {
  end = path;
  return true;
}
