// Writes pages.png (the 30 pages, each in the panel as DrawPage draws it, shadows parked as
// while a page is held) and credits.png (the credits screen as the text mode shows it).
#include <cstdio>
#include <string>

#include "assets/scene.h"
#include "control/closing.h"
#include "effects/font_renderer.h"
#include "effects/presentation_state.h"
#include "formats/png_file.h"
#include "formats/vga_colours.h"
#include "host/common/pictures/screen_shot.h"
#include "host/headless/headless_host.h"
#include "pc/host.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

namespace {

// Global because DrawSheets is handed to pc::RunProgram without arguments; main sets it
// beforehand.
std::string Folder;
// Cleared by a failed write and turned into the exit status by main.
bool Ok = true;

void DrawSheets() {
  LoadScenePalette();
  FillPageTable();
  SetVideoMode(GraphicsVideoMode);
  formats::IndexedImage sheet;
  constexpr int PanelWidth = 170, Columns = 6, Rows = 5;
  sheet.Width = PanelWidth * Columns;
  sheet.Height = 200 * Rows;
  sheet.Pixels.assign(static_cast<size_t>(sheet.Width) * sheet.Height, 0);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) sheet.Palette.push_back(formats::WidenDacComponent(BuiltInScenePalette[i][c]));
  // Holds 1 plus the line counts of the pages before the current one, so the loop has to visit the
  // pages in order.
  PageFirstLine = 1;
  for (int page = 1; page <= PageCount; ++page) {
    Cls(ScreenSurface, 176);
    DrawPage(static_cast<uint8_t>(page), PageTable[page].CentreX, PageTable[page].TopY);
    // Six pages to a row, filled left to right: page 8 lands at left 170, top 200.
    const int left = ((page - 1) % Columns) * PanelWidth, top = ((page - 1) / Columns) * 200;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < PanelWidth; ++x) {
        // Copies screen columns 150 to 319, the right-hand 170 of 320.
        uint8_t v = ScreenSurface[320 * y + 150 + x];
        // Recoloured in the sheet's copy only; ScreenSurface keeps its 21.
        if (v == 21) v = 172;
        sheet.Pixels[static_cast<size_t>(top + y) * sheet.Width + left + x] = v;
      }
    PageFirstLine = static_cast<uint8_t>(PageFirstLine + PageTable[page].LineCount);
  }
  std::string reason;
  // A failure here is noted but does not return, so the credits are still attempted.
  if (!formats::WriteIndexedPng(Folder + "/pages.png", sheet, reason)) {
    std::fprintf(stderr, "page_sheets: %s\n", reason.c_str());
    Ok = false;
  }
  // The pages are already copied into the sheet, so leaving graphics mode cannot affect them.
  SetVideoMode(TextVideoMode);
  ShowCredits();
  if (!WriteShot(Folder + "/credits.png", 0, reason)) {
    std::fprintf(stderr, "page_sheets: %s\n", reason.c_str());
    Ok = false;
  }
}

}  // namespace

// Exits with 2 for wrong arguments, 1 if either picture could not be written, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: page_sheets FOLDER\n");
    return 2;
  }
  Folder = argv[1];
  HeadlessHost host;
  pc::RunProgram(DrawSheets, host, {});
  return Ok ? 0 : 1;
}
