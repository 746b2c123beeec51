// The song tape's lossless coding of the card's samples: a stretch of frames becomes a few
// bits a sample and comes back bit for bit. Each channel's samples are predicted from the
// ones before them (a fixed polynomial predictor, of the order that suits the stretch best),
// optionally after taking away a reference stretch both sides know (the same moment of the
// song one pass earlier, where the song starts again) and, in stereo, the left channel; what
// is left is written in adaptive Rice codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace pc {

// `frames` frames of `format` (8-bit unsigned or 16-bit signed, in the machine's byte order)
// coded into `out` (replacing what it held). `reference`, when given, is `frames` frames of
// the same format the decoder will be given too; the coder uses it only where it helps.
void EncodeSound(const SoundFormat& format, const uint8_t* samples, size_t frames, const uint8_t* reference,
                 std::vector<uint8_t>& out);

// The frames `coded` holds into `samples` (`frames` of them), with the reference the coder
// was given (nullptr where it had none). False when `coded` is not such a coding (cut short,
// or more bits than a stretch of that length holds): `samples` then holds no meaning.
bool DecodeSound(const SoundFormat& format, const uint8_t* coded, size_t codedBytes, const uint8_t* reference,
                 uint8_t* samples, size_t frames);

}  // namespace pc
