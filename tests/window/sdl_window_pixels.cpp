// What the window shows against the capture's frame of the same retrace: the whole intro's
// opening runs on a headless machine, every retrace goes to the window's plain path as the
// window host hands it over (only when the screen changed), and at many retraces the
// window's pixels must be the lossless video frame the capture makes, with black around the
// picture; the window changes size on the way. Once on SDL's stand-in display (the window's
// memory read directly) and on an X server of our own at 24 and 16 bits a pixel (read back
// from the server, so a row changed but not handed over shows as a fault); and a blend's
// frames mixed on the card.
#include <gtest/gtest.h>

// Before Xlib, whose macros (None) would take names of ours.
#include "host/sdl/sdl_presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/startup.h"
#include "host/common/pictures/dac_colours.h"
#include "host/common/pictures/screen_change.h"
#include "host/common/pictures/text_raster.h"
#include "host/common/watching/presentation.h"
#include "host/headless/video_frame.h"
#include "tests/machine_runner.h"

// The X libraries keep blocks for the life of the process; what they allocate is not the
// leak scan's business (the stand-in display's run checks our own code for leaks).
#if defined(__SANITIZE_ADDRESS__)
#define ROVURUVA_LEAK_SCAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROVURUVA_LEAK_SCAN 1
#endif
#endif
#ifdef ROVURUVA_LEAK_SCAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct LeaksOfXIgnored {
#ifdef ROVURUVA_LEAK_SCAN
  LeaksOfXIgnored() { __lsan_disable(); }
  ~LeaksOfXIgnored() { __lsan_enable(); }
#endif
};

// An X server of our own for the length of a test; none left behind. -noreset: by default
// the server starts over whenever its last client leaves, and drops a client still connecting
// at that moment (SDL's, right after the look below has left).
class OwnXServer {
 public:
  explicit OwnXServer(int depth, int width = 1024, int height = 768) {
    Start(depth, width, height);
    [[maybe_unused]] LeaksOfXIgnored ignored;  // Xlib's blocks for the life of the process
    for (int i = 0; i < 200 && !display_.empty(); ++i) {
      if (Display* d = XOpenDisplay(display_.c_str())) {
        XCloseDisplay(d);
        return;
      }
      usleep(50 * 1000);
    }
    Stop();  // it never answered: no server
  }
  ~OwnXServer() { Stop(); }
  const std::string& Name() const { return display_; }

 private:
  void Start(int depth, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      // The server's own notes (it tries display numbers until one is free) are not ours.
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        dup2(quiet, 1);
        dup2(quiet, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-br", "-screen", "0",
             screen.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    ssize_t got = 0, n;
    while (got < 31 && (n = read(fds[0], buffer + got, 31 - got)) > 0) {
      got += n;
      if (std::strchr(buffer, '\n')) break;
    }
    close(fds[0]);
    if (got > 0) display_ = std::string(":") + std::string(buffer, std::strcspn(buffer, "\n"));
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    display_.clear();
  }

  pid_t pid_ = -1;
  std::string display_;
};

struct Size {
  int Width, Height;
};

// The window's content as 8-bit red, green, blue per pixel, whatever the display's format.
struct Pixels {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Rgb;  // 0xRRGGBB
  int Bits[3] = {8, 8, 8};   // the display's bits per channel
};

int Bits(unsigned long mask) { return __builtin_popcountl(mask); }
uint32_t Widen(unsigned long value, unsigned long mask) {
  const int shift = __builtin_ctzl(mask), bits = Bits(mask);
  const uint32_t v = static_cast<uint32_t>((value & mask) >> shift);
  return v << (8 - bits);  // the top bits; the comparison drops the same low bits
}

Pixels ReadWindow(SDL_Window* window, bool fromServer) {
  Pixels p;
  if (!fromServer) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    p.Width = s->w;
    p.Height = s->h;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        Uint8 r, g, b;
        SDL_GetRGB(*reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4),
                   s->format, &r, &g, &b);
        p.Rgb.push_back(uint32_t{r} << 16 | uint32_t{g} << 8 | b);
      }
    return p;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return p;
  Display* display = info.info.x11.display;
  XWindowAttributes a;
  XGetWindowAttributes(display, info.info.x11.window, &a);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return p;
  p.Width = image->width;
  p.Height = image->height;
  p.Bits[0] = Bits(image->red_mask);
  p.Bits[1] = Bits(image->green_mask);
  p.Bits[2] = Bits(image->blue_mask);
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      const unsigned long v = XGetPixel(image, x, y);
      p.Rgb.push_back(Widen(v, image->red_mask) << 16 | Widen(v, image->green_mask) << 8 | Widen(v, image->blue_mask));
    }
  XDestroyImage(image);
  return p;
}

