// The sample bank file ("sound.sdf"): five header arrays of 401 entries
// (entry i describes sample number i; entry 0 is never used), then the PCM
// data of every sample that has channels, in ascending sample order, each
// exactly its size long. All numbers little-endian.
//
//   offset    0: 401 x u8   channels (1 mono, 2 stereo, 0 = no sample)
//   offset  401: 401 x u32  rate in Hz
//   offset 2005: 401 x u8   bits per sample (8 unsigned, 16 signed)
//   offset 2406: 401 x u8   loop flag (1 = looped)
//   offset 2807: 401 x u32  data size in bytes
//   offset 4411: the data
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

constexpr int kSampleSlots = 400;  // sample numbers 1..400
constexpr size_t kBankHeaderSize = 4411;

struct BankHeader {
  std::array<uint8_t, kSampleSlots + 1> channels{};
  std::array<uint32_t, kSampleSlots + 1> rate{};
  std::array<uint8_t, kSampleSlots + 1> bits{};
  std::array<uint8_t, kSampleSlots + 1> loop{};
  std::array<uint32_t, kSampleSlots + 1> size{};
};

// Reads the header from the first kBankHeaderSize bytes; false when fewer.
bool ParseBankHeader(const uint8_t* bytes, size_t count, BankHeader* header);
std::vector<uint8_t> EncodeBankHeader(const BankHeader& header);

// One sample for a bank being written.
struct BankSample {
  int number = 0;  // 1..400
  uint8_t channels = 1;
  uint32_t rate = 44100;
  uint8_t bits = 16;
  uint8_t loop = 0;
  std::vector<uint8_t> data;  // PCM as stored
};

// The whole file for these samples (numbers 1..400, each at most once).
// Empty when a number is out of range or repeated.
std::vector<uint8_t> EncodeBank(const std::vector<BankSample>& samples);

// The limits of a quality level 0..11: its bit 0 chooses 16 bits, bit 1
// stereo, and level / 4 the rate 11025, 22050 or 44100 Hz.
struct QualityLimits {
  uint32_t rate;
  uint8_t bits;
  uint8_t channels;
};
constexpr int kQualityLevels = 12;
QualityLimits LimitsOfQuality(int level);

// One sample slot as the loader reads it: the header's fields and, when the
// slot holds a sample that lies whole in the file, its data reduced to the
// quality level.
struct BankEntry {
  uint8_t channels = 0;
  uint32_t rate = 0;
  uint8_t bits = 0;
  uint8_t loop = 0;
  uint32_t size = 0;
  bool whole = false;  // the data below is the sample's
  std::vector<uint8_t> data;
};

// The reductions, each on whole frames of the entry's format.
// Stereo to mono: each sample (left + right) / 2, toward zero.
void MixStereoToMono(BankEntry& entry);
// 16 to 8 bits: each sample / 256, toward zero, + 128.
void CutTo8Bits(BankEntry& entry);
// Every f-th frame from the first, f = rate / maxRate (at least 1); the
// rate becomes maxRate.
void ThinToRate(BankEntry& entry, uint32_t maxRate);

// The 4 bytes a sample's buffer holds beyond its data: they lead smoothly
// from the last frame to what the buffer plays next, its first frame when it
// loops, silence when it plays once.
std::array<uint8_t, 4> TailBytes(const BankEntry& entry);

struct DecodedBank {
  bool headerRead = false;
  // The first slot whose sample is damaged (its format is not PCM, its size
  // is not whole frames, or its data runs past the end of the file); it and
  // every later slot hold no data. 0 when the bank is whole.
  int damagedFrom = 0;
  std::array<BankEntry, kSampleSlots + 1> entries;
};
// Reads a whole bank file's bytes, never past their end, reducing each
// sample to the quality level.
DecodedBank DecodeBank(const uint8_t* bytes, size_t size, int qualityLevel);

// Where each stored sample's data begins, for a header (0 for empty slots);
// the end of the last one is returned through `end`.
std::array<uint64_t, kSampleSlots + 1> BankDataOffsets(const BankHeader& header, uint64_t* end);

}  // namespace torvane
