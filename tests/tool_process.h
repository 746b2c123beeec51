// Runs a built program as a user would, in a folder of the test's choice and with the
// environment it names, optionally sending it a signal once a condition holds; a run that
// has not ended after a generous limit counts as hung and is killed.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Whether a limit on the address space (ToolCall::AddressSpace) leaves the program room to
// run: not under the address sanitizer, whose shadow memory alone is larger than any limit.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSpaceCanBeLimited = false;
#else
inline constexpr bool AddressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool AddressSpaceCanBeLimited = true;
#endif

struct ToolCall {
  std::vector<std::string> Arguments;  // argv[1..]
  std::string Folder;                  // the working folder
  std::vector<std::pair<std::string, std::string>> Environment;  // set ("" value: unset)
  std::string Scratch;                 // where stdout and stderr are kept
  size_t AddressSpace = 0;             // bytes the program may map (0: no limit)
  size_t FileSize = 0;                 // bytes a file it writes may reach (0: no limit)
  int Signal = 0;                      // sent once SendWhen() holds
  std::function<bool()> SendWhen;
  // Runs it without the right to read or search past a file's permissions: for root, whom
  // no permission bit stops otherwise, the file owner's bits then hold as for anyone.
  bool WithoutPermissionOverride = false;
};

struct ToolResult {
  bool Exited = false;
  int ExitCode = -1;
  int Signal = 0;
  bool SignalSent = false;
  std::string Out, Err;
};

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ToolResult RunTool(const std::string& program, const ToolCall& call) {
  std::vector<std::string> args = {program};
  args.insert(args.end(), call.Arguments.begin(), call.Arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = call.Scratch + "/stdout.txt", err = call.Scratch + "/stderr.txt";
  const pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : call.Environment) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    if (call.AddressSpace) {
      const rlimit limit{call.AddressSpace, call.AddressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (call.FileSize) {
      const rlimit limit{call.FileSize, call.FileSize};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || chdir(call.Folder.c_str()) != 0) _exit(126);
    // The bounding set limits what the program gains at exec, root included.
    if (call.WithoutPermissionOverride && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                                          prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
      _exit(125);
    dup2(o, 1);
    dup2(e, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ToolResult result;
  if (child < 0) return result;
  int status = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit) {
    if (call.Signal && !result.SignalSent && call.SendWhen && call.SendWhen()) {
      kill(child, call.Signal);
      result.SignalSent = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    result.Err = "hung: killed after 120 s\n";
  }
  result.Exited = WIFEXITED(status);
  result.ExitCode = result.Exited ? WEXITSTATUS(status) : -1;
  result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.Out = FileText(out);
  result.Err += FileText(err);
  return result;
}
