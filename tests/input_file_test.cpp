// The small text inputs' reader: a plain file is read whole up to its limit and no further,
// whatever its size says; anything else in its place is told apart and refused without
// waiting on it; a first line is read without the rest.
#include "host/common/files/input_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/music_fixtures.h"

namespace {

namespace fs = std::filesystem;
using Outcome = InputFile::Outcome;

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next line reads it. Binary mode keeps each byte as given, and a file already there is replaced.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// GoogleTest builds a new fixture for each test, so the tests share no `scratch_` object and may
// reuse names such as "empty".
class InputFiles : public ::testing::Test {
 protected:
  // Only joins the path and creates nothing, so it also serves for names that must stay missing.
  std::string At(const std::string& name) const { return scratch_.Path() + "/" + name; }
  music_fixtures::ScratchFolder scratch_;
};

TEST_F(InputFiles, APlainFileIsReadWholeUpToItsLimitAndRefusedOneByteOver) {
  // Small enough to try 99, 100 and 101 bytes: the limit itself is still read, the first byte
  // beyond it is refused.
  constexpr size_t Limit = 100;
  Write(At("empty"), "");
  Write(At("under"), std::string(Limit - 1, 'a'));
  Write(At("at"), std::string(Limit, 'b'));
  Write(At("over"), std::string(Limit + 1, 'c'));
  // The length is passed because the text begins with a zero byte, where a plain C string would
  // end and leave the file empty.
  Write(At("binary"), std::string("\0\x1b[2J\xff\n", 6));
  const struct {
    const char* Name;
    Outcome Result;
    std::string Text;
    const char* Reason;
  } cases[] = {
      {"empty", Outcome::Read, "", ""},
      {"under", Outcome::Read, std::string(Limit - 1, 'a'), ""},
      {"at", Outcome::Read, std::string(Limit, 'b'), ""},
      {"over", Outcome::Refused, "", "it is 101 bytes, more than the 100 bytes read at most"},
      {"binary", Outcome::Read, std::string("\0\x1b[2J\xff\n", 6), ""},
  };
  for (const auto& c : cases) {
    const InputFile file = ReadInputFile(At(c.Name), Limit);
    EXPECT_EQ(file.Result, c.Result) << c.Name;
    EXPECT_EQ(file.Text, c.Text) << c.Name;
    EXPECT_EQ(file.Reason, c.Reason) << c.Name;
  }
  // The programs' own limit, 4 MiB, on both sides.
  Write(At("4mib"), std::string(InputFileLimit, 'd'));
  // 4 * 1024 * 1024 + 1 = 4194305 bytes. Without a second argument the default limit applies, and
  // its message adds "(4 MiB)", which the one for 100 bytes lacks.
  Write(At("4mib+1"), std::string(InputFileLimit + 1, 'e'));
  EXPECT_EQ(ReadInputFile(At("4mib")).Text.size(), InputFileLimit);
  const InputFile over = ReadInputFile(At("4mib+1"));
  EXPECT_EQ(over.Result, Outcome::Refused);
  EXPECT_EQ(over.Reason, "it is 4194305 bytes, more than the 4194304 bytes (4 MiB) read at most");
}

#ifdef __linux__
// A file whose size says nothing of what it holds (the system's own, in /proc, say 0 bytes)
// is read no further than the limit, as one that grows while it is read would be.
TEST_F(InputFiles, AFileLargerThanItsSizeSaysIsNotReadPastTheLimit) {
  struct stat info {};
  ASSERT_EQ(stat("/proc/self/maps", &info), 0);
  ASSERT_EQ(info.st_size, 0) << "the case needs a file that says it is empty";
  // The stated size, 0, is within 16, so only counting the bytes as they arrive can refuse this
  // file; hence the different reason. What was read up to then is not handed back.
  const InputFile small = ReadInputFile("/proc/self/maps", 16);
  EXPECT_EQ(small.Result, Outcome::Refused);
  EXPECT_EQ(small.Reason, "it grew past 16 bytes as it was read");
  EXPECT_TRUE(small.Text.empty());
  // The same path succeeds under the default limit, so the refusal above came from the 16 bytes
  // and not from the file's kind.
  const InputFile whole = ReadInputFile("/proc/self/maps");
  EXPECT_EQ(whole.Result, Outcome::Read) << whole.Reason;
  EXPECT_GT(whole.Text.size(), 16u);
}
#endif

TEST_F(InputFiles, WhatIsNoPlainFileIsToldApartAndRefusedAtOnce) {
  fs::create_directory(At("folder"));
  // Nobody opens this FIFO for writing, so a reader that opened it in the ordinary blocking way
  // would hang the test here.
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
  fs::create_symlink(At("nowhere"), At("dangling"));
  // A link may be made before its target exists, which lets these two name each other; following
  // either never reaches a file.
  fs::create_symlink(At("loop-b"), At("loop-a"));
  fs::create_symlink(At("loop-a"), At("loop-b"));
  fs::create_symlink("/dev/zero", At("zero-link"));
  Write(At("plain"), "text\n");
  fs::create_symlink(At("plain"), At("plain-link"));
  // `bind` is what creates the socket's entry in the folder. The path must fit in `sun_path` with
  // its closing zero, or the entry would get a cut name.
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", At("socket").c_str());
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A dangling link counts as missing, like a name that isn't there, while a path leading through
  // a plain file or a loop of links is refused.
  const struct {
    std::string Path;
    Outcome Result;
    const char* Reason;
  } cases[] = {
      {At("missing"), Outcome::Missing, "cannot read it: No such file or directory"},
      {At("dangling"), Outcome::Missing, "cannot read it: No such file or directory"},
      {At("missing-folder/file"), Outcome::Missing, "cannot read it: No such file or directory"},
      {At("plain/inside"), Outcome::Refused, "cannot read it: Not a directory"},
      {At("loop-a"), Outcome::Refused, "cannot read it: Too many levels of symbolic links"},
      {At("folder"), Outcome::Folder, "it is a folder, not a file"},
      {At("fifo"), Outcome::Special, "it is a FIFO (a named pipe), not a file"},
      {At("socket"), Outcome::Special, "it is a socket, not a file"},
      {"/dev/zero", Outcome::Special, "it is a device, not a file"},
      {"/dev/urandom", Outcome::Special, "it is a device, not a file"},
      {At("zero-link"), Outcome::Special, "it is a device, not a file"},
      {At("plain-link"), Outcome::Read, ""},
  };
  for (const auto& c : cases) {
    // Both readers must give the same result and reason for each path.
    for (const InputFile& file : {ReadInputFile(c.Path), ReadInputFirstLine(c.Path)}) {
      EXPECT_EQ(file.Result, c.Result) << c.Path;
      EXPECT_EQ(file.Reason, c.Reason) << c.Path;
    }
  }
  close(listening);
  EXPECT_EQ(ReadInputFile(At("plain-link")).Text, "text\n") << "a link is read through";
  EXPECT_TRUE(fs::is_fifo(At("fifo"))) << "left as it was";
}

TEST_F(InputFiles, TheFirstLineIsReadWithoutTheRest) {
  Write(At("lines"), "first\nsecond\n");
  Write(At("crlf"), "first\r\nsecond\r\n");
  Write(At("one"), "only");
  // A line longer than 4096 bytes is cut there and still counts as read: of these 5000, 4096 come
  // back.
  Write(At("long"), std::string(5000, 'x') + "\n");
  Write(At("empty"), "");
  const struct {
    const char* Name;
    std::string Line;
  } cases[] = {
      {"lines", "first"}, {"crlf", "first"}, {"one", "only"}, {"long", std::string(4096, 'x')}, {"empty", ""},
  };
  for (const auto& c : cases) {
    const InputFile file = ReadInputFirstLine(At(c.Name));
    EXPECT_EQ(file.Result, Outcome::Read) << c.Name << ": " << file.Reason;
    EXPECT_EQ(file.Text, c.Line) << c.Name;
  }
  // Its size does not count: a file far larger than the limit (sparse: it takes no disk)
  // gives its first line.
  {
    std::ofstream(At("huge"), std::ios::binary) << "somebody's notes\n";
  }
  // 64 << 30 is 68719476736, too large for a 32-bit int, hence the wide type. The added part reads
  // as zeros, after the newline that ends the first line.
  fs::resize_file(At("huge"), std::uintmax_t{64} << 30);
  const InputFile huge = ReadInputFirstLine(At("huge"));
  EXPECT_EQ(huge.Result, Outcome::Read) << huge.Reason;
  EXPECT_EQ(huge.Text, "somebody's notes");
  EXPECT_EQ(ReadInputFile(At("huge")).Reason, "it is 68719476736 bytes, more than the 4194304 bytes (4 MiB) read at most");
}

TEST_F(InputFiles, AFileNobodyMayWriteIsSaidToBeReadOnly) {
  // The mode's bits decide, not whether this user could write: 0464 denies its owner but lets the
  // group write, so it is not read-only.
  const struct {
    fs::perms Mode;
    bool ReadOnly;
  } cases[] = {
      {fs::perms(0444), true}, {fs::perms(0400), true}, {fs::perms(0644), false},
      {fs::perms(0600), false}, {fs::perms(0464), false},
  };
  for (const auto& c : cases) {
    Write(At("file"), "volume = 40\n");
    fs::permissions(At("file"), c.Mode);
    const InputFile file = ReadInputFile(At("file"));
    EXPECT_EQ(file.Result, Outcome::Read) << std::oct << static_cast<int>(c.Mode);
    EXPECT_EQ(file.ReadOnly, c.ReadOnly) << std::oct << static_cast<int>(c.Mode);
    // Removed each round, since an ordinary user could not reopen a 0444 file for the next
    // `Write`; removing needs write permission on the folder, not on the file.
    fs::remove(At("file"));
  }
}

}  // namespace
