/*
 * Switches off the subtitle tracks it finds in an MP4 file by changing one flag byte of each in
 * place, so that no box moves or grows. TurnSubtitleTracksOff walks the top-level boxes on disk
 * and reads just the movie box into memory, where NextBox and Child look for the tracks. That copy
 * begins with the box's own header, so a position in it plus the box's file offset is the place to
 * write.
 */
#include "host/headless/mp4_tracks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// MP4 stores numbers with the highest byte first: 00 00 01 10 gives 272. More than 8 bytes would
// not fit the result.
uint64_t Big(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

// One box inside [from, to) of `data`: its type, where its payload begins and where it ends.
struct Box {
  char Type[5] = {};
  size_t Payload = 0;
  size_t End = 0;
};

bool NextBox(const std::vector<uint8_t>& data, size_t at, size_t to, Box& box) {
  if (at + 8 > to) return false;
  uint64_t size = Big(&data[at], 4);
  size_t header = 8;
  // A size of 1 says that a 64-bit size follows the type; 0 says that the box runs to the end of
  // what holds it.
  if (size == 1) {
    if (at + 16 > to) return false;
    size = Big(&data[at + 8], 8);
    header = 16;
  } else if (size == 0) {
    size = to - at;
  }
  // A size smaller than the header could keep a walk from moving on, and one beyond the container
  // would lead reads out of the buffer.
  if (size < header || size > to - at) return false;
  std::memcpy(box.Type, &data[at + 4], 4);
  box.Payload = at + header;
  box.End = at + static_cast<size_t>(size);
  return true;
}

// The first child of `parent` with this type.
bool Child(const std::vector<uint8_t>& data, const Box& parent, const char* type, Box& found) {
  Box box;
  for (size_t at = parent.Payload; NextBox(data, at, parent.End, box); at = box.End)
    if (std::memcmp(box.Type, type, 4) == 0) {
      found = box;
      return true;
    }
  return false;
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool TurnSubtitleTracksOff(const std::string& path, std::string& reason) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "r+b"));
  if (!file) {
    reason = "cannot open " + path + " to set its subtitle track off";
    return false;
  }
  // The top-level boxes, up to the movie box.
  uint64_t offset = 0;
  std::vector<uint8_t> moov;
  for (;;) {
    uint8_t header[16];
    if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0 || std::fread(header, 1, 8, file.get()) != 8)
      break;
    uint64_t size = Big(header, 4);
    if (size == 1) {
      if (std::fread(header + 8, 1, 8, file.get()) != 8) break;
      size = Big(header + 8, 8);
    }
    // A smaller size cannot even cover the box's header, and 0 would leave the loop at the same
    // offset.
    if (size < 8) break;
    if (std::memcmp(header + 4, "moov", 4) == 0) {
      // The cap of 64 MiB keeps a damaged size from asking for a huge buffer; such a file is
      // reported as having no movie box.
      if (size > (64u << 20)) break;
      moov.resize(static_cast<size_t>(size));
      if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
          std::fread(moov.data(), 1, moov.size(), file.get()) != moov.size())
        moov.clear();
      break;
    }
    // Media data is stepped over unread, however large it is.
    offset += size;
  }
  Box movie;
  if (moov.empty() || !NextBox(moov, 0, moov.size(), movie)) {
    reason = path + " holds no movie box to set its subtitle track off in";
    return false;
  }
  Box track;
  for (size_t at = movie.Payload; NextBox(moov, at, movie.End, track); at = track.End) {
    if (std::memcmp(track.Type, "trak", 4) != 0) continue;
    Box header, media, handler;
    // A track that lacks one of these boxes, or has one too short for the bytes used below, is
    // passed over and the rest still handled.
    if (!Child(moov, track, "tkhd", header) || !Child(moov, track, "mdia", media) ||
        !Child(moov, media, "hdlr", handler) || handler.Payload + 12 > handler.End || header.Payload + 4 > header.End)
      continue;
    // hdlr: version and flags, a predefined word, then the handler's type.
    const uint8_t* type = &moov[handler.Payload + 8];
    if (std::memcmp(type, "sbtl", 4) != 0 && std::memcmp(type, "text", 4) != 0 && std::memcmp(type, "subt", 4) != 0)
      continue;
    // tkhd: a version byte, then 24 bits of flags whose lowest is "enabled".
    uint8_t flags = moov[header.Payload + 3];
    // Just the lowest bit is cleared: 3 becomes 2, and a track already off keeps its value.
    flags = static_cast<uint8_t>(flags & ~1u);
    if (std::fseek(file.get(), static_cast<long>(offset + header.Payload + 3), SEEK_SET) != 0 ||
        std::fwrite(&flags, 1, 1, file.get()) != 1) {
      reason = "cannot write " + path + " to set its subtitle track off";
      return false;
    }
  }
  // Written bytes may still be in the stream's buffer, so a failure can first show here; the
  // closer drops what fclose returns.
  if (std::fflush(file.get()) != 0) {
    reason = "cannot write " + path + " to set its subtitle track off";
    return false;
  }
  return true;
}
