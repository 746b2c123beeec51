#include "host/common/files/output_guard.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Two names of one file: the same file if both exist, else the same normalised path of what
// their links lead to.
bool SameFile(const std::string& nameA, const std::string& nameB) {
  const bool outA = IsStandardOutput(nameA), outB = IsStandardOutput(nameB);
  if (outA || outB) return outA && outB;
  std::string a, b;
  if (!FollowLinks(nameA, a) || !FollowLinks(nameB, b)) return false;  // a loop names no file
  std::error_code error;
  const bool existsA = fs::exists(a, error), existsB = fs::exists(b, error);
  if (existsA && existsB) return fs::equivalent(a, b, error);
  if (existsA != existsB) return false;
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, error), error);
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, error), error);
  return !pa.empty() && pa == pb;
}

// As the command line gave it: "--trace FILE", "--shot 25:FILE".
std::string Named(const NamedOutput& o) { return o.Option + (o.Option.back() == ':' ? "" : " ") + o.Path; }

}  // namespace

std::string CheckOutputsApart(const std::vector<NamedOutput>& outputs, const std::vector<std::string>& inputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const NamedOutput& o = outputs[i];
    if (IsNullDevice(o.Path)) continue;
    std::string end;
    if (!FollowLinks(o.Path, end))
      return Named(o) + " is a symbolic link whose chain goes round in a loop, so it names no file; name another file";
    for (const std::string& input : inputs)
      if (!input.empty() && SameFile(o.Path, input))
        return Named(o) + " is " + input + ", which the run reads; name another file";
    for (size_t j = 0; j < i; ++j)
      if (SameFile(o.Path, outputs[j].Path))
        return Named(outputs[j]) + " and " + Named(o) + " are the same file; give each output a file of its own";
  }
  return "";
}
