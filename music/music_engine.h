// The GDM music engine as the intro uses it: nine operations. A loaded driver image is
// reached through its entry table; the module plays in the background once started.
#pragma once

#include <cstdint>

constexpr int ModuleHeaderBytes = 157;

bool EmsPresent();
uint16_t LoadDriverImage(const char* fileName, uint32_t fileOffset, uint8_t voices,
                         uint16_t bufferBytes, uint16_t& port, uint8_t& irq, uint8_t& dma);
uint16_t ReadMusicModule(uint16_t file, uint32_t fileOffset, uint16_t& useEms,
                         uint8_t (&header)[ModuleHeaderBytes]);
uint16_t StartSoundOutput(uint8_t channels, uint8_t flags);
void StartMusicPlayback();
void StopMusicPlayback();
void StopSoundOutput();
void UnloadMusicModule();
void FreeSoundDriver();

void ResetMusicEngine();

// The engine's status values of its own (the DOS error numbers pass through as they are).
constexpr uint16_t DriverSignatureMismatch = 10;
constexpr uint16_t NotAModule = 11;
constexpr uint16_t DriverEntriesUnreachable = 12;  // the entry table misses an entry we call