// Resizes and waits until the window (and the display) has taken the size.
bool Resize(SDL_Window* window, Size size) {
  SDL_SetWindowSize(window, size.Width, size.Height);
  for (int i = 0; i < 400; ++i) {
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (w == size.Width && h == size.Height) return true;
    SDL_Delay(5);
  }
  return false;
}

// Hands every retrace's screen to the presenter, as the window host does, and compares at
// the chosen ones.
class WindowWatch : public CaptureHost {
 public:
  SDL_Window* Window = nullptr;
  SdlPresenter* Presenter = nullptr;
  bool FromServer = false;
  std::vector<std::pair<uint32_t, Size>> Resizes;  // at that retrace, the new size
  Scaling Scaler = Scaling::Sharp;
  // Over the picture from `OverlayFrom` to `OverlayUntil` (shown and taken away as the host
  // does, everything drawn again then), in their order: centred, in the corner, along the
  // bottom.
  std::vector<PlacedOverlay> Overlays;
  uint32_t OverlayFrom = 0, OverlayUntil = 0;
  int Compared = 0;
  std::vector<std::string> Faults;
  // At `LookAt`: what the window shows, and the capture's sharp frame of the same size.
  uint32_t LookAt = 0;
  Pixels Looked;
  std::vector<uint32_t> SharpLooked;

  void RetraceReturned(uint32_t count) override {
    CaptureHost::RetraceReturned(count);
    for (const auto& [at, size] : Resizes)
      if (at == count && !Resize(Window, size)) Faults.push_back("the window did not take its new size");
    const pc::DisplayView view = pc::Display();
    const bool blink = BlinkPhaseOn(count);
    int w = 0, h = 0;
    Presenter->OutputSize(w, h);
    const bool everything = w != width_ || h != height_ || count == OverlayFrom || count == OverlayUntil;
    if (everything || !shown_.SameAsLast(view, blink)) {
      shown_.Remember(view, blink);
      width_ = w;
      height_ = h;
      ComposeFrame(view, blink, *frame_);
      colours_.Update(view);
      Presenter->Show(*frame_, colours_, Scaler, OverlayOn(count) ? Overlays : std::vector<PlacedOverlay>{},
                      everything);
    }
    if (count % 37 == 5 && Faults.size() < 5) Compare(count, view, blink);
    if (LookAt != 0 && count == LookAt) {
      Looked = ReadWindow(Window, FromServer);
      VideoFrameConverter sharp(Looked.Width, Looked.Height, VideoPixels::Bgr0);
      const uint8_t* frame = sharp.Convert(view, blink);
      SharpLooked.resize(static_cast<size_t>(Looked.Width) * Looked.Height);
      std::memcpy(SharpLooked.data(), frame, SharpLooked.size() * 4);
    }
  }

 private:
  bool OverlayOn(uint32_t count) const { return !Overlays.empty() && count >= OverlayFrom && count < OverlayUntil; }

