#include "tools/resources/driver_image.h"

#include <cstring>

#include "formats/little_endian.h"

namespace resources {
namespace {

using formats::Put16;

// The two stretches of the image text the loader compares with its own copy (bytes 44-57
// and 65-85); everything else in the text is blank.
constexpr char SignatureFirst[] = "KALMO.SOUNDKIT";          // 14 bytes
constexpr char SignatureSecond[] = "ROVURUVA.DRIVER.IMAGE";  // 21 bytes

constexpr size_t EntryCount = 69;
constexpr size_t EntryTableAt = 168;
constexpr size_t CardAt = EntryTableAt + 4 * EntryCount;  // 444
constexpr size_t CardBytes = 16;
constexpr size_t EntryCodeAt = CardAt + CardBytes;         // 460

}  // namespace

const CardModel& UltrasoundCard() {
  static const CardModel card{"Gravis Ultrasound", 33558, 12278, 44100, 2, 16, 1, 0x220, 11, 1};
  return card;
}

// The Sound Blaster 1.xx plays 8-bit mono; 21,739 Hz is what its time constant 210 gives.
const CardModel& BlasterCard() {
  static const CardModel card{"Sound Blaster 1.xx", 48801, 10430, 21739, 1, 8, 0, 0x220, 7, 1};
  return card;
}

std::vector<uint8_t> BuildDriverImage(const CardModel& card) {
  std::vector<uint8_t> image(card.StoredSize, 0);
  // Image text: blank lines of spaces around the signature.
  std::memset(image.data(), ' ', 130);
  for (size_t at : {0, 42, 63, 86, 128}) {
    image[at] = '\r';
    image[at + 1] = '\n';
  }
  std::memcpy(image.data() + 44, SignatureFirst, 14);
  std::memcpy(image.data() + 65, SignatureSecond, 21);
  image[130] = 0x1A;
  Put16(image, 131, card.ImageSize);
  std::memset(image.data() + 133, ' ', 12);
  image[145] = 0x01;
  image[146] = 0x11;
  image[147] = static_cast<uint8_t>(EntryCount - 1);
  std::memcpy(image.data() + 148, card.DeviceName.data(), card.DeviceName.size());
  // Each entry points at its own far return; the loader fills in the segment words.
  for (size_t k = 0; k < EntryCount; ++k) {
    Put16(image, EntryTableAt + 4 * k, static_cast<uint32_t>(EntryCodeAt + k));
    Put16(image, EntryTableAt + 4 * k + 2, 0);
    image[EntryCodeAt + k] = 0xCB;  // retf
  }
  // The card the engine models behind these entries.
  std::memcpy(image.data() + CardAt, "CARD", 4);
  Put16(image, CardAt + 4, card.Rate & 0xFFFF);
  Put16(image, CardAt + 6, card.Rate >> 16);
  image[CardAt + 8] = card.Channels;
  image[CardAt + 9] = card.BitsPerSample;
  image[CardAt + 10] = card.Interpolation;
  Put16(image, CardAt + 12, card.Port);
  image[CardAt + 14] = card.Irq;
  image[CardAt + 15] = card.Dma;
  return image;
}

}  // namespace resources
