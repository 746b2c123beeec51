/*
 * Finds, starts, feeds and ends ffmpeg with POSIX and Linux calls. Start leaves two pieces of
 * state, the process id in child_ and the pipe's write end in fd_; each returns to -1 once reaped
 * or closed, which is what HasChild and HasPipe look at. WriteSome, AwaitRoom and WaitForChild
 * return after a bounded time, so that their callers can check limits and stop requests between
 * calls.
 */
#include "host/headless/ffmpeg_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string FindOnPath(const std::string& program) {
  // A name with a slash is a path already and is not searched for.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= lets an empty last entry count: "/bin:" has size 5, the second round starts at 5 and
  // tries the current directory.
  while (start <= rest.size()) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    // Built in place: GCC's optimiser sees a false overlap in dir + "/" + program.
    std::string candidate = end > start ? rest.substr(start, end - start) : std::string(".");
    candidate += '/';
    candidate += program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::string DescribeExit(int status) {
  if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = strsignal(signal);
    return "was killed by signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
  }
  return "ended with status " + std::to_string(status);
}

FfmpegPipe::~FfmpegPipe() { Kill(); }

bool FfmpegPipe::Start(const std::string& program, const std::vector<std::string>& arguments,
                       std::string& reason) {
  int fds[2];
  // Close-on-exec keeps the write end out of ffmpeg, which would otherwise hold its own input open
  // and never see it end. The dup2 below makes a copy without that flag.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    reason = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  // A roomier pipe lets ffmpeg and the machine run side by side with fewer hand-overs.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    reason = "cannot start " + program + ": " + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    // A process group of its own, killed when we end however we end, the signals as a fresh
    // program has them; the SVT encoder's banner silenced (it ignores -loglevel).
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal will come; a changed parent id
    // shows that.
    if (getppid() != parent) _exit(127);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    setenv("SVT_LOG", "1", 0);
    if (dup2(fds[0], STDIN_FILENO) < 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Set on both sides of the fork, so that the group exists whichever process runs first.
  setpgid(child, child);
  child_ = child;
  close(fds[0]);
  fd_ = fds[1];
  // The flag affects just the write end; ffmpeg's reads still block as it expects.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool FfmpegPipe::HasPipe() const { return fd_ >= 0; }

bool FfmpegPipe::WriteSome(const uint8_t* data, size_t bytes, size_t& written, std::string& reason) {
  const ssize_t done = write(fd_, data, bytes);
  if (done >= 0) {
    written = static_cast<size_t>(done);
    return true;
  }
  // A full pipe or an interrupted call is no failure: `written` keeps the caller's 0, and Write
  // decides whether to wait on or give up.
  if (errno == EAGAIN || errno == EINTR) return true;
  reason = errno == EPIPE ? StoppedReading() : std::string("cannot feed ffmpeg: ") + std::strerror(errno);
  return false;
}

void FfmpegPipe::AwaitRoom() {
  pollfd ready{fd_, POLLOUT, 0};
  poll(&ready, 1, 100);
}

bool FfmpegPipe::HasChild() const { return child_ > 0; }

void FfmpegPipe::ClosePipe() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

FfmpegPipe::Wait FfmpegPipe::WaitForChild(int& status, std::string& reason) {
  const pid_t done = waitpid(child_, &status, WNOHANG);
  if (done == child_) {
    // The system may hand out a reaped id again, so it is forgotten at once and Kill cannot hit a
    // stranger.
    child_ = -1;
    return Wait::Ended;
  }
  if (done < 0 && errno != EINTR) {
    child_ = -1;
    reason = std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
    return Wait::Failed;
  }
  usleep(10000);
  return Wait::Running;
}

bool FfmpegPipe::ExitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

void FfmpegPipe::Kill() {
  ClosePipe();
  if (child_ <= 0) return;
  // The negative id reaches the whole group, including what ffmpeg started; the second call covers
  // a child that is not in its own group.
  kill(-child_, SIGKILL);
  kill(child_, SIGKILL);
  int status = 0;
  // Waits until the child is reaped, so that no zombie stays behind; a signal merely restarts the
  // wait.
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
}
