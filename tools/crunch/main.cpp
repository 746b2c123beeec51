// crunch SOURCE OUTPUT [--figures]: packs the credits text-screen source into the
// CreditsScreen table. With --figures it also prints what the stream consists of.
#include <cstdio>
#include <string>

#include "tools/common/diagnostics.h"
#include "tools/crunch/crunch_encoder.h"

// Parses the text source into a screen, packs that into a byte stream and writes the stream as a
// C++ table. Both checks on the stream come before the write, so a rejected screen leaves the
// output file as it was. Bad arguments return 2 before any file is read.
int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--figures")) {
    std::fprintf(stderr, "usage: crunch SOURCE OUTPUT [--figures]\n");
    return 2;
  }
  const std::string sourcePath = argv[1];
  crunch::Screen screen = crunch::ParseSource(toolkit::ReadFile(sourcePath), sourcePath);
  std::vector<uint8_t> stream = crunch::Encode(screen);
  // Trailing blanks are not encoded, so a wholly blank screen packs to nothing.
  if (stream.empty()) toolkit::Fail(sourcePath, "the screen is empty");
  if (stream.size() > 65535) toolkit::Fail(sourcePath, "the stream is longer than 65,535 bytes");

  std::string name = sourcePath;
  // Keeps only what follows the last slash: "assets/credits.txt" becomes "credits.txt", and a bare
  // file name stays whole.
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  toolkit::WriteFileIfChanged(argv[2], crunch::TableSource(stream, name));

  // The check at the top lets a fourth argument through only if it is --figures, so the count is
  // enough here.
  if (argc == 4) {
    crunch::StreamFigures f = crunch::MeasureStream(stream);
    std::printf(
        "stream %zu bytes: %d literals, %d foreground codes, %d background codes, %d blink "
        "toggles, %d line advances, %d runs (%d of spaces, %d of a character, %d to %d cells); "
        "%d cells filled; last attribute %02Xh; ends on a %s\n",
        stream.size(), f.Literals, f.ForegroundCodes, f.BackgroundCodes, f.BlinkToggles,
        f.LineAdvances, f.SpaceRuns + f.CharacterRuns, f.SpaceRuns, f.CharacterRuns,
        f.ShortestRun, f.LongestRun, f.CellsWritten, f.FinalAttribute,
        f.EndsOnLiteral ? "literal" : "code");
  }
  return 0;
}