  void Compare(uint32_t count, const pc::DisplayView& view, bool blink) {
    const Pixels shown = ReadWindow(Window, FromServer);
    const SDL_Rect picture = FitPicture(Scaler, frame_->Width, frame_->Height, shown.Width, shown.Height);
    // Whole multiples: the capture's frame at its own size, every pixel repeated.
    const bool whole = Scaler == Scaling::Integer;
    if (whole && (picture.w % frame_->Width != 0 || picture.h % frame_->Height != 0))
      Faults.push_back("the integer scaler's picture is " + std::to_string(picture.w) + "x" + std::to_string(picture.h));
    VideoFrameConverter capture(whole ? frame_->Width : picture.w, whole ? frame_->Height : picture.h,
                                VideoPixels::Bgr0);
    if (Scaler == Scaling::Crt || Scaler == Scaling::CrtMask) capture.UseScaling(Scaler);
    const int captureWidth = whole ? frame_->Width : picture.w;
    const uint8_t* frame = capture.Convert(view, blink);
    // Where each panel goes, worked out here: centred at the largest whole multiple, in the
    // corner 8 of its pixels in, along the bottom edge centred across.
    struct Over {
      const OverlayImage* Image;
      SDL_Rect At;
      int Scale;
    };
    std::vector<Over> overs;
    if (OverlayOn(count))
      for (const PlacedOverlay& placed : Overlays) {
        const OverlayImage& image = *placed.Image;
        if (placed.Spot == OverlaySpot::Centre) {
          const int k = std::max(1, std::min(picture.w / image.Width, picture.h / image.Height));
          overs.push_back({&image, {picture.x + (picture.w - image.Width * k) / 2,
                                    picture.y + (picture.h - image.Height * k) / 2, image.Width * k, image.Height * k}, k});
        } else if (placed.Spot == OverlaySpot::TopLeft) {
          const int k = placed.Scale;
          overs.push_back({&image, {picture.x + 8 * k, picture.y + 8 * k, image.Width * k, image.Height * k}, k});
        } else {
          const int k = placed.Scale;
          overs.push_back({&image, {picture.x + (picture.w - image.Width * k) / 2, picture.y + picture.h - image.Height * k,
                                    image.Width * k, image.Height * k}, k});
        }
      }
    ++Compared;
    int wrong = 0, firstX = -1, firstY = -1;
    uint32_t firstShown = 0, firstExpected = 0;
    for (int y = 0; y < shown.Height; ++y)
      for (int x = 0; x < shown.Width; ++x) {
        uint32_t expected = 0;  // black around the picture
        if (x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h) {
          const int cx = whole ? (x - picture.x) * frame_->Width / picture.w : x - picture.x;
          const int cy = whole ? (y - picture.y) * frame_->Height / picture.h : y - picture.y;
          const uint8_t* bgr = frame + (static_cast<size_t>(cy) * captureWidth + cx) * 4;
          expected = uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
          for (const Over& over : overs) {
            const SDL_Rect& at = over.At;
            if (x < at.x || x >= at.x + at.w || y < at.y || y >= at.y + at.h) continue;
            // The overlay's pixel laid over the picture's by its alpha.
            const uint32_t o =
                over.Image->Argb[static_cast<size_t>((y - at.y) / over.Scale) * over.Image->Width + (x - at.x) / over.Scale];
            const uint32_t alpha = o >> 24;
            uint32_t mixed = 0;
            for (int c = 0; c < 3; ++c) {
              const uint32_t top = (o >> (8 * c)) & 0xFF, under = (expected >> (8 * c)) & 0xFF;
              mixed |= ((top * alpha + under * (255 - alpha) + 127) / 255) << (8 * c);
            }
            expected = mixed;
          }
        }
        const uint32_t got = shown.Rgb[static_cast<size_t>(y) * shown.Width + x];
        bool same = true;
        for (int c = 0; c < 3; ++c) {
          const int drop = 8 - shown.Bits[2 - c];
          if (((got >> (8 * c)) & 0xFF) >> drop != ((expected >> (8 * c)) & 0xFF) >> drop) same = false;
        }
        if (!same && wrong++ == 0) {
          firstX = x;
          firstY = y;
          firstShown = got;
          firstExpected = expected;
        }
      }
    if (wrong > 0) {
      char line[200];
      std::snprintf(line, sizeof line, "retrace %u, %dx%d: %d pixels differ, first at %d,%d: %06X, the capture %06X",
                    count, shown.Width, shown.Height, wrong, firstX, firstY, firstShown, firstExpected);
      Faults.push_back(line);
    }
  }

