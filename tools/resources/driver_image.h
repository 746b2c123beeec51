// The sound-driver images: the header the engine's loader reads and patches, then the card
// the image stands for (output rate, channels, sample width, interpolation), then the entry
// points, filled up to the image's stored size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resources {

struct CardModel {
  std::string DeviceName;   // at most 19 characters
  uint16_t ImageSize;       // bytes of memory the loaded image takes
  uint32_t StoredSize;      // bytes of the image in the resource area
  uint32_t Rate;
  uint8_t Channels;
  uint8_t BitsPerSample;
  uint8_t Interpolation;    // 1: the card's mixer interpolates between sample frames
  uint16_t Port;
  uint8_t Irq;
  uint8_t Dma;
};

const CardModel& UltrasoundCard();
const CardModel& BlasterCard();

std::vector<uint8_t> BuildDriverImage(const CardModel& card);

}  // namespace resources
