// textfont: cuts the text mode's 256 character cells out of an 8x16 PCF bitmap font.
//
//   textfont <font.pcf.gz> <out text_font.cpp>
//
// Each code page 437 code is looked up through its Unicode code point; the glyph is placed in
// the 8x16 cell by the font's ascent, so all glyphs share one baseline. A code whose glyph the
// font does not have stops the build: silently drawing the font's default glyph would put
// wrong characters on the credits screen without anybody noticing.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/cp437.h"
#include "tools/common/diagnostics.h"

namespace {

constexpr uint32_t PcfAccelerators = 1u << 1;
constexpr uint32_t PcfMetrics = 1u << 2;
constexpr uint32_t PcfBitmaps = 1u << 3;
constexpr uint32_t PcfBdfEncodings = 1u << 5;
constexpr uint32_t PcfBdfAccelerators = 1u << 8;

constexpr uint32_t PcfGlyphPadMask = 3u;
constexpr uint32_t PcfByteMsbFirst = 1u << 2;
constexpr uint32_t PcfBitMsbFirst = 1u << 3;
constexpr uint32_t PcfScanUnitMask = 3u << 4;
constexpr uint32_t PcfCompressedMetrics = 0x100u;

std::string fontPath;

std::string Inflate(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) toolkit::Fail(path, "cannot open the font");
  std::string data;
  char buffer[65536];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) data.append(buffer, got);
  int error = 0;
  const char* message = gzerror(file, &error);
  if (got < 0 || (error != Z_OK && error != Z_STREAM_END))
    toolkit::Fail(path, std::string("cannot decompress the font: ") + message);
  gzclose(file);
  return data;
}

// A little reader over one table, honouring the table's byte order.
class Reader {
 public:
  Reader(const std::string& data, size_t offset, size_t size, const char* what)
      : data_(data), pos_(offset), end_(offset + size), what_(what) {
    // Fonts written by bdftopcf may declare the last table a little longer than the bytes
    // that follow it; a table is only damaged if a read actually runs off the end.
    if (offset > data.size()) Bad("table starts past the end of the file");
    if (end_ > data.size() || end_ < offset) end_ = data.size();
  }
  void SetMsbFirst(bool msb) { msb_ = msb; }
  size_t Position() const { return pos_; }
  uint32_t Lsb32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | Byte(pos_ + i);
    pos_ += 4;
    return v;
  }
  uint32_t U32() {
    if (!msb_) return Lsb32();
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte(pos_ + i);
    pos_ += 4;
    return v;
  }
  int32_t S32() { return static_cast<int32_t>(U32()); }
  uint16_t U16() {
    Need(2);
    uint16_t v = msb_ ? static_cast<uint16_t>(Byte(pos_) << 8 | Byte(pos_ + 1))
                      : static_cast<uint16_t>(Byte(pos_ + 1) << 8 | Byte(pos_));
    pos_ += 2;
    return v;
  }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint8_t U8() {
    Need(1);
    return Byte(pos_++);
  }
  void Skip(size_t n) {
    Need(n);
    pos_ += n;
  }
  [[noreturn]] void Bad(const std::string& why) const {
    toolkit::Fail(fontPath, std::string(what_) + ": " + why);
  }

 private:
  void Need(size_t n) const {
    if (pos_ + n > end_) Bad("table ends too early");
  }
  uint8_t Byte(size_t at) const { return static_cast<uint8_t>(data_[at]); }
  const std::string& data_;
  size_t pos_, end_;
  const char* what_;
  bool msb_ = false;
};

struct TableEntry {
  uint32_t Format, Size, Offset;
};

struct Metric {
  int LeftBearing, RightBearing, Width, Ascent, Descent;
};

Metric ReadMetric(Reader& r, bool compressed) {
  Metric m;
  if (compressed) {
    m.LeftBearing = r.U8() - 0x80;
    m.RightBearing = r.U8() - 0x80;
    m.Width = r.U8() - 0x80;
    m.Ascent = r.U8() - 0x80;
    m.Descent = r.U8() - 0x80;
  } else {
    m.LeftBearing = r.S16();
    m.RightBearing = r.S16();
    m.Width = r.S16();
    m.Ascent = r.S16();
    m.Descent = r.S16();
    r.U16();  // attributes
  }
  return m;
}

