/*
 * Steps through a file's structure from header to header without decoding any media.
 * VideoFileIsWhole picks one checker by container, and the checker does its reading through a
 * Reader, which refuses a range beyond the size measured at opening. A checker that fails puts a
 * short cause in reason, and VideoFileIsWhole sets the file's length in front of it.
 */
#include "host/headless/video_check.h"

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "host/common/options/option_text.h"

namespace {

// The file read in pieces at the offsets asked for.
class Reader {
 public:
  explicit Reader(const std::string& path) : in_(path, std::ios::binary) {
    if (in_) {
      in_.seekg(0, std::ios::end);
      size_ = static_cast<uint64_t>(in_.tellg());
    }
  }
  bool Open() const { return static_cast<bool>(in_); }
  uint64_t Size() const { return size_; }
  // `count` bytes at `at`; false when the file ends first.
  bool Read(uint64_t at, uint8_t* out, size_t count) {
    // Compared by subtraction because at + count could wrap for a huge offset; the first test
    // keeps size_ - at from going below zero.
    if (at > size_ || count > size_ - at) return false;
    // An earlier short read leaves the stream failed, and a failed stream would ignore the seek.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(at));
    in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<size_t>(in_.gcount()) == count;
  }

 private:
  std::ifstream in_;
  uint64_t size_ = 0;
};

uint64_t BigEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// Boxes are passed over by size and only their types gathered, so ftyp, moov and mdat may come in
// any order. The minimum size of 8 makes each step move forward. An empty file skips the loop and
// fails for want of ftyp.
bool CheckBoxes(Reader& file, std::string& reason) {
  std::set<std::string> seen;
  uint64_t at = 0;
  while (at < file.Size()) {
    uint8_t head[16];
    if (!file.Read(at, head, 8)) return (reason = "the file ends inside a box's header", false);
    uint64_t size = BigEndian(head, 4);
    const std::string type(reinterpret_cast<const char*>(head + 4), 4);
    // Size 1 means that the real size follows the type as 64 bits.
    if (size == 1) {
      if (!file.Read(at + 8, head + 8, 8)) return (reason = "the file ends inside a box's header", false);
      size = BigEndian(head + 8, 8);
    } else if (size == 0) {
      size = file.Size() - at;  // the last box, to the end
    }
    if (size < 8 || size > file.Size() - at)
      return (reason = "the file ends inside its '" + ShownText(type) + "' box", false);
    seen.insert(type);
    at += size;
  }
  if (!seen.count("ftyp")) return (reason = "no file type ('ftyp' box)", false);
  if (!seen.count("moov")) return (reason = "no index ('moov' box): the file was not finished", false);
  if (!seen.count("mdat")) return (reason = "no media ('mdat' box)", false);
  return true;
}

// An EBML element's ID (kept with its length marker) and size at `at`.
struct Element {
  uint32_t Id = 0;
  uint64_t Size = 0;
  bool UnknownSize = false;
  uint64_t DataAt = 0;
};

// The zero bits before the first 1 give the length: 0x1A is 00011010, so four bytes. That first 1
// is the marker, kept in IDs and removed from sizes, so the size byte 0x83 gives 3. A first byte
// of 0 is refused, as the search for the marker would not end.
bool ReadVint(Reader& file, uint64_t at, int maxLength, bool keepMarker, uint64_t& value, int& length,
              bool& allOnes) {
  uint8_t first = 0;
  if (!file.Read(at, &first, 1) || first == 0) return false;
  length = 1;
  while (!(first & (0x80 >> (length - 1)))) ++length;
  if (length > maxLength) return false;
  uint8_t bytes[8] = {first};
  if (length > 1 && !file.Read(at + 1, bytes + 1, static_cast<size_t>(length - 1))) return false;
  value = BigEndian(bytes, length);
  const uint64_t marker = uint64_t{1} << (7 * length);
  if (!keepMarker) value &= marker - 1;
  // All value bits set is EBML's unknown size: 0xFF gives 127, which is 0x80 - 1.
  allOnes = (value & (marker - 1)) == marker - 1;
  return true;
}

bool ReadElement(Reader& file, uint64_t at, Element& e) {
  uint64_t id = 0, size = 0;
  int idLength = 0, sizeLength = 0;
  bool ones = false;
  if (!ReadVint(file, at, 4, true, id, idLength, ones)) return false;
  if (!ReadVint(file, at + idLength, 8, false, size, sizeLength, ones)) return false;
  e.Id = static_cast<uint32_t>(id);
  e.Size = size;
  e.UnknownSize = ones;
  e.DataAt = at + idLength + sizeLength;
  return true;
}

bool CheckMatroska(Reader& file, std::string& reason) {
  constexpr uint32_t Ebml = 0x1A45DFA3, Segment = 0x18538067, Tracks = 0x1654AE6B, Cluster = 0x1F43B675,
                     Cues = 0x1C53BB6B;
  Element header;
  if (!ReadElement(file, 0, header) || header.Id != Ebml || header.UnknownSize ||
      header.Size > file.Size() - header.DataAt)
    return (reason = "no EBML header", false);
  Element segment;
  const uint64_t segmentAt = header.DataAt + header.Size;
  if (!ReadElement(file, segmentAt, segment) || segment.Id != Segment)
    return (reason = "no Segment after the header", false);
  // Comes before the length test, where an unknown size, read as a huge number, would be reported
  // as a file cut short.
  if (segment.UnknownSize) return (reason = "the Segment's size was never written: the file was not finished", false);
  if (segment.Size != file.Size() - segment.DataAt)
    return (reason = segment.Size > file.Size() - segment.DataAt ? "the file ends inside its Segment"
                                                                 : "bytes after the Segment's end",
            false);
  bool tracks = false, cluster = false, cues = false;
  const uint64_t end = segment.DataAt + segment.Size;
  // The Segment was just found to end where the file does, so no header read can pass end, and end
  // - child.DataAt cannot wrap. An element of size 0 still moves at on by its header.
  for (uint64_t at = segment.DataAt; at < end;) {
    Element child;
    if (!ReadElement(file, at, child) || child.UnknownSize || child.Size > end - child.DataAt)
      return (reason = "the Segment ends inside one of its elements", false);
    tracks |= child.Id == Tracks;
    cluster |= child.Id == Cluster;
    cues |= child.Id == Cues;
    at = child.DataAt + child.Size;
  }
  if (!tracks) return (reason = "no Tracks in the Segment", false);
  if (!cluster) return (reason = "no Cluster (no media) in the Segment", false);
  if (!cues) return (reason = "no Cues (the index) in the Segment: the file was not finished", false);
  return true;
}



// A GIF: its signature, and the trailer byte that closes it.
bool CheckGif(Reader& file, std::string& reason) {
  uint8_t head[6], last = 0;
  if (!file.Read(0, head, sizeof head) || std::string(reinterpret_cast<const char*>(head), 6).rfind("GIF8", 0) != 0)
    return (reason = "no GIF signature", false);
  // The six bytes just read prove the file is not empty, so Size() - 1 does not wrap.
  if (!file.Read(file.Size() - 1, &last, 1) || last != 0x3B) return (reason = "the GIF has no trailer", false);
  return true;
}

// A WebP: a RIFF file of the size its header states.
bool CheckWebP(Reader& file, std::string& reason) {
  uint8_t head[12];
  if (!file.Read(0, head, sizeof head) || std::string(reinterpret_cast<const char*>(head), 4) != "RIFF" ||
      std::string(reinterpret_cast<const char*>(head + 8), 4) != "WEBP")
    return (reason = "no WebP header", false);
  const uint64_t size = head[4] | head[5] << 8 | head[6] << 16 | static_cast<uint64_t>(head[7]) << 24;
  // The stated size leaves out the 8 bytes of the RIFF tag and the size field: a 1000-byte file
  // must say 992.
  if (size + 8 != file.Size()) return (reason = "the WebP is not as long as its header says", false);
  return true;
}

// A PNG: chunks from the signature to the IEND chunk that ends the file.
bool CheckPng(Reader& file, std::string& reason) {
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  uint8_t head[8];
  if (!file.Read(0, head, 8) || !std::equal(head, head + 8, Signature)) return (reason = "no PNG signature", false);
  uint64_t at = 8;
  while (at < file.Size()) {
    if (!file.Read(at, head, 8)) return (reason = "the file ends inside a chunk's header", false);
    const uint64_t length = BigEndian(head, 4);
    const std::string type(reinterpret_cast<const char*>(head + 4), 4);
    // The data is tested first so that the second subtraction cannot wrap; then 4 bytes must
    // remain for the CRC, whose value is not checked.
    if (length > file.Size() - at - 8 || file.Size() - at - 8 - length < 4)
      return (reason = "the file ends inside its '" + ShownText(type) + "' chunk", false);
    // Length, type and CRC take 12 bytes beside the data: a first chunk of 13 data bytes starts at
    // 8, and the next at 33.
    at += 12 + length;
    if (type == "IEND") return at == file.Size() ? true : (reason = "bytes after the IEND chunk", false);
  }
  return (reason = "no IEND chunk", false);
}

}  // namespace

bool VideoFileIsWhole(const std::string& path, VideoContainer container, std::string& reason) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before the Reader is made, because opening a pipe could wait for a writer. A path that
  // does not exist goes on and fails at Open.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return true;  // a device or pipe
  Reader file(path);
  if (!file.Open()) return (reason = "ffmpeg wrote no file", false);
  bool whole = false;
  switch (container) {
    case VideoContainer::Mp4:
    case VideoContainer::QuickTime: whole = CheckBoxes(file, reason); break;
    case VideoContainer::Matroska:
    case VideoContainer::WebM: whole = CheckMatroska(file, reason); break;
    case VideoContainer::Gif: whole = CheckGif(file, reason); break;
    case VideoContainer::AnimatedWebP: whole = CheckWebP(file, reason); break;
    case VideoContainer::AnimatedPng: whole = CheckPng(file, reason); break;
  }
  if (!whole) reason = "the video ffmpeg wrote is broken (" + std::to_string(file.Size()) + " bytes): " + reason;
  return whole;
}
