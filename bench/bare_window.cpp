// The least an SDL2 program does with a window: opens one (640×400), waits for SIGINT or
// SIGTERM, and ends. bench/exit_latency.sh sets the window's time from a signal to its end
// against this one's.
//   bare_window
#include <SDL.h>

#include <signal.h>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t Stop = 0;

void AskedToStop(int number) { Stop = number; }

}  // namespace

int main(int, char**) {
  // The two signals held until the wait, so that one arriving before it is not missed.
  sigset_t stops, others;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, &others);
  std::signal(SIGINT, AskedToStop);
  std::signal(SIGTERM, AskedToStop);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 400, 0);
  if (!window) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  while (!Stop) sigsuspend(&others);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 128 + Stop;
}