// Opens a table: reads its format word and sets the byte order it announces.
Reader OpenTable(const std::string& data, const TableEntry& entry, const char* what,
                 uint32_t& format) {
  Reader r(data, entry.Offset, entry.Size, what);
  format = r.Lsb32();
  if (format != entry.Format) r.Bad("format word differs from the table of contents");
  r.SetMsbFirst((format & PcfByteMsbFirst) != 0);
  return r;
}

struct Font {
  int Ascent = 0, Descent = 0;
  std::vector<Metric> Metrics;
  std::vector<std::vector<uint8_t>> Rows;  // per glyph, row-major, one bit per pixel, MSB left
  std::vector<int> RowBytes;
  int MinByte2 = 0, MaxByte2 = 0, MinByte1 = 0, MaxByte1 = 0;
  std::vector<uint16_t> GlyphIndex;
};

Font ReadPcf(const std::string& data) {
  Reader header(data, 0, data.size(), "header");
  if (data.size() < 8 || data.compare(0, 4, "\1fcp") != 0) header.Bad("not a PCF font");
  header.Skip(4);
  uint32_t count = header.Lsb32();
  std::array<bool, 9> have{};
  std::array<TableEntry, 9> tables{};
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = header.Lsb32();
    TableEntry e;
    e.Format = header.Lsb32();
    e.Size = header.Lsb32();
    e.Offset = header.Lsb32();
    for (int bit = 0; bit < 9; ++bit)
      if (type == (1u << bit)) {
        have[bit] = true;
        tables[bit] = e;
      }
  }
  auto bitOf = [](uint32_t type) {
    int bit = 0;
    while ((1u << bit) != type) ++bit;
    return bit;
  };
  for (uint32_t needed : {PcfMetrics, PcfBitmaps, PcfBdfEncodings})
    if (!have[bitOf(needed)]) header.Bad("the font lacks a metrics, bitmaps or encodings table");

  Font font;
  uint32_t format;
  {
    int bit = have[bitOf(PcfBdfAccelerators)] ? bitOf(PcfBdfAccelerators) : bitOf(PcfAccelerators);
    if (!have[bit]) header.Bad("the font has no accelerator table to give its ascent");
    Reader r = OpenTable(data, tables[bit], "accelerators", format);
    r.Skip(8);
    font.Ascent = r.S32();
    font.Descent = r.S32();
  }
  {
    Reader r = OpenTable(data, tables[bitOf(PcfMetrics)], "metrics", format);
    bool compressed = (format & PcfCompressedMetrics) != 0;
    uint32_t n = compressed ? r.U16() : r.U32();
    for (uint32_t i = 0; i < n; ++i) font.Metrics.push_back(ReadMetric(r, compressed));
  }
  {
    Reader r = OpenTable(data, tables[bitOf(PcfBitmaps)], "bitmaps", format);
    uint32_t n = r.U32();
    if (n != font.Metrics.size()) r.Bad("glyph count differs from the metrics table");
    std::vector<uint32_t> offsets(n);
    for (auto& o : offsets) o = r.U32();
    uint32_t sizes[4];
    for (auto& s : sizes) s = r.U32();
    int pad = 1 << (format & PcfGlyphPadMask);
    int unit = 1 << ((format & PcfScanUnitMask) >> 4);
    size_t base = r.Position();
    uint32_t total = sizes[format & PcfGlyphPadMask];
    if (base + total > data.size()) r.Bad("bitmap data runs past the end of the file");
    std::string bits = data.substr(base, total);
    // Bring the bits into most-significant-bit-first order, byte by byte.
    if (!(format & PcfBitMsbFirst))
      for (auto& c : bits) {
        uint8_t b = static_cast<uint8_t>(c), rev = 0;
        for (int i = 0; i < 8; ++i) rev = static_cast<uint8_t>(rev | (((b >> i) & 1) << (7 - i)));
        c = static_cast<char>(rev);
      }
    if (((format & PcfByteMsbFirst) != 0) != ((format & PcfBitMsbFirst) != 0) && unit > 1)
      for (size_t i = 0; i + unit <= bits.size(); i += unit)
        for (int a = 0, b = unit - 1; a < b; ++a, --b) std::swap(bits[i + a], bits[i + b]);
    for (uint32_t g = 0; g < n; ++g) {
      const Metric& m = font.Metrics[g];
      int width = m.RightBearing - m.LeftBearing;
      int height = m.Ascent + m.Descent;
      int rowBytes = ((width + 7) / 8 + pad - 1) / pad * pad;
      if (width < 0 || height < 0 ||
          offsets[g] + static_cast<size_t>(rowBytes) * height > bits.size())
        r.Bad("glyph " + std::to_string(g) + " lies outside the bitmap data");
      font.RowBytes.push_back(rowBytes);
      font.Rows.emplace_back(bits.begin() + offsets[g],
                             bits.begin() + offsets[g] + static_cast<size_t>(rowBytes) * height);
    }
  }
  {
    Reader r = OpenTable(data, tables[bitOf(PcfBdfEncodings)], "encodings", format);
    font.MinByte2 = r.S16();
    font.MaxByte2 = r.S16();
    font.MinByte1 = r.S16();
    font.MaxByte1 = r.S16();
    r.S16();  // default character
    if (font.MaxByte2 < font.MinByte2 || font.MaxByte1 < font.MinByte1) r.Bad("empty encoding range");
    size_t n = static_cast<size_t>(font.MaxByte2 - font.MinByte2 + 1) *
               (font.MaxByte1 - font.MinByte1 + 1);
    font.GlyphIndex.resize(n);
    for (auto& i : font.GlyphIndex) i = r.U16();
  }
  return font;
}

