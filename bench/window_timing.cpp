// Times the window from outside, the way a user sees it: starts a command and polls the X
// display about once a millisecond.
//   window_timing first-frame NAME -- COMMAND...
//     milliseconds from the start of COMMAND to the first moment its window (titled NAME)
//     shows anything but black; the command is then ended with SIGTERM.
//   window_timing exit-after SECONDS SIGNAL -- COMMAND...
//     sends SIGNAL (INT, TERM, HUP) SECONDS after the start and prints the milliseconds until
//     the process has ended, and its exit code.
// Both print one line: "first-frame 23.4 ms" or "exit 130 after 12.3 ms".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void SleepMs(double ms) {
  timespec t{static_cast<time_t>(ms / 1000), static_cast<long>((ms - static_cast<long>(ms / 1000) * 1000) * 1e6)};
  nanosleep(&t, nullptr);
}

pid_t Start(char** command) {
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  return pid;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The top-level window titled `name`, searched two levels down from the root (a window
// manager may have framed it); 0 if there is none yet.
Window FindWindow(Display* display, Window under, const char* name, int depth) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) && title) {
      if (std::strcmp(title, name) == 0) found = children[i];
      XFree(title);
    }
    if (!found && depth > 0) found = FindWindow(display, children[i], name, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

// Whether the window shows anything but black (a channel above 24 anywhere). `gone` is set
// when the window no longer exists (SDL may make it anew for OpenGL).
bool ShowsSomething(Display* display, Window window, bool& gone) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) {
    gone = true;
    return false;
  }
  if (a.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return false;
  bool seen = false;
  for (int y = 0; y < image->height && !seen; y += 1)
    for (int x = 0; x < image->width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      if ((p & 0xFF) > 24 || ((p >> 8) & 0xFF) > 24 || ((p >> 16) & 0xFF) > 24) {
        seen = true;
        break;
      }
    }
  XDestroyImage(image);
  return seen;
}

int FirstFrame(const char* name, char** command) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_timing: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const double start = NowMs();
  const pid_t pid = Start(command);
  Window window = 0;
  double seenAt = -1;
  while (NowMs() - start < 10000) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "window_timing: the command ended before showing anything\n");
      return 1;
    }
    if (!window) window = FindWindow(display, DefaultRootWindow(display), name, 1);
    bool gone = false;
    if (window && ShowsSomething(display, window, gone)) {
      seenAt = NowMs();
      break;
    }
    if (gone) window = 0;
    SleepMs(1);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  if (seenAt < 0) {
    std::fprintf(stderr, "window_timing: nothing shown within 10 s\n");
    return 1;
  }
  std::printf("first-frame %.1f ms\n", seenAt - start);
  return 0;
}

int ExitAfter(double seconds, const char* signalName, char** command) {
  int number = std::strcmp(signalName, "INT") == 0    ? SIGINT
               : std::strcmp(signalName, "TERM") == 0 ? SIGTERM
               : std::strcmp(signalName, "HUP") == 0  ? SIGHUP
                                                      : 0;
  if (!number) {
    std::fprintf(stderr, "window_timing: signal %s: not INT, TERM or HUP\n", signalName);
    return 2;
  }
  const pid_t pid = Start(command);
  SleepMs(seconds * 1000);
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) {
    std::fprintf(stderr, "window_timing: the command ended before the signal\n");
    return 1;
  }
  const double sent = NowMs();
  kill(pid, number);
  waitpid(pid, &status, 0);
  const double ended = NowMs();
  std::printf("exit %d after %.1f ms\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
              ended - sent);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "first-frame") == 0 && std::strcmp(argv[3], "--") == 0)
    return FirstFrame(argv[2], argv + 4);
  if (argc >= 6 && std::strcmp(argv[1], "exit-after") == 0 && std::strcmp(argv[4], "--") == 0)
    return ExitAfter(std::atof(argv[2]), argv[3], argv + 5);
  std::fprintf(stderr,
               "usage: window_timing first-frame NAME -- COMMAND...\n"
               "       window_timing exit-after SECONDS INT|TERM|HUP -- COMMAND...\n");
  return 2;
}