  ScreenChange shown_;
  int width_ = 0, height_ = 0;
  DacColours colours_;
  std::unique_ptr<IndexedFrame> frame_ = std::make_unique<IndexedFrame>();
};

void WatchTheOpening(bool fromServer, Scaling scaler = Scaling::Sharp, Size start = {640, 480}) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("window pixels", 0, 0, start.Width, start.Height, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  RendererDecision decision;
  std::string why;
  std::unique_ptr<SdlPresenter> presenter = OpenPresenter(window, RendererRequest::Software, decision, why);
  ASSERT_TRUE(presenter) << why;
  EXPECT_FALSE(decision.Accelerated);

  WindowWatch watch;
  watch.Window = window;
  watch.Presenter = presenter.get();
  watch.FromServer = fromServer;
  watch.Scaler = scaler;
  // A panel over the picture for a while: a dimmed field with a white frame of its own.
  OverlayImage overlay;
  overlay.Width = 60;
  overlay.Height = 30;
  for (int y = 0; y < overlay.Height; ++y)
    for (int x = 0; x < overlay.Width; ++x)
      overlay.Argb.push_back(x < 2 || y < 2 || x >= overlay.Width - 2 || y >= overlay.Height - 2 ? 0xFFFFFFFFu
                                                                                                  : 0xC0000000u);
  // A message in the corner and a bar along the bottom, enlarged twice, in colours of their
  // own over a half-dimmed field.
  OverlayImage corner, bottom;
  corner.Width = 40;
  corner.Height = 12;
  corner.Argb.assign(40 * 12, 0x80000000u);
  for (int x = 0; x < 40; ++x) corner.Argb[5 * 40 + x] = 0xFF20E040u;
  bottom.Width = 150;
  bottom.Height = 10;
  bottom.Argb.assign(150 * 10, 0xB0000000u);
  for (int x = 3; x < 147; ++x) bottom.Argb[4 * 150 + x] = x < 60 ? 0xFFF0B020u : 0xFF585858u;
  watch.Overlays = {{&overlay, OverlaySpot::Centre, 1}, {&corner, OverlaySpot::TopLeft, 2},
                    {&bottom, OverlaySpot::Bottom, 2}};
  watch.OverlayFrom = 200;
  watch.OverlayUntil = 1000;
  // Text screen and its fade, the scene fading in, the logo, the first pages; borders at the
  // sides, then above and below, then none again.
  watch.Resizes = {{300, {900, 600}}, {700, {640, 720}}, {1100, {800, 600}}};
  watch.StopAfter = 1500;
  pc::MachineSettings settings;
  settings.Seeded = true;
  settings.Seed = 7;
  RunWithHost(IntroMain, watch, settings);
  EXPECT_GE(watch.Compared, 1500 / 37 - 1);
  for (const std::string& fault : watch.Faults) ADD_FAILURE() << fault;
  presenter.reset();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

TEST(WindowPixels, TheStandInDisplayShowsTheCapturesFrames) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("ULTRASND", "1", 1);
  WatchTheOpening(false);
  unsetenv("SDL_VIDEODRIVER");
}

TEST(WindowPixels, WholeMultiplesWithBlackAroundOnTheStandInDisplay) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("ULTRASND", "1", 1);
  // Large enough from the start for the text screen's 720x400 once over.
  WatchTheOpening(false, Scaling::Integer, {800, 600});
  unsetenv("SDL_VIDEODRIVER");
}

TEST(WindowPixels, AnXServerShowsTheCapturesFramesAtEveryDepth) {
  setenv("ULTRASND", "1", 1);
  for (int depth : {24, 16}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    OwnXServer server(depth);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb could not be started (apt-get install xvfb)";
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    [[maybe_unused]] LeaksOfXIgnored ignored;
    WatchTheOpening(true);
    unsetenv("SDL_VIDEODRIVER");
  }
}

}  // namespace

