#pragma once

// The memories the simulated devices in update mode are modelled on: how long they take to erase
// and to program, and how much RAM their boot loader keeps for blocks received and not yet
// written (the window it announces). The figures are those of the parts' data sheets, typical or
// the longest given (docs/dfu-protocol.md, "Memories", says which).

namespace HidSim {

struct FlashTiming {
    int writeUsPerKiB = 0;    // programming, per KiB
    int eraseMsPerSector = 0; // erasing one sector, before it is first written
    int sectorBytes = 0;      // what one erase clears
    int bufferBytes = 0;      // RAM for blocks received and not yet written
};

struct FlashPart {
    const char* name;
    const char* description;
    FlashTiming timing;
};

inline constexpr FlashPart kFlashParts[] = {
    {"spi-flash",
     "serial NOR flash: 64 KiB blocks erased in 150 ms, 256-byte pages programmed in 0.7 ms; "
     "16 KiB buffer",
     {2800, 150, 64 * 1024, 16 * 1024}},
    {"mcu-4k-page",
     "small microcontroller's own flash: 4 KiB pages erased in 85 ms, 32-bit words programmed in "
     "41 us; 4 KiB buffer",
     {10496, 85, 4 * 1024, 4 * 1024}},
    {"mcu-128k-sector",
     "microcontroller's own flash: 128 KiB sectors erased in 2 s, 32-bit words programmed in "
     "16 us; 128 KiB buffer",
     {4096, 2000, 128 * 1024, 128 * 1024}},
};

// What the simulated headset and receiver have unless a test or scenario says otherwise.
inline constexpr const FlashPart& kDefaultFlashPart = kFlashParts[0];

// A memory that takes no time, for quick runs over an instantaneous link.
inline constexpr FlashTiming kInstantFlash{0, 0, 64 * 1024, 16 * 1024};

} // namespace HidSim
