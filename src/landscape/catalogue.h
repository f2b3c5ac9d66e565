// The landscape catalogue: every landscape is a filled Julia set, seven numbers
// each, read once at start-up from "level.frc". The round loop copies one entry
// into the current landscape, from which the battlefield is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace torvane {

// One landscape. Column x (0..1535) shows the real part xMin + x * (xMax - xMin) / 1535,
// row y (0..767) the imaginary part yMin + y * (yMax - yMin) / 767; swapped bounds mirror
// the picture. A point is ground while its first iterations + 2 orbit values stay within
// radius 10.
struct LandscapeParams {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float cRe = 0, cIm = 0;
  uint16_t iterations = 0;
};

constexpr int kLandscapeCount = 1000;
constexpr size_t kLandscapeRecordSize = 26;
constexpr size_t kLandscapeFileSize = kLandscapeRecordSize * kLandscapeCount;  // 26,000 bytes

// Every step count 0..65535 is a landscape, and a record keeps the count it
// holds. Building the ground follows at most kLandscapeStepCap steps, though:
// a pixel inside the set costs steps + 2 orbit steps, so a landscape with
// ground everywhere costs about 0.15 s at 256, and a round tries up to 20
// landscapes for room for the castles; at 65535 a damaged catalogue would
// hold the loading picture for most of an hour. The generated landscapes ask
// for 6 to 40 steps and beyond a few hundred the ground no longer changes
// visibly, so the cap is far above anything that plays differently.
constexpr uint16_t kLandscapeStepCap = 256;

// The catalogue: seven parallel tables, one per field, all zero until loaded.
struct LandscapeTables {
  std::array<float, kLandscapeCount> xMin{}, yMin{}, xMax{}, yMax{}, cRe{}, cIm{};
  std::array<uint16_t, kLandscapeCount> iterations{};

  LandscapeParams Entry(int n) const;
  void SetEntry(int n, const LandscapeParams& p);
};

extern LandscapeTables LandscapeCatalogue;

// The landscape of the current round (LandscapeIndex in the game state names it).
extern LandscapeParams CurrentLandscape;

// What reading a catalogue file found.
struct CatalogueReadResult {
  bool opened = false;                                          // false: missing or unreadable, the tables are all zero
  plat::FileReadStatus status = plat::FileReadStatus::Missing;  // why it did not open
  int recordsInFile = 0;                                        // whole records present (at most 1000)
  int damagedRecords = 0;                                       // records left empty because their values were unusable
  int firstDamaged = -1;                                        // number of the first of them
};

// A record is usable when its six numbers are finite and none is subnormal (a
// NaN, an infinite or a subnormal corner or constant is damage).
bool IsUsableLandscape(const LandscapeParams& p);

// Decodes one 26-byte little-endian record.
LandscapeParams DecodeLandscapeRecord(const uint8_t* record);
// Encodes one record (the generator writes the file with it).
void EncodeLandscapeRecord(const LandscapeParams& p, uint8_t* record);

// Reads a catalogue file into tables, without any message. Records missing from
// a short file and damaged records are left zero; bytes after record 999 are ignored.
CatalogueReadResult ReadLandscapeCatalogue(const std::string& path, LandscapeTables* tables);

// Reads "level.frc" from the working directory into LandscapeCatalogue. A missing
// file shows "no open earth" and leaves the catalogue all zero; a short or damaged
// file is loaded as far as it is sound, with a message saying what was left empty.
void LoadLandscapeCatalogue();

// Copies catalogue entry n into the current landscape and sets LandscapeIndex.
// A number outside the catalogue selects the empty landscape.
void SelectLandscape(int32_t n);

}  // namespace torvane