// The mean brightness of the rows whose middles lie near the scan lines' middles, against
// that of the rows on the lines' edges (400 lines down the picture).
double LineMiddleOverEdge(const std::vector<uint32_t>& rgb, int width, int height, int lines) {
  double middle = 0, edge = 0;
  int middles = 0, edges = 0;
  for (int y = 0; y < height; ++y) {
    const double at = (y + 0.5) * lines / height, phase = at - static_cast<int>(at);
    double sum = 0;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = rgb[static_cast<size_t>(y) * width + x];
      sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    }
    if (std::abs(phase - 0.5) < 0.2) {
      middle += sum;
      ++middles;
    } else if (std::abs(phase - 0.5) > 0.3) {
      edge += sum;
      ++edges;
    }
  }
  return (middle / middles) / (edge / edges);
}

double MeanBrightness(const std::vector<uint32_t>& rgb) {
  double sum = 0;
  for (uint32_t p : rgb) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  return sum / rgb.size();
}

// The monitor's look in a window on an X server, drawn either way: at 2560x1920 the 400 scan
// lines (4.8 rows each), at 1280x960 the mode's own 200 (4.8 rows each, as 400 would be
// only 2.4): the rows at the lines' middles are clearly brighter than those between the
// lines; the picture's brightness stays within 5 % of the sharp scaler's, and every compared
// frame is the capture's crt frame to the pixel.
TEST(WindowPixels, TheMonitorsLookOnAnXServerShowsItsLinesKeepingTheBrightness) {
  setenv("ULTRASND", "1", 1);
  OwnXServer server(24, 2600, 2000);
  ASSERT_FALSE(server.Name().empty()) << "Xvfb could not be started (apt-get install xvfb)";
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  [[maybe_unused]] LeaksOfXIgnored ignored;
  // Both ways of drawing: the accelerated one (the server's OpenGL on the CPU here) is handed
  // the rows the CPU scaled.
  const std::pair<Size, RendererRequest> runs[] = {{{1280, 960}, RendererRequest::Software},
                                                   {{2560, 1920}, RendererRequest::Software},
                                                   {{2560, 1920}, RendererRequest::Accelerated}};
  for (const auto& [size, request] : runs) {
    SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height) +
                 (request == RendererRequest::Accelerated ? ", accelerated" : ""));
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("window pixels", 0, 0, size.Width, size.Height, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(Resize(window, size));
    RendererDecision decision;
    std::string why;
    std::unique_ptr<SdlPresenter> presenter = OpenPresenter(window, request, decision, why);
    ASSERT_TRUE(presenter) << why;
    WindowWatch watch;
    watch.Window = window;
    watch.Presenter = presenter.get();
    watch.FromServer = true;
    watch.Scaler = Scaling::Crt;
    watch.LookAt = 800;  // the first page on the panel
    watch.StopAfter = 820;
    pc::MachineSettings settings;
    settings.Seeded = true;
    settings.Seed = 7;
    RunWithHost(IntroMain, watch, settings);
    EXPECT_GE(watch.Compared, 20);
    for (const std::string& fault : watch.Faults) ADD_FAILURE() << fault;
    ASSERT_EQ(watch.Looked.Width, size.Width);
    ASSERT_EQ(watch.Looked.Height, size.Height);
    const int scanLines = size.Height >= 1200 ? 400 : 200;
    const double lines = LineMiddleOverEdge(watch.Looked.Rgb, size.Width, size.Height, scanLines);
    EXPECT_GT(lines, 1.2) << "the " << scanLines << " scan lines' middles against their edges";
    ASSERT_EQ(watch.Looked.Rgb.size(), watch.SharpLooked.size());
    std::vector<uint32_t> sharp(watch.SharpLooked.size());
    for (size_t i = 0; i < sharp.size(); ++i) sharp[i] = watch.SharpLooked[i] & 0xFFFFFF;
    EXPECT_NEAR(MeanBrightness(watch.Looked.Rgb) / MeanBrightness(sharp), 1.0, 0.05);
    std::printf("%dx%d (%s): line middles %.2f x their edges, brightness %.3f x the sharp scaler's\n", size.Width,
                size.Height, decision.Accelerated ? "accelerated" : "plain path", lines,
                MeanBrightness(watch.Looked.Rgb) / MeanBrightness(sharp));
    presenter.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  unsetenv("SDL_VIDEODRIVER");
}

