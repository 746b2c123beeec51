/*
 * Checks how FormatTextScreen turns a screen of code and attribute byte pairs into UTF-8 lines
 * with ANSI colour escapes, and that DumpTextScreen writes the same string to a stream. Each test
 * starts from a fresh fixture of grey-on-black spaces, sets cells with Put and compares the whole
 * output, so escapes, resets and newlines must match exactly.
 */
#include "host/sdl/terminal_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc/pc.h"

namespace {

class TerminalDumpTest : public ::testing::Test {
 protected:
  TerminalDumpTest() {
    for (int i = 0; i < pc::TextBytes; i += 2) {
      text[i] = 0x20;
      text[i + 1] = 0x07;
    }
  }
  void Put(int column, int row, uint8_t code, uint8_t attribute) {
    text[(row * pc::TextColumns + column) * 2] = code;
    text[(row * pc::TextColumns + column) * 2 + 1] = attribute;
  }
  uint8_t text[pc::TextBytes];
};

TEST_F(TerminalDumpTest, AnEmptyScreenPrintsNothing) {
  EXPECT_EQ(FormatTextScreen(text), "");
  Put(3, 3, 0x00, 0x0F);  // code 00h and FFh show nothing on black
  Put(4, 3, 0xFF, 0x0F);
  EXPECT_EQ(FormatTextScreen(text), "");
}

TEST_F(TerminalDumpTest, PrintsFromTheFirstToTheLastRowWithContent) {
  Put(0, 2, 'A', 0x1E);   // yellow on blue
  Put(1, 4, 0xDB, 0x04);  // red full block
  // Row 3 lies between the two filled rows and keeps its newline; in row 4 the blank at column 0
  // is written in its own colours to hold the block in place.
  EXPECT_EQ(FormatTextScreen(text),
            "\x1b[0;93;44mA\x1b[0m\n"
            "\n"
            "\x1b[0;37;40m \x1b[0;31;40m\xE2\x96\x88\x1b[0m\n");
}

TEST_F(TerminalDumpTest, KeepsInnerSpacesAndColouredBlanksButDropsTrailingOnes) {
  Put(0, 0, 'x', 0x07);
  Put(3, 0, 0x20, 0x20);  // a green space shows
  EXPECT_EQ(FormatTextScreen(text),
            "\x1b[0;37;40mx  \x1b[0;30;42m \x1b[0m\n");
}

TEST_F(TerminalDumpTest, MapsEachTextColourToItsAnsiCode) {
  // Red and blue trade places: bit 0 is blue in an attribute but red in ANSI, so colour 1 gives 34
  // and colour 4 gives 31.
  const int foreground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const int background[8] = {40, 44, 42, 46, 41, 45, 43, 47};
  for (int k = 0; k < 16; ++k) {
    // The mask keeps bit 7, blink, clear: k = 12 gives 4Ch, so 91 on 41.
    Put(0, 0, '#', static_cast<uint8_t>(k | (k & 7) << 4));
    std::string expected = "\x1b[0;" + std::to_string(foreground[k]) + ";" +
                           std::to_string(background[k & 7]) + "m#\x1b[0m\n";
    EXPECT_EQ(FormatTextScreen(text), expected) << "colour " << k;
  }
  Put(0, 0, '#', 0x8C);
  EXPECT_EQ(FormatTextScreen(text), "\x1b[0;5;91;40m#\x1b[0m\n");
}

TEST_F(TerminalDumpTest, WritesCodePage437AsUtf8) {
  struct Case {
    uint8_t Code;
    const char* Utf8;
  } cases[] = {{'A', "A"},           {0x01, "\xE2\x98\xBA"}, {0x7F, "\xE2\x8C\x82"},
               {0x82, "\xC3\xA9"},   {0xB0, "\xE2\x96\x91"}, {0xC9, "\xE2\x95\x94"},
               {0xDB, "\xE2\x96\x88"}, {0xE1, "\xC3\x9F"},   {0xF9, "\xE2\x88\x99"},
               {0xFE, "\xE2\x96\xA0"}};
  for (const Case& c : cases) {
    Put(0, 0, c.Code, 0x07);
    EXPECT_EQ(FormatTextScreen(text), std::string("\x1b[0;37;40m") + c.Utf8 + "\x1b[0m\n")
        << "code " << std::hex << int{c.Code};
  }
}

TEST_F(TerminalDumpTest, DumpWritesTheSameTextToTheStream) {
  Put(5, 10, 'Z', 0x0B);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  DumpTextScreen(text, file);
  // A stream must be repositioned between writing and reading.
  std::rewind(file);
  char buffer[256] = {};
  size_t got = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer, got), FormatTextScreen(text));
  EXPECT_EQ(std::string(buffer, got), "\x1b[0;37;40m     \x1b[0;96;40mZ\x1b[0m\n");
}

}  // namespace
