// A VGA monitor's look for the PC's picture: the 320x200 mode as the VGA scans it out, every
// row twice (400 lines at 70 Hz), the text mode's 400 lines as they are. Each scan line is a
// beam brightest along its middle and fading towards the next, so that dark and middle
// tones show the lines and the gaps between them; a brighter beam grows wider, so the
// picture's brightness stays what the sharp scaler gives (the peak makes up for the gaps,
// and full white fills its line). Across, the beam is a little softer than down: each
// source pixel's light spreads a little into its neighbours. Optionally an aperture grille
// stripes the picture in the three phosphors, again without changing its brightness.
// The lines need room, at least 3 output rows each, so the look adapts to the output size:
// from 1200 rows up the monitor's 400 lines; below that the 320x200 mode single-scanned, its
// 200 rows a line each (from 600 rows up), as a monitor of the mode's own 200 lines would
// show it; with less room still the picture is the sharp scaler's. Scales into packed 32-bit
// pixels as SharpScaler::Scale does, writing only the rows and columns that changed.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/pictures/sharp_scaler.h"

constexpr int CrtScanLines = 400;     // both modes' lines on the monitor
constexpr int CrtLeastRowsPerLine = 3;

// The scan lines a picture `sourceHeight` rows high shows on an output `outputHeight` rows
// high: 400 (the monitor's), the picture's own rows when they divide 400, or 0 (no room).
constexpr int ScanLinesFor(int sourceHeight, int outputHeight) {
  if (sourceHeight <= 0 || sourceHeight > CrtScanLines || CrtScanLines % sourceHeight != 0) return 0;
  if (outputHeight >= CrtScanLines * CrtLeastRowsPerLine) return CrtScanLines;
  if (outputHeight >= sourceHeight * CrtLeastRowsPerLine) return sourceHeight;
  return 0;
}

// Down: every output row's scan line (0 to lines - 1) and its gain in 256ths; the gains of
// one line's rows average exactly 256, and none exceeds 512.
struct ScanRows {
  std::vector<uint16_t> Line;
  std::vector<uint16_t> Gain;
};
ScanRows MakeScanRows(int outputHeight, int lines = CrtScanLines);

// Across: `source` pixels onto `output` with each source pixel's light spread by a beam
// `sigma` output pixels wide (a Gaussian), shares of 256 as MakeScaleTaps gives them.
ScaleTaps MakeBeamTaps(int source, int output, double sigma);

// What one channel's value `value` becomes on an output row of gain `gain` (256ths, up to
// 512): the beam's peak raised, its edges lowered, black and full white as they are.
// Averaged over a line's rows (gains averaging 256) it is `value` again.
inline uint8_t ScanValue(uint32_t value, uint32_t gain) {
  const uint32_t square = (value * value + 255) >> 8;  // value^2 / 255, 255 for 255
  return static_cast<uint8_t>(square + (((value - square) * gain + 128) >> 8));
}

class CrtScaler {
 public:
  // Cheap when the sizes and the mask are the ones in force.
  void Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, bool mask);
  // As SharpScaler::Scale: the same buffer handed in again holds the last frame still.
  void Scale(const uint8_t* indices, const uint32_t* colours, uint32_t* out, int outPitch);
  const std::vector<SharpScaler::RowRun>& WrittenRows() const {
    return lined_ ? written_ : lines_.WrittenRows();
  }
  void ForgetOutput() {
    lastOutput_ = nullptr;
    lines_.ForgetOutput();
  }
  // Whether the scan lines are drawn (else the picture is the sharp scaler's).
  bool ScanLinesShown() const { return lined_; }

 private:
  void WriteRow(int y, uint32_t* out, int outPitch, int from, int to);

  int sourceWidth_ = 0, sourceHeight_ = 0, outputWidth_ = 0, outputHeight_ = 0;
  bool mask_ = false, configured_ = false, lined_ = false;
  SharpScaler lines_;               // across, one row per source row; or the whole picture
  std::vector<uint32_t> scanned_;   // the source rows across, as lines_ writes them
  std::vector<uint8_t> square_, lift_;  // their bytes' two parts of the scan (ScanValue)
  ScanRows rows_;                   // Line: the source row each output row shows
  std::vector<uint16_t> maskGains_;  // with the grille: rows of gains, one per byte
  std::vector<uint16_t> maskRowOf_;  // a row gain's row in maskGains_
  std::vector<int> sameAs_;          // per output row: an earlier row it equals, or -1
  std::vector<uint8_t> lineWritten_;
  std::vector<int> lineFrom_, lineTo_;  // per source row scanned again: its columns redone
  const uint32_t* lastOutput_ = nullptr;
  int lastPitch_ = 0;
  std::vector<SharpScaler::RowRun> written_;
};