// Blend on the accelerated path: the frames of a refresh drawn over one another on the card,
// each with its share, and the mix on the window only once the last of them goes: a red
// frame of weight 1 and a blue of weight 3 show as a quarter red, three quarters blue (the
// capture's mixing of the same, within the card's rounding of a share to 1/255).
TEST(WindowPixels, ABlendsFramesMixOnTheCardWithTheirWeightsAndShowOnlyTogether) {
  OwnXServer server(24, 1024, 768);
  ASSERT_FALSE(server.Name().empty()) << "Xvfb could not be started (apt-get install xvfb)";
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  [[maybe_unused]] LeaksOfXIgnored ignored;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("window pixels", 0, 0, 640, 480, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ASSERT_TRUE(Resize(window, {640, 480}));
  RendererDecision decision;
  std::string why;
  std::unique_ptr<SdlPresenter> presenter = OpenPresenter(window, RendererRequest::Accelerated, decision, why);
  ASSERT_TRUE(presenter) << why;
  ASSERT_TRUE(presenter->CanMix());
  // Colour 1 red, colour 2 blue; the graphics mode's frame all of one colour.
  uint8_t dac[256][3] = {};
  dac[1][0] = 63;
  dac[2][2] = 63;
  std::vector<uint8_t> graphics(64000), text(4000);
  const pc::DisplayView view{0x13, graphics.data(), text.data(), dac, 1, 0, 0};
  DacColours colours;
  colours.Update(view);
  const auto frameOf = [](uint8_t colour) {
    auto frame = std::make_unique<IndexedFrame>();
    frame->Width = GraphicsWidth;
    frame->Height = GraphicsHeight;
    std::memset(frame->Pixels, colour, sizeof frame->Pixels);
    return frame;
  };
  const auto red = frameOf(1), blue = frameOf(2), black = frameOf(0);
  const auto centre = [&] {
    SDL_PumpEvents();
    const Pixels shown = ReadWindow(window, true);
    return shown.Rgb.empty() ? 0u : shown.Rgb[static_cast<size_t>(shown.Height / 2) * shown.Width + shown.Width / 2];
  };
  presenter->Show(*black, colours, Scaling::Sharp, {}, true);
  ASSERT_EQ(centre(), 0u);
  presenter->MixNext(1, 1, false);
  presenter->Show(*red, colours, Scaling::Sharp, {}, true);
  EXPECT_EQ(centre(), 0u) << "the mix went to the window before its last frame";
  presenter->MixNext(3, 4, true);
  presenter->Show(*blue, colours, Scaling::Sharp, {}, true);
  const uint32_t mixed = centre();
  const int r = static_cast<int>(mixed >> 16), g = static_cast<int>((mixed >> 8) & 0xFF), b = static_cast<int>(mixed & 0xFF);
  EXPECT_NEAR(r, MixedByte(255, 4), 3) << std::hex << mixed;
  EXPECT_EQ(g, 0);
  EXPECT_NEAR(b, MixedByte(3 * 255, 4), 3) << std::hex << mixed;
  // A picture of its own again after the mix: whole.
  presenter->Show(*red, colours, Scaling::Sharp, {}, true);
  EXPECT_EQ(centre(), 0xFF0000u);
  presenter.reset();
  SDL_DestroyWindow(window);
  SDL_Quit();
  unsetenv("SDL_VIDEODRIVER");
}
