// Placeholder until the music engine lands: no sound card answers.
#include "pc/host.h"
#include "pc/sound_engine.h"

namespace pc {
void ShutDownSound() {}
size_t PullSound(uint8_t*, size_t) { return 0; }
}  // namespace pc
