// The PC the intro runs on: what a real-mode program on a VGA machine can touch, and nothing
// more. The intro's own code includes this header and no host, SDL or C library I/O header.
//
// Time on this machine is the VGA's pixel clock: 25,175,000 dots a second, 359,200 dots a
// frame (800 x 449), so both video modes refresh 70.086 times a second. The clock only moves
// when the program waits (for a retrace or a number of milliseconds); work takes no time.
#pragma once

#include <cstdint>

namespace pc {

// ---- Display (VGA and video BIOS) ---------------------------------------------------------

constexpr uint8_t TextMode = 0x03;
constexpr uint8_t GraphicsMode = 0x13;
constexpr int GraphicsBytes = 64000;          // what mode 13h shows of segment A000h
constexpr int GraphicsSegmentBytes = 65536;  // the whole segment: 16-bit offsets wrap inside it
constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int TextBytes = TextColumns * TextRows * 2;  // segment B800h in mode 3

extern uint8_t GraphicsMemory[GraphicsSegmentBytes];
extern uint8_t TextMemory[TextBytes];

// Interrupt 10h, function 0: sets the mode, clears its memory, loads its standard DAC values.
void SetVideoMode(uint8_t mode);
uint8_t VideoMode();

// Interrupt 10h, function 2: the text cursor, column and row counted from 0.
void SetCursorPosition(uint8_t column, uint8_t row);

// Port I/O. The machine decodes the DAC (3C7h read index, 3C8h write index, 3C9h data),
// the input status register (3DAh: bit 3 while a vertical retrace is under way, the first
// two lines of every frame of the clock), the keyboard controller's data port (60h) and the
// interrupt controller's command port (20h). Other ports read 0FFh and ignore writes.
// Reading a port takes no time, so only a wait moves the clock past a retrace.
constexpr uint16_t DacReadIndexPort = 0x3C7;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t InputStatusPort = 0x3DA;
constexpr uint16_t KeyboardDataPort = 0x60;
constexpr uint16_t InterruptCommandPort = 0x20;
constexpr uint8_t EndOfInterrupt = 0x20;

void OutPort(uint16_t port, uint8_t value);
uint8_t InPort(uint16_t port);

// Polling 3DAh bit 3 as a VGA program does (wait while a retrace is under way, then wait for
// the next one to begin) comes down to this: the call returns as a new retrace begins, with
// the bit set.
void WaitForVerticalRetrace();

// ---- Interrupts ---------------------------------------------------------------------------

constexpr uint8_t KeyboardInterrupt = 9;
using InterruptHandler = void (*)();
InterruptHandler GetInterruptVector(uint8_t number);
void SetInterruptVector(uint8_t number, InterruptHandler handler);

// ---- DOS ----------------------------------------------------------------------------------
// Each call returns a DOS error number, 0 for success.

constexpr uint16_t DosFileNotFound = 2;
constexpr uint16_t DosTooManyOpenFiles = 4;
constexpr uint16_t DosAccessDenied = 5;
constexpr uint16_t DosInvalidHandle = 6;
constexpr uint16_t DosNotEnoughMemory = 8;

uint16_t DosOpen(const char* name, uint16_t& handle);  // read-only, in the current directory
uint16_t DosSeek(uint16_t handle, uint32_t offset);     // from the start of the file
uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead);
uint16_t DosClose(uint16_t handle);

// The value of an environment variable as DOS stores it (names compared in upper case, as
// DOS's SET upper-cases them), or nullptr when the variable is absent.
const char* GetEnvironment(const char* name);

// Console output through DOS: the line is written at the cursor of the text screen, and the
// machine also hands it to the terminal that started the program.
void WriteConsoleLine(const char* text);

// ---- Run-time ------------------------------------------------------------------------------

void Delay(uint16_t milliseconds);

void Randomize();                 // seeds the generator from the clock (or a host's fixed seed)
uint16_t Random(uint16_t range);  // uniform in 0 .. range - 1

// The heap: at most HeapLimit bytes can be held at once. Returns nullptr when it cannot give
// the block; the caller's heap check turns that into run-time error 203.
constexpr uint32_t HeapLimit = 65360;
void* HeapAllocate(uint16_t bytes);
void HeapFree(void* block, uint16_t bytes);

// A code position for the run-time's report, written as SSSS:OOOO.
struct CodePosition {
  uint16_t Segment;
  uint16_t Offset;
};
#define PC_HERE(segment) (::pc::CodePosition{(segment), static_cast<uint16_t>(__LINE__)})

// The run-time's failure exit: puts back the keyboard vector, stops the sound output, sets
// the text mode, prints "Runtime error NNN at SSSS:OOOO." and ends the program with code NNN.
[[noreturn]] void RunError(uint16_t code, CodePosition where);

// The I/O check that follows every file operation, and the heap check after an allocation.
inline void IoCheck(uint16_t dosError, CodePosition where) {
  if (dosError != 0) RunError(dosError, where);
}
constexpr uint16_t ReadPastEnd = 100;
constexpr uint16_t HeapOverflow = 203;
constexpr uint16_t InvalidPointer = 204;

// Ends the program with an exit code.
[[noreturn]] void Halt(uint8_t exitCode);

// ---- Trace --------------------------------------------------------------------------------
// A named event of the presentation, with up to two integer fields, handed to the host as it
// happens; the names are the program's constant text.

void Trace(const char* event);
void Trace(const char* event, const char* field, int32_t value);
void Trace(const char* event, const char* field1, int32_t value1, const char* field2,
           int32_t value2);

// ---- Expanded memory and the sound card ---------------------------------------------------
// Bytes of the segment that interrupt vector `number` points into, from `offset` on: how a
// program looks for a device driver's name behind its interrupt (EMMXXXX0 behind 67h).
void ReadVectorSegment(uint8_t number, uint16_t offset, uint8_t* bytes, uint16_t count);

// The far calls the music engine makes into a loaded sound-driver image, one per entry of
// the image's entry table. The card behind them is the one the image describes.
uint8_t SoundDriverInitialise(const uint8_t* image, uint32_t imageBytes, uint8_t voices,
                              uint8_t bufferPages, uint16_t& port, uint8_t& irq,
                              uint8_t& dma);                                // entry 0
void SoundDriverShutDown();                                                 // entry 1
uint16_t SoundDriverStartOutput(uint8_t channels, uint8_t flags);           // entry 2
void SoundDriverStopOutput();                                               // entry 3
void SoundDriverStartMusic();                                               // entry 20
void SoundDriverStopMusic();                                                // entry 21
void SoundDriverUnloadModule();                                             // entry 64
uint16_t SoundDriverLoadModule(const uint8_t* module, uint32_t moduleBytes,
                               uint16_t& useEms);                           // entry 66

// What those entries return when they fail (0 is success).
constexpr uint8_t DriverFindsNoCard = 1;    // entries 0 and 2: no card this image describes
constexpr uint16_t ModuleUnplayable = 2;    // entry 66: the player cannot read the module
constexpr uint16_t ModuleWithoutCard = 3;   // entry 66: no card is set up to play it
constexpr uint16_t ModuleDamaged = 4;       // entry 66: cut short, a block outside it, a
                                            // pattern the player would drop

}  // namespace pc
