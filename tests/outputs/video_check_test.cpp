// An animated picture is finished only when its file ends as its format ends; cut anywhere
// short (a disk that filled, an ffmpeg that stopped), it is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/video_check.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

// A PNG chunk: length, type, data and a CRC (not checked here, so any four bytes).
std::vector<uint8_t> Chunk(const std::string& type, size_t length) {
  std::vector<uint8_t> chunk = {0, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  Append(chunk, Bytes(type));
  chunk.resize(chunk.size() + length + 4, 0x11);
  return chunk;
}

struct Picture {
  const char* Name;
  VideoContainer Container;
  std::vector<uint8_t> Whole;
};

std::vector<Picture> Pictures() {
  std::vector<uint8_t> gif = Bytes("GIF89a");
  gif.resize(40, 0x22);
  gif.push_back(0x3B);
  std::vector<uint8_t> webp = Bytes("RIFF");
  const uint32_t size = 4 + 30;
  for (int shift : {0, 8, 16, 24}) webp.push_back(static_cast<uint8_t>(size >> shift));
  Append(webp, Bytes("WEBP"));
  webp.resize(8 + size, 0x33);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Append(png, Chunk("IHDR", 13));
  Append(png, Chunk("acTL", 8));
  Append(png, Chunk("IDAT", 20));
  Append(png, Chunk("IEND", 0));
  return {{"gif", VideoContainer::Gif, gif},
          {"webp", VideoContainer::AnimatedWebP, webp},
          {"apng", VideoContainer::AnimatedPng, png}};
}

}  // namespace

TEST(VideoCheck, AnAnimatedPictureIsWholeOnlyToItsEnd) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rovuruva-video-check-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const Picture& picture : Pictures()) {
    const std::string path = (folder / (std::string("picture.") + picture.Name)).string();
    auto write = [&](const std::vector<uint8_t>& bytes) {
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    };
    std::string reason;
    write(picture.Whole);
    EXPECT_TRUE(VideoFileIsWhole(path, picture.Container, reason)) << picture.Name << ": " << reason;
    // Every length short of the whole, down to nothing.
    for (size_t cut = 0; cut < picture.Whole.size(); ++cut) {
      write(std::vector<uint8_t>(picture.Whole.begin(), picture.Whole.begin() + static_cast<long>(cut)));
      reason.clear();
      EXPECT_FALSE(VideoFileIsWhole(path, picture.Container, reason)) << picture.Name << " cut to " << cut;
      EXPECT_NE(reason.find("broken"), std::string::npos) << reason;
    }
    // Nor with something after its end, nor as another format.
    std::vector<uint8_t> longer = picture.Whole;
    longer.push_back(0);
    write(longer);
    EXPECT_FALSE(VideoFileIsWhole(path, picture.Container, reason)) << picture.Name << " with a byte more";
    write(picture.Whole);
    EXPECT_FALSE(VideoFileIsWhole(path, VideoContainer::Mp4, reason)) << picture.Name << " as an MP4";
  }
  std::filesystem::remove_all(folder);
}

// A box's or chunk's type is four bytes of the file: the reason shows what a terminal would
// act on written out, never raw.
TEST(VideoCheck, AnUnfinishedBoxOrChunkIsNamedWithItsTypesControlsEscaped) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rovuruva-video-check-types-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::vector<uint8_t> mp4 = {0, 0, 0, 100};
  Append(mp4, Bytes("\x1b]0;"));
  mp4.resize(16, 0);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 3, 0};
  Append(png, Bytes("\x1b[2J"));
  png.resize(40, 0);
  const struct {
    const char* Name;
    VideoContainer Container;
    std::vector<uint8_t> Bytes;
    const char* Said;
  } cases[] = {
      {"run.mp4", VideoContainer::Mp4, mp4, "the file ends inside its '\\x1b]0;' box"},
      {"run.apng", VideoContainer::AnimatedPng, png, "the file ends inside its '\\x1b[2J' chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = (folder / c.Name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.Bytes.data()), static_cast<std::streamsize>(c.Bytes.size()));
    std::string reason;
    EXPECT_FALSE(VideoFileIsWhole(path, c.Container, reason));
    EXPECT_NE(reason.find(c.Said), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\x1b'), std::string::npos) << reason;
  }
  std::filesystem::remove_all(folder);
}
