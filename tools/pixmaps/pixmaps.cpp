// pixmaps: the build step that turns the font, logo and palette sources into tables.
//
//   pixmaps font    FONT.txt METRICS.txt OUT.cpp   FontGlyphs, GlyphWidths, FontAlphabet
//   pixmaps logo    LOGO.txt OUT.cpp               LogoFrames
//   pixmaps palette PALETTE.txt OUT.cpp            BuiltInScenePalette
//   pixmaps sheets  FONT.txt METRICS.txt LOGO.txt PALETTE.txt OUTDIR
//                                                  font_sheet.png, logo_sheet.png
//
// A broken source stops the build with "file:line:column: error: message".
#include <cstdio>
#include <string>

#include "formats/png_file.h"
#include "tools/common/diagnostics.h"
#include "tools/pixmaps/sheets.h"
#include "tools/pixmaps/sources.h"
#include "tools/pixmaps/tables.h"

namespace {

pixmaps::Font LoadFont(const std::string& pixels, const std::string& metrics) {
  pixmaps::Font font;
  font.Metrics = toolkit::ReadFontMetrics(metrics, toolkit::ReadFile(metrics)).Glyphs;
  pixmaps::ReadFontPixels(pixels, toolkit::ReadFile(pixels), font);
  return font;
}

void WritePng(const std::string& path, const formats::IndexedImage& image) {
  std::string reason;
  if (!formats::WriteIndexedPng(path, image, reason)) toolkit::Fail(path, reason);
}

int Usage() {
  std::fprintf(stderr,
               "usage: pixmaps font FONT.txt METRICS.txt OUT.cpp\n"
               "       pixmaps logo LOGO.txt OUT.cpp\n"
               "       pixmaps palette PALETTE.txt OUT.cpp\n"
               "       pixmaps sheets FONT.txt METRICS.txt LOGO.txt PALETTE.txt OUTDIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "font" && argc == 5) {
    pixmaps::Font font = LoadFont(argv[2], argv[3]);
    toolkit::WriteFileIfChanged(argv[4], pixmaps::FontTablesSource(font));
  } else if (command == "logo" && argc == 4) {
    auto frames = pixmaps::ReadLogo(argv[2], toolkit::ReadFile(argv[2]));
    toolkit::WriteFileIfChanged(argv[3], pixmaps::LogoTablesSource(frames));
  } else if (command == "palette" && argc == 4) {
    auto palette = toolkit::ReadScenePalette(argv[2]);
    toolkit::WriteFileIfChanged(argv[3], pixmaps::PaletteTableSource(palette));
  } else if (command == "sheets" && argc == 7) {
    pixmaps::Font font = LoadFont(argv[2], argv[3]);
    auto frames = pixmaps::ReadLogo(argv[4], toolkit::ReadFile(argv[4]));
    auto palette = toolkit::ReadScenePalette(argv[5]);
    const std::string dir = argv[6];
    WritePng(dir + "/font_sheet.png", pixmaps::FontSheet(font, palette, 4));
    WritePng(dir + "/logo_sheet.png", pixmaps::LogoSheet(frames, palette, 8));
  } else {
    return Usage();
  }
  return 0;
}
