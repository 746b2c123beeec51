// The resource area: where the MZ header says the load image ends, the failures of reading
// it, and the layout of the area in the executable the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "music/resource_area.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

// Checks how the resource area is found, first with made-up headers and then in the built
// executable. MzHeader gives a 32-byte file with the signature and the two size words, low byte
// first; one test varies those words, the next cuts the file short. LocateResources runs inside
// the machine and leaves its answer in the global ResourceBase, which the lambdas copy out for the
// checks after the run. The later tests work out the base from the executable's own header and add
// the driver and module offsets to reach each part.
std::vector<uint8_t> MzHeader(uint16_t lastPageBytes, uint16_t pages) {
  std::vector<uint8_t> file(32, 0);
  file[0] = 'M';
  file[1] = 'Z';
  file[2] = static_cast<uint8_t>(lastPageBytes);
  file[3] = static_cast<uint8_t>(lastPageBytes >> 8);
  file[4] = static_cast<uint8_t>(pages);
  file[5] = static_cast<uint8_t>(pages >> 8);
  return file;
}

TEST(LocateResources, TheLoadImageEndsWhereTheHeaderSays) {
  // The base is (pages - 1) * 512 + lastPageBytes, so 168 * 512 + 464 = 86480; with a last-page
  // count of 0 it is pages * 512. The last row comes to 771 * 512 + 258 = 395010, where the low
  // bytes alone would give 3 * 512 + 2 = 1538.
  struct Case {
    uint16_t lastPageBytes, pages;
    int32_t base;
  } const cases[] = {
      {464, 169, 86480},   // 168 full pages and 464 bytes
      {0, 169, 86528},     // a last-page count of 0: the last page is full
      {1, 1, 1},
      {511, 2, 1023},
      {0, 1, 512},
      {0x0102, 0x0304, (0x0304 - 1) * 512 + 0x0102},  // high bytes read too
  };
  for (const Case& c : cases) {
    const ScratchFolder scratch;
    const std::string dir = scratch.Path();
    // The file is only 32 bytes long whatever the header claims, so the expected base can come
    // only from the header words, not from the file's size.
    WriteBytes(dir + "/ROVURUVA.EXE", MzHeader(c.lastPageBytes, c.pages));
    pc::MachineSettings settings;
    settings.Directory = dir;
    // No case expects -1, so a run that ends before the assignment fails the check.
    int32_t base = -1;
    RunResult run = RunOnMachine(
        [&] {
          ResetResourceArea();
          LocateResources();
          base = ResourceBase;
        },
        settings);
    EXPECT_EQ(run.ExitCode, 0) << c.pages << "/" << c.lastPageBytes;
    EXPECT_EQ(base, c.base) << c.pages << "/" << c.lastPageBytes;
  }
}

TEST(LocateResources, AFailedFileOperationEndsTheRunWithItsNumber) {
  // A file that is not there gives 2, one that is too short gives 100. Three bytes break off
  // inside the last-page word (bytes 2-3), five inside the page count (bytes 4-5).
  struct Case {
    const char* name;
    int bytes;  // -1: no file at all
    int exitCode;
  } const cases[] = {
      {"no file", -1, 2},
      {"empty file", 0, 100},
      {"three bytes", 3, 100},
      {"five bytes", 5, 100},
  };
  for (const Case& c : cases) {
    const ScratchFolder scratch;
    const std::string dir = scratch.Path();
    // An absent file and an empty one are different cases: -1 writes nothing, while 0 writes a
    // file of no bytes.
    if (c.bytes >= 0) {
      std::vector<uint8_t> file = MzHeader(464, 169);
      file.resize(static_cast<size_t>(c.bytes));
      WriteBytes(dir + "/ROVURUVA.EXE", file);
    }
    pc::MachineSettings settings;
    settings.Directory = dir;
    bool returned = false;
    RunResult run = RunOnMachine(
        [&] {
          LocateResources();
          returned = true;
        },
        settings);
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.name;
    EXPECT_FALSE(returned) << c.name;
    // Calling back() on an empty console would be undefined, so the test stops here if nothing was
    // printed.
    ASSERT_FALSE(run.Console.empty()) << c.name;
    char expected[32];
    // The number is padded to three digits, so 2 is expected as "002". The rfind from position 0
    // can match only at the start of the line, which leaves whatever follows the colon unchecked.
    std::snprintf(expected, sizeof expected, "Runtime error %03d at 1C4E:", c.exitCode);
    EXPECT_EQ(run.Console.back().rfind(expected, 0), 0u) << c.name << ": " << run.Console.back();
  }
}

