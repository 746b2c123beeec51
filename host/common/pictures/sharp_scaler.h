// Sharp scaling of the PC's picture onto a 4:3 output: every source pixel is first enlarged
// by a whole number (nearest neighbour) to the next multiple at or above the output size, and
// only the remainder is shrunk smoothly (area average). Square-edged pixels stay square-edged
// without uneven rows or columns, and both the 320x200 and the 720x400 picture fill the frame.
// On request it scales by plain nearest neighbour instead (the window's other scalers), with
// the same handling of changed rows. The window and the video capture share it.
#pragma once

#include <cstdint>
#include <vector>

// One axis: which source pixels make up each output pixel, and in what shares of 256.
struct ScaleTaps {
  int Factor = 1;                 // the whole-number enlargement
  std::vector<uint16_t> First;    // per output pixel: the first source pixel it covers
  std::vector<uint16_t> Count;    // per output pixel: how many source pixels
  std::vector<uint16_t> Weights;  // per output pixel, Count entries; each group sums to 256
  std::vector<uint32_t> Offset;   // per output pixel: where its weights start
  int MaxCount = 0;
};

// The taps for `source` pixels onto `output` (output >= 1, source >= 1), with the enlargement
// `factor` (0: the smallest whole number that reaches `output`).
ScaleTaps MakeScaleTaps(int source, int output, int factor = 0);
// Output pixel `j`'s taps (First, Offset, Count and its Weights appended; the vectors sized
// already) from how much of it each source pixel from `first` on covers, in any unit: shares
// of 256 that add up to exactly 256, a sliver too thin to earn a share dropped at either end.
void AppendTaps(ScaleTaps& taps, int j, int first, const std::vector<uint64_t>& covers);
// Plain nearest neighbour: each output pixel is the source pixel under its centre.
ScaleTaps MakeNearestTaps(int source, int output);

// Scales pictures of palette indices through a table of 256 packed colours (up to four 8-bit
// channels in a 32-bit word, lowest byte first, whatever they mean: XRGB for a window,
// Y'CbCr for a video) into packed 32-bit pixels or into one plane per channel. Holds its
// working rows, so a frame allocates nothing once the sizes have been seen.
class SharpScaler {
 public:
  // Sets the sizes and how many channels count; cheap when they are the ones in force.
  // `factorX` and `factorY` force the enlargement (0: the smallest that reaches the output),
  // so that a half-size chroma plane covers exactly the areas of its 2x2 luma blocks.
  void Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight,
                 int channels = 4, int factorX = 0, int factorY = 0);
  // Four channels by nearest neighbour; for whole multiples the same picture as Configure's.
  void ConfigureNearest(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight);
  // Four channels through taps of the caller's own (every output pixel's shares adding up to
  // 256, at most 8 across), for a scaler that shapes the picture otherwise but keeps this
  // one's handling of changed rows. Always starts over: call it when the taps change.
  void ConfigureTaps(int sourceWidth, int sourceHeight, ScaleTaps across, ScaleTaps down);
  // Four channels packed: `out` has `outPitch` pixels a row. The same buffer handed in again
  // is taken to hold the last frame still, and only what changed is written: the rows, and
  // in them the columns, whose source pixels or colours changed.
  void Scale(const uint8_t* indices, const uint32_t* colours, uint32_t* out, int outPitch);
  // One plane per channel: `planes[c]` has `pitches[c]` bytes a row; kept planes as above.
  void ScalePlanes(const uint8_t* indices, const uint32_t* colours, uint8_t* const* planes,
                   const int* pitches);

  // What the last Scale or ScalePlanes wrote, as runs of rows each written from column X on
  // for Width columns (the columns whose source pixels changed, and the neighbours their
  // taps reach): a display that is handed only these has the whole picture.
  struct RowRun {
    int First = 0, Count = 0;
    int X = 0, Width = 0;
  };
  // Row `y`, columns `x` to `x + width - 1`, noted in `runs`: the run above grows when it
  // ends just above with the same columns.
  static void NoteWritten(std::vector<RowRun>& runs, int y, int x, int width);
  const std::vector<RowRun>& WrittenRows() const { return written_; }
  // The buffer last written no longer holds that frame (it was replaced, or drawn over):
  // the next frame writes every row.
  void ForgetOutput() { lastOutput_ = nullptr; }

  int FactorX() const { return across_.Factor; }
  int FactorY() const { return down_.Factor; }

 private:
  template <int Channels>
  void Narrow(const uint8_t* indices, const uint32_t* colours);
  void NarrowPacked(const uint8_t* indices, const uint32_t* colours);
  template <typename NarrowPixelOf>
  void NarrowChangedRows(const uint8_t* indices, const uint32_t* colours, NarrowPixelOf narrowPixel);
  template <int Taps>
  void NarrowPackedRows(const uint8_t* indices, const uint32_t* colours);
  void NarrowPackedRowsAnyCount(const uint8_t* indices, const uint32_t* colours);
  // The taps a pixel has in paddedWeights_: MaxCount rounded up to a count with a loop of its
  // own, 0 for the shrinks below an eighth, which take each pixel's own count.
  static int PaddedTaps(int maxCount);
  void PadTaps();
  bool RowChanged(const uint8_t* indices, int y);
  const uint32_t* ColouredRowIfChanged(const uint8_t* indices, const uint32_t* colours, int y);
  bool OutputRowChanged(int y, bool bufferKept, int& from, int& to) const;
  void CheckColours(const uint32_t* colours);
  void Setup(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, int channels, int factorX,
             int factorY, bool nearest);
  void Prepare();

  int sourceWidth_ = 0, sourceHeight_ = 0, outputWidth_ = 0, outputHeight_ = 0;
  int channels_ = 0, factorX_ = -1, factorY_ = -1;
  bool nearest_ = false;
  ScaleTaps across_, down_;
  std::vector<uint16_t> paddedFirst_;   // across, every pixel with MaxCount taps
  std::vector<uint16_t> paddedWeights_;  // tap by tap, each pixel's share once per byte
  std::vector<uint32_t> gathered_;       // one row's source pixels, tap by tap
  std::vector<uint32_t> colourRow_;   // one source row through the colour table
  std::vector<uint16_t> narrowed_;    // every source row scaled across: channels x 256
  // What the narrowed rows were made from: rows that have not changed are not made again.
  std::vector<uint8_t> lastIndices_;
  std::vector<uint64_t> rowUses_;     // per row: the 256 colours it uses, as bits
  uint32_t lastColours_[256] = {};
  uint64_t changedColours_[4] = {};   // since the last frame
  std::vector<uint8_t> renarrowed_;   // per row: narrowed again this frame
  std::vector<int> spanFrom_, spanTo_;  // per row narrowed again: the output columns redone
  // Per source column: the first output column its taps reach, or any later one's (least
  // from there on); the last, or any earlier one's (most up to there).
  std::vector<int> firstReached_, lastReached_;
  const void* lastOutput_ = nullptr;  // the buffer the last frame went into
  int lastPitch_ = 0;
  bool rowsValid_ = false;
  std::vector<RowRun> written_;
};
