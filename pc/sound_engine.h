// The music engine's inner working: the sound card a loaded driver image describes, the
// module player behind it and the output stream the host plays. Filled in with the engine.
#pragma once

namespace pc {

// Stops playback and output and releases module and driver, whatever state they are in.
// The machine calls it on every way out of a program.
void ShutDownSound();

}  // namespace pc
