// The display's side of the window: the 70 Hz mode full screen takes with `native`, chosen
// from made-up lists of modes, the option's words, the rate of a display SDL does not know,
// and the event that says the window has moved to another display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/sdl/display_rate.h"
#include "host/sdl/fullscreen_mode.h"

namespace {

// Checks how a full-screen mode is picked and how a display's refresh rate is found. The choice is
// tested on plain lists, so it needs no monitor; the queries that need SDL run on its dummy video
// driver. The last test fills in events by hand and passes them straight to the check, with no
// event queue.
TEST(FullscreenMode, TheSeventyHertzModeIsChosenFromTheList) {
  using Modes = std::vector<ScreenMode>;
  // The cases fix the order of preference among modes of exactly 70 Hz: 720x400, 640x400, another
  // width with 400 lines, then the smallest area. Line count outranks area: 1440x400 has 576000
  // pixels and still beats 640x480 with 307200. A 0x0 mode would win on area, so it has to be left
  // out.
  const struct {
    const char* What;
    Modes Listed;
    std::optional<ScreenMode> Chosen;
  } cases[] = {
      {"only the desktop's rates", Modes{{1920, 1080, 60, 0}, {1280, 720, 60, 1}, {1920, 1080, 144, 2}}, std::nullopt},
      {"nothing listed", Modes{}, std::nullopt},
      {"near 70 is not 70", Modes{{720, 400, 69, 0}, {720, 400, 71, 1}, {640, 400, 0, 2}}, std::nullopt},
      {"720x400 first", Modes{{1920, 1080, 60, 0}, {640, 480, 70, 1}, {640, 400, 70, 2}, {720, 400, 70, 3}},
       ScreenMode{720, 400, 70, 3}},
      {"then 640x400", Modes{{640, 480, 70, 0}, {800, 400, 70, 1}, {640, 400, 70, 2}, {720, 400, 60, 3}},
       ScreenMode{640, 400, 70, 2}},
      {"400 lines before any other width", Modes{{640, 480, 70, 0}, {1440, 400, 70, 1}}, ScreenMode{1440, 400, 70, 1}},
      {"otherwise the fewest pixels", Modes{{1024, 768, 70, 0}, {800, 600, 70, 1}, {1280, 1024, 70, 2}},
       ScreenMode{800, 600, 70, 1}},
      {"the first of two alike", Modes{{720, 400, 70, 4}, {720, 400, 70, 6}}, ScreenMode{720, 400, 70, 4}},
      {"no empty mode", Modes{{0, 0, 70, 0}, {640, 480, 70, 1}}, ScreenMode{640, 480, 70, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(NativeScreenMode(c.Listed), c.Chosen) << c.What;
}

TEST(FullscreenMode, Words) {
  FullscreenMode mode = FullscreenMode::Desktop;
  ASSERT_TRUE(ParseFullscreenMode("native", mode));
  EXPECT_EQ(mode, FullscreenMode::Native);
  ASSERT_TRUE(ParseFullscreenMode("desktop", mode));
  EXPECT_EQ(mode, FullscreenMode::Desktop);
  for (const char* other : {"", "Native", "70", "70hz", "exclusive", "desktop "}) {
    // Set again for each word, so a refused word that changed the mode to Desktop would show.
    mode = FullscreenMode::Native;
    EXPECT_FALSE(ParseFullscreenMode(other, mode)) << "'" << other << "'";
    EXPECT_EQ(mode, FullscreenMode::Native) << "'" << other << "'";
  }
  EXPECT_STREQ(FullscreenModeName(FullscreenMode::Native), "native");
  EXPECT_STREQ(FullscreenModeName(FullscreenMode::Desktop), "desktop");
  EXPECT_EQ(FullscreenModeWords(), "desktop or native");
}

// Zero means the rate is unknown. Both calls must cope with no window and a negative index.
TEST(DisplayRate, UnknownWithoutAWindowOrADisplay) {
  EXPECT_EQ(WindowDisplayHertz(nullptr), 0);
  EXPECT_EQ(DisplayHertz(-1), 0);
}

TEST(DisplayRate, TheWindowsDisplayIsAsked) {
  // SDL's display-less driver lists one mode; the window's rate is its display's.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("rate", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  // Compared with what SDL reports instead of a fixed number, so the test does not depend on the
  // driver's rate.
  EXPECT_EQ(WindowDisplayHertz(window), desktop.refresh_rate);
  // Display indexes run from 0 to the count less one, so the count itself is the first index that
  // names no display.
  EXPECT_EQ(DisplayHertz(SDL_GetNumVideoDisplays()), 0);  // no such display
  const std::vector<ScreenMode> listed = ListedScreenModes(0);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed[0].Width, desktop.w);
  SDL_DisplayMode native;
  // The SDL lookup must find a mode exactly when the list chooser does; the mode it fills in is
  // not examined.
  EXPECT_EQ(NativeDisplayMode(0, native), NativeScreenMode(listed).has_value());
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DisplayRate, MovingToAnotherDisplayIsTold) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
  event.window.data1 = 1;
  EXPECT_TRUE(MovedToAnotherDisplay(event));
  for (Uint8 other : {Uint8{SDL_WINDOWEVENT_MOVED}, Uint8{SDL_WINDOWEVENT_SIZE_CHANGED}, Uint8{SDL_WINDOWEVENT_SHOWN}}) {
    event.window.event = other;
    EXPECT_FALSE(MovedToAnotherDisplay(event)) << static_cast<int>(other);
  }
  // SDL_Event is a union, and in a key event the byte written below is the key's pressed state.
  // The event type must therefore be checked before that byte is believed.
  SDL_zero(event);
  event.type = SDL_KEYDOWN;
  event.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;  // the same byte in another event's union
  EXPECT_FALSE(MovedToAnotherDisplay(event));
}

}  // namespace