int FindGlyph(const Font& font, char32_t code) {
  int byte1 = static_cast<int>(code >> 8), byte2 = static_cast<int>(code & 0xFF);
  if (code > 0xFFFF || byte1 < font.MinByte1 || byte1 > font.MaxByte1 || byte2 < font.MinByte2 ||
      byte2 > font.MaxByte2)
    return -1;
  size_t at = static_cast<size_t>(byte1 - font.MinByte1) * (font.MaxByte2 - font.MinByte2 + 1) +
              (byte2 - font.MinByte2);
  uint16_t index = font.GlyphIndex[at];
  if (index == 0xFFFF || index >= font.Metrics.size()) return -1;
  return index;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: textfont <font.pcf.gz> <text_font.cpp>\n");
    return 2;
  }
  fontPath = argv[1];
  Font font = ReadPcf(Inflate(fontPath));
  if (font.Ascent + font.Descent != 16)
    toolkit::Fail(fontPath, "the font is " + std::to_string(font.Ascent + font.Descent) +
                                " pixels tall; the text mode's cells are 16");

  uint8_t cells[256][16] = {};
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    char32_t unicode = formats::Cp437ToUnicode[code];
    int g = FindGlyph(font, unicode);
    if (g < 0) {
      char name[32];
      std::snprintf(name, sizeof name, " %02Xh (U+%04X)", code, static_cast<unsigned>(unicode));
      missing += name;
      continue;
    }
    const Metric& m = font.Metrics[g];
    int width = m.RightBearing - m.LeftBearing;
    for (int y = 0; y < m.Ascent + m.Descent; ++y) {
      int row = font.Ascent - m.Ascent + y;
      for (int x = 0; x < width; ++x) {
        int column = m.LeftBearing + x;
        bool set = (font.Rows[g][y * font.RowBytes[g] + x / 8] >> (7 - x % 8)) & 1;
        if (!set) continue;
        if (row < 0 || row >= 16 || column < 0 || column >= 8) {
          char where[64];
          std::snprintf(where, sizeof where, "the glyph of %02Xh reaches outside the 8x16 cell",
                        code);
          toolkit::Fail(fontPath, where);
        }
        cells[code][row] = static_cast<uint8_t>(cells[code][row] | (0x80 >> column));
      }
    }
  }
  if (!missing.empty()) toolkit::Fail(fontPath, "the font has no glyph for" + missing);

  std::string out =
      "// Generated by tools/textfont from " + fontPath +
      "; do not edit.\n"
      "// The glyphs are based on Terminus Font (SIL Open Font License 1.1, see licenses/).\n"
      "#include \"host/common/pictures/text_font.h\"\n\n"
      "const uint8_t TextFont[256][16] = {\n";
  for (int code = 0; code < 256; ++code) {
    char line[160];
    int len = std::snprintf(line, sizeof line, "  {");
    for (int row = 0; row < 16; ++row)
      len += std::snprintf(line + len, sizeof line - len, "0x%02X%s", cells[code][row],
                           row < 15 ? ", " : "");
    std::snprintf(line + len, sizeof line - len, "},  // %02Xh\n", code);
    out += line;
  }
  out += "};\n";
  toolkit::WriteFileIfChanged(argv[2], out);
  return 0;
}
