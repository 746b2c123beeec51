// The intro's built-in tables. Their contents are generated at build time from the editable
// sources beside this file (pixel maps, indexed PNGs, the page text, the credits screen);
// the generated .cpp files live in the build folder and are never edited by hand.
#pragma once

#include <cstdint>

// Font: 57 glyphs of 10 columns x 9 rows, column-major (byte 9*c + r of a cell), colour 6
// transparent, 19 outline, 20 fill. Glyph 57 is stored with its first eight columns only.
constexpr int GlyphCount = 57;
constexpr int GlyphCellBytes = 90;
constexpr int FontGlyphsBytes = 5112;
extern const uint8_t FontGlyphs[FontGlyphsBytes];
extern const uint8_t GlyphWidths[GlyphCount];
extern const char FontAlphabet[GlyphCount + 1];  // 57 characters and a terminating NUL

// Logo: five frames of 33 x 21, row-major (byte 33*y + x of a frame); frame 4 is all colour 1.
constexpr int LogoFrameWidth = 33;
constexpr int LogoFrameHeight = 21;
constexpr int LogoFrameBytes = LogoFrameWidth * LogoFrameHeight;
constexpr int LogoFrameCount = 5;
extern const uint8_t LogoFrames[LogoFrameCount * LogoFrameBytes];

// The scene palette as built in: 256 entries of (red, green, blue), each 0..63.
extern const uint8_t BuiltInScenePalette[256][3];

// The torn-paper strip, 18 x 200, and the lettering picture, 121 x 184, both row-major.
constexpr int StripWidth = 18;
constexpr int StripHeight = 200;
extern const uint8_t StripImage[StripWidth * StripHeight];
constexpr int PictureWidth = 121;
constexpr int PictureHeight = 184;
extern const uint8_t PanelPicture[PictureWidth * PictureHeight];

// Page texts: 76 length-prefixed strings of up to 255 characters (byte 0 the length, the rest
// zero past it), numbered from 1 by the page cycle, so line n is PageLines[n - 1].
constexpr int PageLineCount = 76;
extern const uint8_t PageLines[PageLineCount][256];

// The values start-up writes into the page table. TopY of a page with CentredTopY set is not
// stored: start-up works it out from the page's line count.
struct PageValues {
  uint8_t LineCount;
  int16_t CentreX;
  int16_t TopY;
  uint8_t CentredTopY;
  uint8_t DotsFlag;
  uint8_t Hold;
};
constexpr int PageCount = 30;
extern const PageValues PageTableValues[PageCount];

// The closing text screen as one crunched stream.
extern const uint8_t CreditsScreen[];
extern const uint16_t CreditsScreenLength;

// The one line printed on the DOS screen at start-up: 28 characters.
extern const char NoticeLine[29];
