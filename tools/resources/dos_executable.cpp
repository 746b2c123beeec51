#include "tools/resources/dos_executable.h"

#include <cstring>

#include "formats/little_endian.h"

namespace resources {
namespace {

using formats::Put16;

constexpr char Message[] = "ROVURUVA carries its music here; the intro itself runs in the port.\r\n$";

}  // namespace

std::vector<uint8_t> BuildLoadImage() {
  constexpr size_t HeaderBytes = 32;  // two paragraphs, no relocations
  // push cs / pop ds / mov dx,message / mov ah,09h / int 21h / mov ax,4C00h / int 21h
  std::vector<uint8_t> code = {0x0E, 0x1F, 0xBA, 0x00, 0x00, 0xB4, 0x09, 0xCD,
                               0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21};
  const size_t messageAt = code.size();
  Put16(code, 3, static_cast<uint32_t>(messageAt));
  code.insert(code.end(), Message, Message + std::strlen(Message));

  const size_t length = HeaderBytes + code.size();
  std::vector<uint8_t> exe(length, 0);
  std::memcpy(exe.data() + HeaderBytes, code.data(), code.size());
  const size_t codeParagraphs = (code.size() + 15) / 16;
  exe[0] = 'M';
  exe[1] = 'Z';
  Put16(exe, 2, static_cast<uint32_t>(length % 512));         // bytes in the last page
  Put16(exe, 4, static_cast<uint32_t>((length + 511) / 512)); // pages, the last one counted
  Put16(exe, 6, 0);                                          // relocations
  Put16(exe, 8, HeaderBytes / 16);                           // header paragraphs
  Put16(exe, 10, 16);                                        // 256 bytes of stack beyond
  Put16(exe, 12, 16);
  Put16(exe, 14, static_cast<uint32_t>(codeParagraphs));     // SS, just past the code
  Put16(exe, 16, 256);                                       // SP
  Put16(exe, 18, 0);                                         // checksum
  Put16(exe, 20, 0);                                         // IP
  Put16(exe, 22, 0);                                         // CS
  Put16(exe, 24, 0x1C);                                      // relocation table
  Put16(exe, 26, 0);                                         // overlay
  return exe;
}

}  // namespace resources
