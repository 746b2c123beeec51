/*
 * Finds, starts, feeds and ends ffmpeg with the Win32 API. After a successful Start the object
 * owns the pipe's write end, the process and, where one could be made, the job around it.
 * ClosePipe, WaitForChild and Kill close those handles and null the members, so a later Kill or
 * the destructor finds just what is left. Text is UTF-8 on the outside and turned wide for the
 * system's calls.
 */
#include "host/headless/ffmpeg_pipe.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "pc/wide_text.h"

namespace {

// A directory of the same name does not count, nor does a path whose attributes cannot be read.
bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(pc::WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One argument as the C run-time splits a command line again: quoted, with the backslashes
// before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes 1 * 2 + 1 = 3: two that read back as one, and one that
    // escapes the quote. Before other characters backslashes stand for themselves and keep their
    // number.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

std::string LastError() {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  // System messages end in a line break, so the text is cut at the first one; characters beyond
  // ASCII become question marks. When no message was found, text stays null and the loop does not
  // run.
  for (const wchar_t* c = text; c && *c && *c != L'\r' && *c != L'\n'; ++c)
    message += *c < 0x80 ? static_cast<char>(*c) : '?';
  LocalFree(text);
  return message.empty() ? "error " + std::to_string(GetLastError()) : message;
}

}  // namespace

std::string FindOnPath(const std::string& program) {
  // A dot decides which name is tried: along PATH "ffmpeg" is looked for as "ffmpeg.exe" alone,
  // while "ffmpeg.exe" is taken as it stands.
  const bool hasExtension = program.find('.') != std::string::npos;
  if (program.find_first_of("/\\:") != std::string::npos) {
    if (IsFile(program)) return program;
    return !hasExtension && IsFile(program + ".exe") ? program + ".exe" : "";
  }
  const char* path = std::getenv("PATH");
  const std::string rest = path ? path : "";
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(';', start);
    if (end == std::string::npos) end = rest.size();
    std::string dir = rest.substr(start, end - start);
    // Moved on before the checks, since the continue below would otherwise repeat the same empty
    // entry for ever.
    start = end + 1;
    if (dir.empty()) continue;
    const std::string candidate = dir + "\\" + program;
    if (!hasExtension && IsFile(candidate + ".exe")) return candidate + ".exe";
    if (hasExtension && IsFile(candidate)) return candidate;
  }
  return "";
}

std::string DescribeExit(int status) {
  // Codes of crashes have the top bit set: 0xC0000005 reads 3221225477 here, where a signed number
  // would be negative.
  return "exited with code " + std::to_string(static_cast<unsigned>(status));
}

FfmpegPipe::~FfmpegPipe() { Kill(); }

bool FfmpegPipe::Start(const std::string& program, const std::vector<std::string>& arguments,
                       std::string& reason) {
  // Both ends begin inheritable, as one setting serves the pair. The write end loses that below: a
  // copy of it in ffmpeg would hold the input open after ours is closed.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reading = nullptr, writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherit, 1 << 20)) {
    reason = "cannot make a pipe: " + LastError();
    return false;
  }
  SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0);  // only ffmpeg's end goes to ffmpeg
  // A job that kills what it holds when its last handle closes: ours, however we end.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  // Without a job ffmpeg is started all the same; what is lost is its ending when this process
  // dies without calling Kill.
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  std::wstring line;
  // The program's name comes first because the child reads it as argv[0].
  AppendQuoted(line, pc::WideFromUtf8(program));
  for (const std::string& a : arguments) {
    line += L' ';
    AppendQuoted(line, pc::WideFromUtf8(a));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reading;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // Suspended until it is in the job; in a process group of its own, so that the console's
  // Ctrl+C reaches only us. The SVT encoder's banner silenced (it ignores -loglevel).
  SetEnvironmentVariableW(L"SVT_LOG", L"1");
  // CreateProcessW may write to the command line, hence the modifiable line.data(). Handles must
  // be inherited for the standard handles in `startup` to reach the child.
  const BOOL started = CreateProcessW(pc::WideFromUtf8(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                                      &startup, &process);
  // The child holds its own copy. While ours stayed open the pipe would still have a reader, and
  // writes would not fail once ffmpeg had gone.
  CloseHandle(reading);
  if (!started) {
    reason = "cannot start " + program + ": " + LastError();
    CloseHandle(writing);
    if (job) CloseHandle(job);
    return false;
  }
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  child_ = process.hProcess;
  job_ = job;
  pipe_ = writing;
  // Writes that take what fits and return, so that a stall and a stop request are seen.
  DWORD mode = PIPE_NOWAIT;
  SetNamedPipeHandleState(writing, &mode, nullptr, nullptr);
  return true;
}

bool FfmpegPipe::HasPipe() const { return pipe_ != nullptr; }

bool FfmpegPipe::WriteSome(const uint8_t* data, size_t bytes, size_t& written, std::string& reason) {
  DWORD done = 0;
  // At most 64 KiB a call, which also fits any size_t into a DWORD; Write comes back for the rest.
  const DWORD chunk = bytes > (1u << 16) ? (1u << 16) : static_cast<DWORD>(bytes);
  if (WriteFile(static_cast<HANDLE>(pipe_), data, chunk, &done, nullptr)) {
    written = done;
    return true;
  }
  const DWORD error = GetLastError();
  // Both codes mean that the reading end is closed, so the child's exit tells more than the
  // error's text.
  reason = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? StoppedReading() : "cannot feed ffmpeg: " + LastError();
  return false;
}

// The pipe offers no event for free room, so Write simply tries again after 5 ms.
void FfmpegPipe::AwaitRoom() { Sleep(5); }

bool FfmpegPipe::HasChild() const { return child_ != nullptr; }

void FfmpegPipe::ClosePipe() {
  if (pipe_) CloseHandle(static_cast<HANDLE>(pipe_));
  pipe_ = nullptr;
}

FfmpegPipe::Wait FfmpegPipe::WaitForChild(int& status, std::string&) {
  // These 10 ms set the pace of Reap's loop. A wait that fails counts as Running too and so runs
  // into Reap's limit.
  if (WaitForSingleObject(static_cast<HANDLE>(child_), 10) != WAIT_OBJECT_0) return Wait::Running;
  DWORD code = 0;
  GetExitCodeProcess(static_cast<HANDLE>(child_), &code);
  status = static_cast<int>(code);
  CloseHandle(static_cast<HANDLE>(child_));
  child_ = nullptr;
  // Closing the job also ends processes that ffmpeg started and left behind.
  if (job_) CloseHandle(static_cast<HANDLE>(job_));
  job_ = nullptr;
  return Wait::Ended;
}

bool FfmpegPipe::ExitedCleanly(int status) { return status == 0; }

void FfmpegPipe::Kill() {
  ClosePipe();
  if (child_) {
    TerminateProcess(static_cast<HANDLE>(child_), 1);
    // TerminateProcess can return before the process is gone; the wait makes sure that it has
    // ended when Kill returns.
    WaitForSingleObject(static_cast<HANDLE>(child_), INFINITE);
    CloseHandle(static_cast<HANDLE>(child_));
    child_ = nullptr;
  }
  if (job_) CloseHandle(static_cast<HANDLE>(job_));  // and whatever ffmpeg started with it
  job_ = nullptr;
}
