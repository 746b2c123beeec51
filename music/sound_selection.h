// Which card plays the music, and the program's side of its lifecycle: the driver and the
// module loaded from the resource area, the song started, and at shutdown stopped again.
#pragma once

#include <cstdint>

#include "music/music_engine.h"

extern bool SoundEnabled;
extern uint16_t DriverOffset;
extern uint16_t SoundPort;
extern uint8_t SoundIrq;
extern uint8_t SoundDma;
extern uint16_t MusicStatus;
extern uint8_t ModuleHeader[ModuleHeaderBytes];

void DetectSoundCard();
void LoadSoundDriver();
void LoadMusicModule();
void StartMusic();

// Everything of the music back to its state as loaded.
void ResetMusicState();