TEST(ResourceArea, TheBuiltExecutableCarriesDriversAndModuleBehindItsLoadImage) {
  const std::vector<uint8_t> exe = ReadBytes(BuiltExe());
  const std::vector<uint8_t> module = ReadBytes(BuiltModule());
  ASSERT_GT(exe.size(), 1000u);
  ASSERT_GT(module.size(), 157u);
  // A DOS executable: signature, no relocations, a header of whole paragraphs.
  EXPECT_EQ(exe[0], 'M');
  EXPECT_EQ(exe[1], 'Z');
  EXPECT_EQ(Word(exe, 6), 0);
  const uint16_t lastPage = Word(exe, 2), pages = Word(exe, 4);
  // The same rule as in the table of the first test, worked out here without LocateResources so
  // that the last check can compare the two.
  const size_t base = lastPage == 0 ? pages * 512u : (pages - 1u) * 512u + lastPage;
  // The header's size is stored in paragraphs of 16 bytes; the load image begins right after it.
  const size_t headerBytes = Word(exe, 8) * 16u;
  ASSERT_LT(headerBytes, base);
  // Its load image prints a line through int 21h function 09h and ends through 4Ch.
  const std::vector<uint8_t> image(exe.begin() + static_cast<long>(headerBytes),
                                   exe.begin() + static_cast<long>(base));
  const uint8_t print[] = {0xB4, 0x09, 0xCD, 0x21};
  const uint8_t quit[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};
  EXPECT_NE(std::search(image.begin(), image.end(), std::begin(print), std::end(print)), image.end());
  EXPECT_NE(std::search(image.begin(), image.end(), std::begin(quit), std::end(quit)), image.end());
  // The word at offset 3 of the image is used as the message's place, counted from the image's
  // start. Function 09h prints up to a '$', so one has to follow.
  const uint16_t messageAt = Word(image, 3);
  ASSERT_LT(messageAt, image.size());
  EXPECT_NE(std::find(image.begin() + messageAt, image.end(), '$'), image.end());
  // The area: the two images back to back, then the module to the end of the file.
  ASSERT_EQ(exe.size(), base + ModuleOffset + module.size());
  // The size check above keeps this comparison inside the executable, since std::equal is given no
  // end for its second range.
  EXPECT_TRUE(std::equal(module.begin(), module.end(), exe.begin() + static_cast<long>(base + ModuleOffset)));
  EXPECT_EQ(exe[base + UltrasoundDriverOffset + 130], 0x1A);
  EXPECT_EQ(exe[base + BlasterDriverOffset + 130], 0x1A);

  // And the intro's own reading of it lands on the same place.
  const ScratchFolder scratch;
  const std::string dir = scratch.Path();
  std::filesystem::copy_file(BuiltExe(), dir + "/ROVURUVA.EXE");
  pc::MachineSettings settings;
  settings.Directory = dir;
  int32_t found = -1;
  RunOnMachine([&] { LocateResources(); found = ResourceBase; }, settings);
  EXPECT_EQ(found, static_cast<int32_t>(base));
}

TEST(ResourceArea, EachDriverImageHasTheLoadersHeader) {
  struct Case {
    const char* device;
    // storedBytes is the room the image takes in the file; imageSize is the larger number its
    // header carries, such as 33558 against 12278.
    uint32_t offset, storedBytes;
    uint16_t imageSize;
  } const cases[] = {
      {"Gravis Ultrasound", UltrasoundDriverOffset, 12278, 33558},
      {"Sound Blaster 1.xx", BlasterDriverOffset, 10430, 48801},
  };
  const std::vector<uint8_t> exe = ReadBytes(BuiltExe());
  ASSERT_GT(exe.size(), 6u);
  const size_t base = (Word(exe, 4) - 1u) * 512u + Word(exe, 2);
  // Each distance equals the storedBytes of the driver that starts it, so nothing lies between the
  // two images or before the module.
  EXPECT_EQ(BlasterDriverOffset - UltrasoundDriverOffset, 12278);
  EXPECT_EQ(ModuleOffset - BlasterDriverOffset, 10430u);
  for (const Case& c : cases) {
    const uint8_t* image = exe.data() + base + c.offset;
    // The text: blank but for the signature stretches at 44-57 and 65-85.
    for (int i = 0; i < 130; ++i) {
      const bool signature = (i >= 44 && i <= 57) || (i >= 65 && i <= 85);
      const bool blank = image[i] == ' ' || image[i] == '\r' || image[i] == '\n';
      if (signature) EXPECT_FALSE(blank) << c.device << " byte " << i;
      else EXPECT_TRUE(blank) << c.device << " byte " << i;
    }
    EXPECT_EQ(image[130], 0x1A) << c.device;
    // Low byte first: 33558 is 0x8316, stored as 0x16, 0x83.
    EXPECT_EQ(image[131] | image[132] << 8, c.imageSize) << c.device;
    for (int i = 133; i < 145; ++i) EXPECT_EQ(image[i], ' ') << c.device << " byte " << i;
    EXPECT_EQ(image[145], 0x01) << c.device;
    EXPECT_EQ(image[146], 0x11) << c.device;
    // One less than the 69 table entries walked below.
    EXPECT_EQ(image[147], 68) << c.device;
    // One byte more than the field, all zero, so the name is terminated even if it filled all 20
    // bytes.
    char name[21] = {};
    std::memcpy(name, image + 148, 20);
    EXPECT_STREQ(name, c.device);
    // The string comparison stops at the first zero, so the rest of the field is checked here: for
    // the 18 letters of "Sound Blaster 1.xx", bytes 166 and 167.
    for (size_t i = 148 + std::strlen(c.device); i < 168; ++i) EXPECT_EQ(image[i], 0) << c.device;
    for (int k = 0; k < 69; ++k) {
      // Entries are four bytes each from 168 on, so the table ends before byte 444. The low word
      // must point inside the stored bytes, and the high word must be 0.
      const uint16_t offset = static_cast<uint16_t>(image[168 + 4 * k] | image[169 + 4 * k] << 8);
      EXPECT_LT(offset, c.storedBytes) << c.device << " entry " << k;
      EXPECT_EQ(image[170 + 4 * k] | image[171 + 4 * k] << 8, 0) << c.device << " entry " << k;
    }
  }
}

}  // namespace
